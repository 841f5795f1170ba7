// Plays another client of the user's desktop in the whole-program tests.
//   key_window X Y WIDTH HEIGHT: a managed window named "orvel-desktop" that prints its id
//     ("0x...") once mapped, then one line for every key ("key NAME") or button ("button N")
//     it receives, until it is killed.
//   key_window --try-grab: tries to take the keyboard and the pointer the way any client can,
//     prints "keyboard free|held" and "pointer free|held" and ends.
//   key_window --hold-keyboard: takes the keyboard on the root window before anyone else,
//     prints "holding", then one line for every key it receives ("key NAME"), until killed.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

int TryGrab(Display* dpy) {
    const Window root = DefaultRootWindow(dpy);
    const int k = XGrabKeyboard(dpy, root, False, GrabModeAsync, GrabModeAsync, CurrentTime);
    const int p = XGrabPointer(dpy, root, False, ButtonPressMask, GrabModeAsync, GrabModeAsync,
                               None, None, CurrentTime);
    std::printf("keyboard %s\npointer %s\n", k == GrabSuccess ? "free" : "held",
                p == GrabSuccess ? "free" : "held");
    if (k == GrabSuccess) XUngrabKeyboard(dpy, CurrentTime);
    if (p == GrabSuccess) XUngrabPointer(dpy, CurrentTime);
    XCloseDisplay(dpy);
    return 0;
}

void PrintKey(XKeyEvent& key) {
    char name[32] = "";
    KeySym sym = NoSymbol;
    XLookupString(&key, name, sizeof name - 1, &sym, nullptr);
    const char* s = XKeysymToString(sym);
    std::printf("key %s\n", s ? s : "?");
}

int HoldKeyboard(Display* dpy) {
    const Window root = DefaultRootWindow(dpy);
    if (XGrabKeyboard(dpy, root, False, GrabModeAsync, GrabModeAsync, CurrentTime) != GrabSuccess) {
        std::fprintf(stderr, "key_window: the keyboard is held already\n");
        return 1;
    }
    std::printf("holding\n");
    std::fflush(stdout);
    for (;;) {
        XEvent ev;
        XNextEvent(dpy, &ev);
        if (ev.type != KeyPress) continue;
        PrintKey(ev.xkey);
        std::fflush(stdout);
    }
}

} // namespace

int main(int argc, char** argv) {
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fprintf(stderr, "key_window: no display\n");
        return 1;
    }
    if (argc == 2 && std::strcmp(argv[1], "--try-grab") == 0) return TryGrab(dpy);
    if (argc == 2 && std::strcmp(argv[1], "--hold-keyboard") == 0) return HoldKeyboard(dpy);
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s X Y WIDTH HEIGHT | --try-grab | --hold-keyboard\n",
                     argv[0]);
        return 2;
    }
    const int screen = DefaultScreen(dpy);
    const Window w = XCreateSimpleWindow(
        dpy, RootWindow(dpy, screen), std::atoi(argv[1]), std::atoi(argv[2]),
        static_cast<unsigned>(std::atoi(argv[3])), static_cast<unsigned>(std::atoi(argv[4])), 1,
        BlackPixel(dpy, screen), WhitePixel(dpy, screen));
    XStoreName(dpy, w, "orvel-desktop");
    XSelectInput(dpy, w, StructureNotifyMask | KeyPressMask | ButtonPressMask);
    XMapWindow(dpy, w);
    for (;;) {
        XEvent ev;
        XNextEvent(dpy, &ev);
        if (ev.type == MapNotify) {
            std::printf("0x%lx\n", w);
        } else if (ev.type == KeyPress) {
            PrintKey(ev.xkey);
        } else if (ev.type == ButtonPress) {
            std::printf("button %u\n", ev.xbutton.button);
        }
        std::fflush(stdout);
    }
}
