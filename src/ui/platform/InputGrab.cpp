#include "platform/InputGrab.h"

#include <QGuiApplication>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <cstdlib>
#include <xcb/xcb.h>

namespace orvel {
namespace {

xcb_connection_t* Connection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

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
    xcb_grab_pointer_cookie_t p = xcb_grab_pointer(
        c, 1, id,
        XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION,
        XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE, XCB_CURRENT_TIME);
    xcb_grab_keyboard_reply_t* kr = xcb_grab_keyboard_reply(c, k, nullptr);
    xcb_grab_pointer_reply_t* pr = xcb_grab_pointer_reply(c, p, nullptr);
    keyboard_ = kr && kr->status == XCB_GRAB_STATUS_SUCCESS;
    pointer_ = pr && pr->status == XCB_GRAB_STATUS_SUCCESS;
    std::free(kr);
    std::free(pr);
    return Held();
}

void InputGrab::Release() {
    if (!keyboard_ && !pointer_) return;
    if (xcb_connection_t* c = Connection()) {
        if (keyboard_) xcb_ungrab_keyboard(c, XCB_CURRENT_TIME);
        if (pointer_) xcb_ungrab_pointer(c, XCB_CURRENT_TIME);
        xcb_flush(c);
    }
    keyboard_ = pointer_ = false;
}

} // namespace orvel
