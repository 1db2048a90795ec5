/* The floor of the start-up figures: the least an Xlib program does to show a window of a
 * given size and present one frame through XShm (the way the launcher presents): open the
 * display, make and map the window, wait for its first exposure, fill a shared image and put
 * it. Then it waits until the window is closed. */
#include <stdint.h>
#include <stdlib.h>

#include "FloorWindow.h"

int main(int argc, char** argv) {
  const int width = argc > 2 ? atoi(argv[1]) : 320;
  const int height = argc > 2 ? atoi(argv[2]) : 240;
  Display* display = XOpenDisplay(NULL);
  if (!display) return 1;
  const int screen = DefaultScreen(display);
  Atom deleteWindow;
  Window window = MapFloorWindow(display, width, height, &deleteWindow);
  XShmSegmentInfo segment = {0};
  XImage* image = AttachSharedImage(display, width, height, &segment, NULL);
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
