/*
 * Takes and gives back an active X grab over Qt's own xcb connection. Take asks for keyboard and
 * pointer and records each outcome, which Release uses to give back just what was won.
 * ShowGrabbedPointer changes the cursor of a running grab and leaves its choice in arrowShown,
 * which the next Take reads.
 */
#include "platform/InputGrab.h"

#include <QGuiApplication>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <cstdint>
#include <cstdlib>
#include <xcb/xcb.h>

namespace orvel {
namespace {

xcb_connection_t* Connection() {
    // Null without a QGuiApplication or on a platform other than X11, so callers test it first.
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

constexpr std::uint16_t kPointerEvents =
    XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION;

// The arrow of the X server's cursor font, made once per connection.
xcb_cursor_t ArrowCursor(xcb_connection_t* c) {
    static xcb_connection_t* madeOn = nullptr;
    static xcb_cursor_t arrow = XCB_NONE;
    if (madeOn == c) return arrow;
    constexpr std::uint16_t kLeftPointer = 68; // the font's left_ptr glyph
    const xcb_font_t font = xcb_generate_id(c);
    xcb_open_font(c, font, 6, "cursor");
    arrow = xcb_generate_id(c);
    // In the cursor font a shape's mask is the glyph after it, here 69; the arrow is black with a
    // white edge.
    xcb_create_glyph_cursor(c, arrow, font, font, kLeftPointer, kLeftPointer + 1, 0, 0, 0, 0xffff,
                            0xffff, 0xffff);
    xcb_close_font(c, font);
    madeOn = c;
    return arrow;
}

bool arrowShown = false; // a grab taken anew keeps the pointer that ShowGrabbedPointer chose

} // namespace

bool InputGrab::Possible() {
    return Connection() != nullptr;
}

bool InputGrab::Take(QWindow* window) {
    xcb_connection_t* c = Connection();
    if (!c || !window) return false;
    const auto id = static_cast<xcb_window_t>(window->winId());
    // owner_events: events for the program's own windows go to them, the rest to this one.
    xcb_grab_keyboard_cookie_t k =
        xcb_grab_keyboard(c, 1, id, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    // Sent before the keyboard's reply is awaited, so both grabs share about one round trip.
    xcb_grab_pointer_cookie_t p =
        xcb_grab_pointer(c, 1, id, kPointerEvents, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC,
                         XCB_NONE, arrowShown ? ArrowCursor(c) : XCB_NONE, XCB_CURRENT_TIME);
    xcb_grab_keyboard_reply_t* kr = xcb_grab_keyboard_reply(c, k, nullptr);
    xcb_grab_pointer_reply_t* pr = xcb_grab_pointer_reply(c, p, nullptr);
    // A null reply means the request failed, which counts as not held.
    keyboard_ = kr && kr->status == XCB_GRAB_STATUS_SUCCESS;
    pointer_ = pr && pr->status == XCB_GRAB_STATUS_SUCCESS;
    std::free(kr);
    std::free(pr);
    // With just one of the two won this is false, yet that one stays held until Release.
    return Held();
}

void InputGrab::Release() {
    if (!keyboard_ && !pointer_) return;
    if (xcb_connection_t* c = Connection()) {
        if (keyboard_) xcb_ungrab_keyboard(c, XCB_CURRENT_TIME);
        if (pointer_) xcb_ungrab_pointer(c, XCB_CURRENT_TIME);
        // Nothing here waits for a reply, so without the flush the ungrabs could linger in the
        // output buffer.
        xcb_flush(c);
    }
    keyboard_ = pointer_ = false;
}

void ShowGrabbedPointer(bool arrow) {
    arrowShown = arrow;
    xcb_connection_t* c = Connection();
    if (!c) return;
    xcb_change_active_pointer_grab(c, arrow ? ArrowCursor(c) : XCB_NONE, XCB_CURRENT_TIME,
                                   kPointerEvents);
    xcb_flush(c);
}

} // namespace orvel
