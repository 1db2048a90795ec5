/* Preloaded into a program under measurement: at the end of its first presented frame it
 * writes "<monotonic ns> <peak RSS kB>" to the file named by AUTORUN_PROBE_OUT and ends the
 * process. Both the launcher and the SDL floor present through these calls. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

static void Finish(void) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  struct rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  const char* path = getenv("AUTORUN_PROBE_OUT");
  FILE* out = path ? fopen(path, "w") : NULL;
  if (out) {
    fprintf(out, "%lld %ld\n", (long long)now.tv_sec * 1000000000LL + now.tv_nsec, usage.ru_maxrss);
    fclose(out);
  }
  _exit(0);
}

int SDL_UpdateWindowSurface(void* window) {
  int (*real)(void*) = (int (*)(void*))dlsym(RTLD_NEXT, "SDL_UpdateWindowSurface");
  int result = real(window);
  Finish();
  return result;
}

int SDL_UpdateWindowSurfaceRects(void* window, const void* rects, int count) {
  int (*real)(void*, const void*, int) =
      (int (*)(void*, const void*, int))dlsym(RTLD_NEXT, "SDL_UpdateWindowSurfaceRects");
  int result = real(window, rects, count);
  Finish();
  return result;
}

void SDL_RenderPresent(void* renderer) {
  void (*real)(void*) = (void (*)(void*))dlsym(RTLD_NEXT, "SDL_RenderPresent");
  real(renderer);
  Finish();
}
