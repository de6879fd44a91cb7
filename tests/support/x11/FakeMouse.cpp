#include "FakeMouse.h"

#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <sys/uio.h>

#include <cstdint>
#include <cstdlib>
#include <stdexcept>

namespace qv::test {

namespace {

// XTEST's FakeInput request (XTEST 2.2), sent by hand: the XTEST binding of libxcb is no
// package the build needs otherwise.
xcb_extension_t g_xtest = {"XTEST", 0};
constexpr uint8_t kFakeInputOpcode = 2;

struct FakeInputRequest {
    uint8_t majorOpcode; // filled in by xcb_send_request, like the length
    uint8_t minorOpcode;
    uint16_t length;
    uint8_t type;   // an event type: ButtonPress, ButtonRelease, MotionNotify
    uint8_t detail; // the button; for a motion 0, which makes the position absolute
    uint8_t pad0[2];
    uint32_t time; // 0: now
    uint32_t root;
    uint8_t pad1[8];
    int16_t rootX;
    int16_t rootY;
    uint8_t pad2[7];
    uint8_t deviceId; // 0: the core pointer
};
static_assert(sizeof(FakeInputRequest) == 36, "XTEST FakeInput is nine words");

} // namespace

FakeMouse::FakeMouse()
{
    m_connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(m_connection)) {
        xcb_disconnect(m_connection);
        throw std::runtime_error("FakeMouse: no X server to connect to");
    }
    const xcb_query_extension_reply_t *xtest = xcb_get_extension_data(m_connection, &g_xtest);
    if (!xtest || !xtest->present) {
        xcb_disconnect(m_connection);
        throw std::runtime_error("FakeMouse: the X server has no XTEST extension");
    }
    m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
}

FakeMouse::~FakeMouse()
{
    xcb_disconnect(m_connection);
}

void FakeMouse::FakeInput(int type, int detail, QPoint global)
{
    FakeInputRequest request{};
    request.type = uint8_t(type);
    request.detail = uint8_t(detail);
    request.root = m_root;
    request.rootX = int16_t(global.x());
    request.rootY = int16_t(global.y());
    iovec parts[4] = {};
    parts[2] = {&request, sizeof request};
    const xcb_protocol_request_t protocol = {2, &g_xtest, kFakeInputOpcode, 1};
    const xcb_void_cookie_t cookie = {xcb_send_request(m_connection, XCB_REQUEST_CHECKED, parts + 2, &protocol)};
    // The answer to the check comes after the server has made the events.
    if (xcb_generic_error_t *error = xcb_request_check(m_connection, cookie)) {
        free(error);
        throw std::runtime_error("FakeMouse: the X server refused a fake input");
    }
}

void FakeMouse::MoveTo(QPoint global)
{
    FakeInput(XCB_MOTION_NOTIFY, 0, global);
}

void FakeMouse::Press(int button)
{
    FakeInput(XCB_BUTTON_PRESS, button);
}

void FakeMouse::Release(int button)
{
    FakeInput(XCB_BUTTON_RELEASE, button);
}

void FakeMouse::Click(QPoint global, int button)
{
    MoveTo(global);
    Press(button);
    Release(button);
}

bool FakeMouse::PointerGrabbed()
{
    xcb_grab_pointer_reply_t *reply = xcb_grab_pointer_reply(
        m_connection,
        xcb_grab_pointer(m_connection, 0, m_root, 0, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE,
                         XCB_NONE, XCB_CURRENT_TIME),
        nullptr);
    const uint8_t status = reply ? reply->status : uint8_t(XCB_GRAB_STATUS_NOT_VIEWABLE);
    free(reply);
    if (status == XCB_GRAB_STATUS_SUCCESS) {
        xcb_ungrab_pointer(m_connection, XCB_CURRENT_TIME);
        free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    }
    return status == XCB_GRAB_STATUS_ALREADY_GRABBED;
}

} // namespace qv::test
