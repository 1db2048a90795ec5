/* The floor of the start-up figures: the least an Xlib program does to show a window of a
 * given size and present one frame through XShm (the way the launcher presents): open the
 * display, make and map the window, wait for its first exposure, fill a shared image and put
 * it. Then it waits until the window is closed. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <stdint.h>
#include <stdlib.h>
#include <sys/ipc.h>
#include <sys/shm.h>

int main(int argc, char** argv) {
  const int width = argc > 2 ? atoi(argv[1]) : 320;
  const int height = argc > 2 ? atoi(argv[2]) : 240;
  Display* display = XOpenDisplay(NULL);
  if (!display) return 1;
  const int screen = DefaultScreen(display);
  XSetWindowAttributes attributes = {0};
  attributes.event_mask = ExposureMask | StructureNotifyMask;
  Window window = XCreateWindow(
      display, RootWindow(display, screen), (DisplayWidth(display, screen) - width) / 2,
      (DisplayHeight(display, screen) - height) / 2, width, height, 0, CopyFromParent, InputOutput,
      CopyFromParent, CWEventMask, &attributes);
  Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
  XSetWMProtocols(display, window, &deleteWindow, 1);
  XMapWindow(display, window);
  XShmSegmentInfo segment = {0};
  XImage* image =
      XShmCreateImage(display, DefaultVisual(display, screen), DefaultDepth(display, screen),
                      ZPixmap, NULL, &segment, width, height);
  segment.shmid = shmget(IPC_PRIVATE, (size_t)image->bytes_per_line * height, IPC_CREAT | 0600);
  segment.shmaddr = image->data = shmat(segment.shmid, NULL, 0);
  XShmAttach(display, &segment);
  XSync(display, False);
  shmctl(segment.shmid, IPC_RMID, NULL);
  int presented = 0;
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == Expose && !presented) {
      for (int y = 0; y < height; ++y) {
        uint32_t* row = (uint32_t*)(image->data + y * image->bytes_per_line);
        for (int x = 0; x < width; ++x) row[x] = 0x336699;
      }
      XShmPutImage(display, window, DefaultGC(display, screen), image, 0, 0, 0, 0, width, height,
                   False);
      XFlush(display);
      presented = 1;
    }
    if (event.type == ClientMessage && (Atom)event.xclient.data.l[0] == deleteWindow) break;
  }
  XShmDetach(display, &segment);
  XCloseDisplay(display);
  return 0;
}
