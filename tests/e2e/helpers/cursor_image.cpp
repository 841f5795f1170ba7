// Reports the pointer's image as the X server shows it: "cursor WIDTHxHEIGHT lit N", where N is
// the number of its pixels that are not fully transparent (0: the pointer cannot be seen).
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <cstdio>

int main() {
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fprintf(stderr, "cursor_image: no display\n");
        return 1;
    }
    int event = 0, error = 0;
    if (!XFixesQueryExtension(dpy, &event, &error)) {
        std::fprintf(stderr, "cursor_image: no XFIXES\n");
        return 1;
    }
    XFixesCursorImage* img = XFixesGetCursorImage(dpy);
    if (!img) {
        std::fprintf(stderr, "cursor_image: no cursor image\n");
        return 1;
    }
    long lit = 0;
    for (long i = 0; i < long(img->width) * img->height; ++i)
        if ((img->pixels[i] >> 24) & 0xff) ++lit;
    std::printf("cursor %ux%u lit %ld\n", unsigned(img->width), unsigned(img->height), lit);
    XFree(img);
    XCloseDisplay(dpy);
    return 0;
}
