/* pixel-watch X Y RRGGBB TIMEOUT_MS PROGRAM [ARGS...]: starts the program and reports, in
 * milliseconds from the start, when the screen's pixel at X,Y first shows the colour: the
 * first painted frame of a program whose drawing this side cannot hook (a Windows program
 * under Wine). The program is then ended. Prints "timeout" and exits 1 when the colour never
 * came. */
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double NowMs(void) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (double)now.tv_sec * 1000.0 + (double)now.tv_nsec / 1e6;
}

static unsigned long PixelAt(Display* display, Window root, int x, int y) {
  XImage* image = XGetImage(display, root, x, y, 1, 1, AllPlanes, ZPixmap);
  if (!image) return ~0UL;
  const unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
  XDestroyImage(image);
  return pixel;
}

int main(int argc, char** argv) {
  if (argc < 6) {
    fprintf(stderr, "usage: pixel-watch X Y RRGGBB TIMEOUT_MS PROGRAM [ARGS...]\n");
    return 2;
  }
  const int x = atoi(argv[1]), y = atoi(argv[2]);
  const unsigned long colour = strtoul(argv[3], NULL, 16);
  const double timeout = atof(argv[4]);
  Display* display = XOpenDisplay(NULL);
  if (!display) return 2;
  const Window root = DefaultRootWindow(display);
  if (PixelAt(display, root, x, y) == colour) {
    fprintf(stderr, "pixel-watch: the colour is already on the screen\n");
    return 2;
  }
  const double start = NowMs();
  const pid_t child = fork();
  if (child == 0) {
    setpgid(0, 0);
    execvp(argv[5], argv + 5);
    _exit(127);
  }
  int found = 0;
  while (NowMs() - start < timeout) {
    if (PixelAt(display, root, x, y) == colour) {
      found = 1;
      break;
    }
    usleep(500);
  }
  const double elapsed = NowMs() - start;
  kill(-child, SIGKILL);
  kill(child, SIGKILL);
  waitpid(child, NULL, 0);
  if (!found) {
    printf("timeout\n");
    return 1;
  }
  printf("%.1f\n", elapsed);
  return 0;
}
