/* What both floors do alike: a window of the picture's size, centred, that takes a close
 * request, mapped at once; and a shared image of that size, attached, its segment marked for
 * removal. */
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <stddef.h>
#include <sys/ipc.h>
#include <sys/shm.h>

static inline Window MapFloorWindow(Display* display, int width, int height, Atom* deleteWindow) {
  const int screen = DefaultScreen(display);
  XSetWindowAttributes attributes = {0};
  attributes.event_mask = ExposureMask | StructureNotifyMask;
  Window window = XCreateWindow(
      display, RootWindow(display, screen), (DisplayWidth(display, screen) - width) / 2,
      (DisplayHeight(display, screen) - height) / 2, width, height, 0, CopyFromParent, InputOutput,
      CopyFromParent, CWEventMask, &attributes);
  *deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
  XSetWMProtocols(display, window, deleteWindow, 1);
  XMapWindow(display, window);
  return window;
}

/* prepare, when given, is called on the segment's memory before the server attaches it. */
static inline XImage* AttachSharedImage(Display* display, int width, int height,
                                        XShmSegmentInfo* segment,
                                        void (*prepare)(void* memory, size_t bytes)) {
  const int screen = DefaultScreen(display);
  XImage* image =
      XShmCreateImage(display, DefaultVisual(display, screen), DefaultDepth(display, screen),
                      ZPixmap, NULL, segment, width, height);
  const size_t bytes = (size_t)image->bytes_per_line * height;
  segment->shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  segment->shmaddr = image->data = shmat(segment->shmid, NULL, 0);
  if (prepare) prepare(segment->shmaddr, bytes);
  XShmAttach(display, segment);
  XSync(display, False);
  shmctl(segment->shmid, IPC_RMID, NULL);
  return image;
}
