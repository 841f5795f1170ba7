// Plays a screen-saver daemon's part in the whole-program tests: makes a black window of the
// given size and place, named "orvel-host", maps it, prints its id ("0x...") and waits until it
// is killed. The saver draws into this window; the test checks afterwards that it still exists.
#include <X11/Xlib.h>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s X Y WIDTH HEIGHT\n", argv[0]);
        return 2;
    }
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fprintf(stderr, "make_window: no display\n");
        return 1;
    }
    const int screen = DefaultScreen(dpy);
    const Window w = XCreateSimpleWindow(
        dpy, RootWindow(dpy, screen), std::atoi(argv[1]), std::atoi(argv[2]),
        static_cast<unsigned>(std::atoi(argv[3])), static_cast<unsigned>(std::atoi(argv[4])), 0,
        BlackPixel(dpy, screen), BlackPixel(dpy, screen));
    XStoreName(dpy, w, "orvel-host");
    XSelectInput(dpy, w, StructureNotifyMask);
    XMapWindow(dpy, w);
    for (;;) { // until mapped, so the id is usable when it is printed
        XEvent ev;
        XNextEvent(dpy, &ev);
        if (ev.type == MapNotify) break;
    }
    std::printf("0x%lx\n", w);
    std::fflush(stdout);
    for (;;) {
        XEvent ev;
        XNextEvent(dpy, &ev);
    }
}
