#pragma once
// The mouse of the X server, moved and pressed as a user's hand does it: through the server's
// XTEST extension, so that the events reach the program exactly as a real mouse's do, grabs
// included (events a test sends into the program itself go around a popup's grab). Each call
// returns once the server has made its events.

#include <QPoint>

struct xcb_connection_t;

namespace qv::test {

class FakeMouse {
public:
    // Connects to the X server of $DISPLAY; throws when there is none or it lacks XTEST.
    FakeMouse();
    ~FakeMouse();
    FakeMouse(const FakeMouse &) = delete;
    FakeMouse &operator=(const FakeMouse &) = delete;

    void MoveTo(QPoint global);
    void Press(int button = 1);
    void Release(int button = 1);
    // Press and release back to back, before the program has seen either.
    void Click(QPoint global, int button = 1);

    // Whether a client (the program's open popup) holds the pointer grabbed.
    bool PointerGrabbed();

private:
    void FakeInput(int type, int detail, QPoint global = {});

    xcb_connection_t *m_connection = nullptr; // owned
    unsigned m_root = 0;
};

} // namespace qv::test
