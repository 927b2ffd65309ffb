/* Sets the work area that a taskbar leaves on a display: the _NET_WORKAREA property of its root
 * window, as a desktop's panel has its window manager announce it. Wine takes the work area of
 * its monitors from there when its session starts.
 *
 * The property lasts as long as the X server does not reset, which a server ends up doing when
 * its last client goes, unless it was started with -noreset.
 *
 *   arbeitsbereich DISPLAY LEFT TOP WIDTH HEIGHT
 */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char **argv) {
  if (argc != 6) {
    fprintf(stderr, "usage: arbeitsbereich DISPLAY LEFT TOP WIDTH HEIGHT\n");
    return 2;
  }
  Display *display = XOpenDisplay(argv[1]);
  if (!display) {
    fprintf(stderr, "arbeitsbereich: cannot open display %s\n", argv[1]);
    return 1;
  }
  /* Format 32 properties travel as longs in Xlib, whatever their size on the wire. */
  long area[4];
  for (int i = 0; i < 4; ++i) area[i] = strtol(argv[2 + i], NULL, 10);
  XChangeProperty(display, DefaultRootWindow(display), XInternAtom(display, "_NET_WORKAREA", False), XA_CARDINAL, 32,
                  PropModeReplace, (unsigned char *)area, 4);
  XSync(display, False);
  XCloseDisplay(display);
  return 0;
}
