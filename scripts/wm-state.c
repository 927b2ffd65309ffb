/* Keeps the WM_STATE property of the top-level windows on a display that has no window manager,
 * as one would: Normal once a window is mapped, gone once it is unmapped.
 *
 * Wine treats the windows with a caption as managed and, before it shows or hides one again,
 * waits until a window manager has marked the last change in WM_STATE. On a bare Xvfb nobody
 * does, so every hide and every show after one cost two seconds of Wine's timeout and nothing
 * else. This client does that one part of a window manager's work and nothing more: it does not
 * redirect, place, decorate or focus anything, so what the programs under test see is what they
 * see without it, minus the waits.
 *
 * While a real window manager runs (one that announces itself with a live check window, as
 * tests/e2e/mit-fenstermanager.sh starts) it leaves WM_STATE to it.
 *
 *   wm-state [DISPLAY]    prints "ready" once it listens, then runs until the display goes.
 */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <stdio.h>

/* A window may be gone by the time its event is read; that is no reason to stop. */
static int ignore_error(Display *display, XErrorEvent *error) {
  (void)display;
  (void)error;
  return 0;
}

/* Whether a window manager announces itself (_NET_SUPPORTING_WM_CHECK naming a window that
 * still exists). */
static int window_manager_runs(Display *display, Window root, Atom check) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char *data = NULL;
  if (XGetWindowProperty(display, root, check, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data) != Success) return 0;
  Window named = (data && count == 1 && format == 32) ? *(Window *)data : None;
  if (data) XFree(data);
  XWindowAttributes attributes;
  return named != None && XGetWindowAttributes(display, named, &attributes) != 0;
}

int main(int argc, char **argv) {
  Display *display = XOpenDisplay(argc > 1 ? argv[1] : NULL);
  if (!display) {
    fprintf(stderr, "wm-state: cannot open display %s\n", argc > 1 ? argv[1] : "(DISPLAY)");
    return 1;
  }
  XSetErrorHandler(ignore_error);
  const Window root = DefaultRootWindow(display);
  const Atom wm_state = XInternAtom(display, "WM_STATE", False);
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
  XSelectInput(display, root, SubstructureNotifyMask);
  XSync(display, False);
  puts("ready");
  fflush(stdout);

  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == MapNotify && event.xmap.event == root && !event.xmap.override_redirect) {
      if (window_manager_runs(display, root, check)) continue;
      /* ICCCM: state (1, NormalState) and icon window. */
      const long state[2] = {1, None};
      XChangeProperty(display, event.xmap.window, wm_state, wm_state, 32, PropModeReplace, (const unsigned char *)state, 2);
      XFlush(display);
    } else if (event.type == UnmapNotify && event.xunmap.event == root) {
      if (window_manager_runs(display, root, check)) continue;
      XDeleteProperty(display, event.xunmap.window, wm_state);
      XFlush(display);
    }
  }
}
