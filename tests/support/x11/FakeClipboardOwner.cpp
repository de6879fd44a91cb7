/*
 * Plays a second X client that owns the selections and answers paste requests from a thread of its
 * own. The constructor connects, makes a window and looks up the atoms before it starts that
 * thread. TakeSelections, called by the test, then makes the server send selection requests to the
 * window; Serve receives them and Answer replies. The formats and atoms no longer change once the
 * thread runs, so only the request log needs the mutex.
 */
#include "FakeClipboardOwner.h"

#include <xcb/xcb.h>

#include <poll.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace qv::test {

// A throwing constructor runs no destructor, so each failure path closes the connection itself
// before it throws.
FakeClipboardOwner::FakeClipboardOwner(std::vector<ClipboardFormat> formats, Leaving leaving)
    : m_formats(std::move(formats)), m_leaving(leaving)
{
    m_connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(m_connection)) {
        xcb_disconnect(m_connection);
        throw std::runtime_error("FakeClipboardOwner: no X server to connect to");
    }
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
    m_window = xcb_generate_id(m_connection);
    // The window is never mapped; it only gives the selections an owner that requests can be sent
    // to.
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    m_clipboard = Atom("CLIPBOARD");
    m_targets = Atom("TARGETS");
    // Keeps the index of m_formats, by which Answer gets from an atom back to its format.
    for (const ClipboardFormat &format : m_formats)
        m_formatAtoms.push_back(Atom(format.target));
    if (pipe(m_wake) != 0) {
        xcb_disconnect(m_connection);
        throw std::runtime_error("FakeClipboardOwner: no pipe");
    }
    // Started last, because Serve uses the connection, the atoms and the pipe at once.
    m_thread = std::thread([this] { Serve(); });
}

FakeClipboardOwner::~FakeClipboardOwner()
{
    const char stop = 0;
    // Serve sleeps in poll without a timeout; this byte wakes it, and its value does not matter.
    [[maybe_unused]] const ssize_t written = write(m_wake[1], &stop, 1);
    // The thread must have ended before the pipe and the connection it uses are closed.
    m_thread.join();
    close(m_wake[0]);
    close(m_wake[1]);
    xcb_disconnect(m_connection);
}

unsigned FakeClipboardOwner::Atom(const std::string &name) const
{
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 0, uint16_t(name.size()), name.c_str()), nullptr);
    const unsigned atom = reply ? reply->atom : XCB_ATOM_NONE;
    free(reply);
    return atom;
}

bool FakeClipboardOwner::TakeSelections()
{
    bool owned = true;
    for (const xcb_atom_t selection : {xcb_atom_t(m_clipboard), xcb_atom_t(XCB_ATOM_PRIMARY)}) {
        // This request has no reply, so success is learnt by asking the server who owns the
        // selection now.
        xcb_set_selection_owner(m_connection, m_window, selection, XCB_CURRENT_TIME);
        xcb_get_selection_owner_reply_t *reply =
            xcb_get_selection_owner_reply(m_connection, xcb_get_selection_owner(m_connection, selection), nullptr);
        owned = owned && reply && reply->owner == m_window;
        free(reply);
    }
    return owned;
}

std::vector<std::string> FakeClipboardOwner::DataRequests() const
{
    std::lock_guard lock(m_mutex);
    return m_dataRequests;
}

void FakeClipboardOwner::Serve()
{
    pollfd waits[] = {{xcb_get_file_descriptor(m_connection), POLLIN, 0}, {m_wake[0], POLLIN, 0}};
    for (;;) {
        // One wakeup can bring several events, so the queue is emptied before the next sleep.
        while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
            // The top bit only marks events sent by another client; it is masked off to compare
            // the type.
            if ((event->response_type & 0x7f) == XCB_SELECTION_REQUEST)
                Answer(*reinterpret_cast<xcb_selection_request_event_t *>(event));
            free(event);
        }
        xcb_flush(m_connection);
        if (poll(waits, 2, -1) < 0 || (waits[1].revents & POLLIN) || xcb_connection_has_error(m_connection))
            return;
    }
}

void FakeClipboardOwner::Answer(const xcb_selection_request_event_t &request)
{
    // Clients older than ICCCM 2 name no property: the target stands in for it.
    xcb_atom_t property = request.property == XCB_ATOM_NONE ? request.target : request.property;
    if (request.target == m_targets) {
        // With the formats UTF8_STRING and text/html the list holds three atoms: TARGETS and those
        // two. Formats without data are listed as well.
        std::vector<xcb_atom_t> targets{m_targets};
        targets.insert(targets.end(), m_formatAtoms.begin(), m_formatAtoms.end());
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, request.requestor, property, XCB_ATOM_ATOM, 32,
                            uint32_t(targets.size()), targets.data());
    } else {
        // Stays null for a target that was not listed, which is logged by number, as "atom 300",
        // and refused.
        const ClipboardFormat *format = nullptr;
        for (size_t i = 0; i < m_formats.size(); ++i)
            if (m_formatAtoms[i] == request.target)
                format = &m_formats[i];
        {
            std::lock_guard lock(m_mutex);
            m_dataRequests.push_back(format ? format->target : "atom " + std::to_string(request.target));
        }
        // An empty string is still data and is sent with length 0; only a missing value is
        // refused.
        if (format && format->data)
            xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, request.requestor, property, request.target, 8,
                                uint32_t(format->data->size()), format->data->data());
        else
            property = XCB_ATOM_NONE; // refused
    }
    xcb_selection_notify_event_t notify;
    std::memset(&notify, 0, sizeof notify);
    notify.response_type = XCB_SELECTION_NOTIFY;
    notify.time = request.time;
    notify.requestor = request.requestor;
    notify.selection = request.selection;
    notify.target = request.target;
    notify.property = property;
    xcb_send_event(m_connection, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&notify));
    // The list has been answered by now, so the requestor knows the formats but finds no owner
    // when it asks for their data. Both selections are given up, whichever one was asked for.
    if (request.target == m_targets && m_leaving == Leaving::AfterListing)
        for (const xcb_atom_t selection : {xcb_atom_t(m_clipboard), xcb_atom_t(XCB_ATOM_PRIMARY)})
            xcb_set_selection_owner(m_connection, XCB_NONE, selection, XCB_CURRENT_TIME);
    xcb_flush(m_connection);
}

} // namespace qv::test
