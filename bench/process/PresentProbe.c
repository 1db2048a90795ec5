/* Preloaded into a program under measurement. At the end of its first presented frame (the
 * first XShmPutImage or XPutImage, once the server has carried it out) it writes to the file
 * named by AUTORUN_PROBE_OUT one line of monotonic nanoseconds, kB and bytes:
 *   "<frame ns> <peak RSS kB> <window ns> <fontconfig ns> <first face ns>
 *    <full-size buffers alive> <their bytes> <most full-size buffers alive at once>"
 * (0 for a step the program never took) and ends the process. Both the launcher and the
 * Xlib floor present through these calls.
 * A full-size buffer is a heap block or an attached shared-memory segment of at least half
 * AUTORUN_PROBE_BUFFER_BYTES (the bytes of one 32-bit picture of the window): a window's
 * pixels, give or take its frame. AUTORUN_PROBE_TRACE=1 lists each one made and let go on
 * standard error. AUTORUN_PROBE_SMAPS=FILE copies the process's memory map with its resident
 * figures (/proc/self/smaps) there at that moment. */
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <dlfcn.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/ipc.h>
#include <sys/resource.h>
#include <sys/shm.h>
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

/* The full-size buffers alive; the allocator's own entry points keep dlsym out of malloc. */
extern void* __libc_malloc(size_t size);
extern void* __libc_calloc(size_t count, size_t size);
extern void* __libc_realloc(void* block, size_t size);
extern void __libc_free(void* block);

enum { MaxBuffers = 64 };
static struct {
  const void* Address;
  size_t Bytes;
} Buffers[MaxBuffers];
static atomic_int BufferCount;
static int MostBuffers;
static atomic_flag BuffersLock = ATOMIC_FLAG_INIT;
static size_t FullSize; /* 0 until read from the environment */
static int Trace = -1;

static size_t FullSizeBytes(void) {
  if (!FullSize) {
    const char* bytes = getenv("AUTORUN_PROBE_BUFFER_BYTES");
    FullSize = bytes ? strtoull(bytes, NULL, 10) / 2 : 0;
    if (!FullSize) FullSize = (size_t)-1;
    const char* trace = getenv("AUTORUN_PROBE_TRACE");
    Trace = trace && *trace == '1';
  }
  return FullSize;
}

static void TraceBuffer(char sign, size_t bytes) {
  if (Trace != 1) return;
  char line[96];
  int n = snprintf(line, sizeof line, "probe: %c%zu bytes, %d full-size\n", sign, bytes,
                   atomic_load(&BufferCount));
  if (n > 0) write(2, line, (size_t)n);
}

static void AddBuffer(const void* address, size_t bytes) {
  if (!address || bytes < FullSizeBytes()) return;
  while (atomic_flag_test_and_set(&BuffersLock)) {
  }
  const int count = atomic_load(&BufferCount);
  if (count < MaxBuffers) {
    Buffers[count].Address = address;
    Buffers[count].Bytes = bytes;
    atomic_store(&BufferCount, count + 1);
    if (count + 1 > MostBuffers) MostBuffers = count + 1;
  }
  atomic_flag_clear(&BuffersLock);
  TraceBuffer('+', bytes);
}

static void RemoveBuffer(const void* address) {
  if (!address || atomic_load(&BufferCount) == 0) return;
  size_t removed = 0;
  while (atomic_flag_test_and_set(&BuffersLock)) {
  }
  const int count = atomic_load(&BufferCount);
  for (int i = 0; i < count; ++i) {
    if (Buffers[i].Address != address) continue;
    removed = Buffers[i].Bytes;
    Buffers[i] = Buffers[count - 1];
    atomic_store(&BufferCount, count - 1);
    break;
  }
  atomic_flag_clear(&BuffersLock);
  if (removed) TraceBuffer('-', removed);
}

void* malloc(size_t size) {
  void* block = __libc_malloc(size);
  AddBuffer(block, size);
  return block;
}

void* calloc(size_t count, size_t size) {
  void* block = __libc_calloc(count, size);
  AddBuffer(block, count * size);
  return block;
}

void* realloc(void* block, size_t size) {
  void* moved = __libc_realloc(block, size);
  if (moved || !size) RemoveBuffer(block);
  AddBuffer(moved, size);
  return moved;
}

void free(void* block) {
  RemoveBuffer(block);
  __libc_free(block);
}

void* shmat(int id, const void* address, int flags) {
  void* attached = ((void* (*)(int, const void*, int))Real("shmat"))(id, address, flags);
  struct shmid_ds status;
  if (attached != (void*)-1 && shmctl(id, IPC_STAT, &status) == 0)
    AddBuffer(attached, status.shm_segsz);
  return attached;
}

int shmdt(const void* address) {
  RemoveBuffer(address);
  return ((int (*)(const void*))Real("shmdt"))(address);
}

static void CopyMemoryMap(void) {
  const char* path = getenv("AUTORUN_PROBE_SMAPS");
  FILE* in = path ? fopen("/proc/self/smaps", "r") : NULL;
  FILE* out = in ? fopen(path, "w") : NULL;
  char chunk[4096];
  size_t n;
  while (out && (n = fread(chunk, 1, sizeof chunk, in)) > 0) fwrite(chunk, 1, n, out);
  if (out) fclose(out);
  if (in) fclose(in);
}

static void Finish(Display* display) {
  XSync(display, False);
  const long long frame = Now();
  struct rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  size_t bytes = 0;
  const int count = atomic_load(&BufferCount);
  for (int i = 0; i < count; ++i) bytes += Buffers[i].Bytes;
  const char* path = getenv("AUTORUN_PROBE_OUT");
  FILE* out = path ? fopen(path, "w") : NULL;
  if (out) {
    fprintf(out, "%lld %ld %lld %lld %lld %d %zu %d\n", frame, usage.ru_maxrss, WindowNs,
            FontconfigNs, FaceNs, count, bytes, MostBuffers);
    fclose(out);
  }
  CopyMemoryMap();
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
