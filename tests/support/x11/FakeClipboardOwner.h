#pragma once
// Another program on the X server that owns the clipboard and the selection, as a browser, an
// editor or a terminal that copied does: an X client of its own, with its own connection and
// thread, so that a paste asks it across the server exactly as it asks a real program.
//
// It lists its formats and sends the data of each format it has. A format it has no data for
// it refuses at once, as a program that never sends its data does, but without making the
// paste wait the five seconds such a program costs for each request: the tests count the
// requests instead. It can also leave right after listing its formats, as a program that quits
// just after copying does.

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

struct xcb_connection_t;
struct xcb_selection_request_event_t;

namespace qv::test {

struct ClipboardFormat {
    std::string target;              // the X target, e.g. "UTF8_STRING" or "text/html"
    std::optional<std::string> data; // none: the owner never sends it
};

class FakeClipboardOwner {
public:
    enum class Leaving { Stays, AfterListing };

    // Connects to the X server of $DISPLAY; throws when there is none.
    explicit FakeClipboardOwner(std::vector<ClipboardFormat> formats, Leaving leaving = Leaving::Stays);
    // Leaves the server: the clipboard and the selection then have no owner.
    ~FakeClipboardOwner();
    FakeClipboardOwner(const FakeClipboardOwner &) = delete;
    FakeClipboardOwner &operator=(const FakeClipboardOwner &) = delete;

    // Takes the clipboard and the selection; false when the server did not give them both.
    bool TakeSelections();
    // The targets whose data was asked for (not the list of formats), in the order asked.
    std::vector<std::string> DataRequests() const;

private:
    void Serve();
    void Answer(const xcb_selection_request_event_t &request);
    unsigned Atom(const std::string &name) const;

    std::vector<ClipboardFormat> m_formats;
    Leaving m_leaving;
    xcb_connection_t *m_connection = nullptr; // owned; libxcb lets both threads use it
    unsigned m_window = 0;
    unsigned m_clipboard = 0, m_targets = 0;
    std::vector<unsigned> m_formatAtoms; // one per format, in order
    int m_wake[2] = {-1, -1};            // a pipe that ends the serving thread
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::vector<std::string> m_dataRequests; // guarded by m_mutex
};

} // namespace qv::test
