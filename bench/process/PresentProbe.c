/* Preloaded into a program under measurement. At the end of its first presented frame (the
 * first XShmPutImage or XPutImage, once the server has carried it out) it writes to the file
 * named by AUTORUN_PROBE_OUT one line of monotonic nanoseconds and kB:
 *   "<frame ns> <peak RSS kB> <window ns> <fontconfig ns> <first face ns>"
 * (0 for a step the program never took) and ends the process. Both the launcher and the
 * Xlib floor present through these calls. */
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

static long long WindowNs, FontconfigNs, FaceNs;

static long long Now(void) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (long long)now.tv_sec * 1000000000LL + now.tv_nsec;
}

static void* Real(const char* name) {
  return dlsym(RTLD_NEXT, name);
}

static void Finish(Display* display) {
  XSync(display, False);
  const long long frame = Now();
  struct rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  const char* path = getenv("AUTORUN_PROBE_OUT");
  FILE* out = path ? fopen(path, "w") : NULL;
  if (out) {
    fprintf(out, "%lld %ld %lld %lld %lld\n", frame, usage.ru_maxrss, WindowNs, FontconfigNs,
            FaceNs);
    fclose(out);
  }
  _exit(0);
}

int XMapWindow(Display* display, Window window) {
  int result = ((int (*)(Display*, Window))Real("XMapWindow"))(display, window);
  if (!WindowNs) WindowNs = Now();
  return result;
}

int XMapRaised(Display* display, Window window) {
  int result = ((int (*)(Display*, Window))Real("XMapRaised"))(display, window);
  if (!WindowNs) WindowNs = Now();
  return result;
}

int FcInit(void) {
  int result = ((int (*)(void))Real("FcInit"))();
  if (!FontconfigNs) FontconfigNs = Now();
  return result;
}

int FT_New_Face(void* library, const char* path, long index, void* face) {
  int result =
      ((int (*)(void*, const char*, long, void*))Real("FT_New_Face"))(library, path, index, face);
  if (!FaceNs) FaceNs = Now();
  return result;
}

int XShmPutImage(Display* display, Drawable drawable, GC gc, XImage* image, int srcX, int srcY,
                 int dstX, int dstY, unsigned width, unsigned height, int sendEvent) {
  int result = ((int (*)(Display*, Drawable, GC, XImage*, int, int, int, int, unsigned, unsigned,
                         int))Real("XShmPutImage"))(display, drawable, gc, image, srcX, srcY, dstX,
                                                    dstY, width, height, sendEvent);
  Finish(display);
  return result;
}

int XPutImage(Display* display, Drawable drawable, GC gc, XImage* image, int srcX, int srcY,
              int dstX, int dstY, unsigned width, unsigned height) {
  int result =
      ((int (*)(Display*, Drawable, GC, XImage*, int, int, int, int, unsigned, unsigned))Real(
          "XPutImage"))(display, drawable, gc, image, srcX, srcY, dstX, dstY, width, height);
  Finish(display);
  return result;
}
