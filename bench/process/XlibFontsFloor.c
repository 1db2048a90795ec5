/* The floor with the work no launcher of this kind can skip: the font libraries loaded,
 * fontconfig read and three faces opened with a caption's glyphs made on a second thread
 * (as the launcher does), a 24-bit bitmap file decoded into a 32-bit picture before the
 * window is made (its size is the window's), and the picture copied into the shared image at
 * the first exposure, once the fonts are ready. Nothing else: no menu, no buttons, no window
 * manager hints. Arguments: width height picture.bmp (bottom-up, 24 bits, of that size). */
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <pthread.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>

#include "FloorWindow.h"

static void* OpenFonts(void* unused) {
  (void)unused;
  FT_Library library;
  if (FT_Init_FreeType(&library) != 0) return NULL;
  FcInit();
  const char* names[] = {"serif:bold", "sans-serif:italic", "serif"};
  for (int i = 0; i < 3; ++i) {
    FcPattern* request = FcNameParse((const FcChar8*)names[i]);
    FcConfigSubstitute(NULL, request, FcMatchPattern);
    FcDefaultSubstitute(request);
    FcResult result;
    FcPattern* match = FcFontMatch(NULL, request, &result);
    FcChar8* file = NULL;
    FT_Face face;
    if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
        FT_New_Face(library, (const char*)file, 0, &face) == 0) {
      FT_Set_Pixel_Sizes(face, 0, 19);
      for (const char* c = "Install the program"; *c; ++c) FT_Load_Char(face, *c, FT_LOAD_RENDER);
    }
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(request);
  }
  return NULL;
}

/* As the launcher makes a large buffer's pages: in one call. */
static void Populate(void* block, size_t bytes) {
#ifdef MADV_POPULATE_WRITE
  const uintptr_t first = ((uintptr_t)block + 4095) & ~(uintptr_t)4095;
  const uintptr_t end = ((uintptr_t)block + bytes) & ~(uintptr_t)4095;
  if (end > first) madvise((void*)first, end - first, MADV_POPULATE_WRITE);
#else
  (void)block;
  (void)bytes;
#endif
}

static uint32_t* DecodePicture(const char* path, int width, int height) {
  FILE* file = fopen(path, "rb");
  unsigned char header[54];
  if (!file || fread(header, 1, sizeof header, file) != sizeof header || header[28] != 24) {
    return NULL;
  }
  const uint32_t offset =
      header[10] | header[11] << 8 | header[12] << 16 | (uint32_t)header[13] << 24;
  fseek(file, (long)offset, SEEK_SET);
  const size_t bytes = (size_t)width * height * 4;
  uint32_t* picture = malloc(bytes);
  const size_t rowBytes = ((size_t)width * 3 + 3) & ~(size_t)3;
  unsigned char* row = malloc(rowBytes);
  if (!picture || !row) return NULL;
  Populate(picture, bytes);
  for (int y = height - 1; y >= 0; --y) {
    if (fread(row, 1, rowBytes, file) != rowBytes) return NULL;
    for (int x = 0; x < width; ++x) {
      picture[(size_t)y * width + x] =
          row[3 * x] | (uint32_t)row[3 * x + 1] << 8 | (uint32_t)row[3 * x + 2] << 16;
    }
  }
  free(row);
  fclose(file);
  return picture;
}

int main(int argc, char** argv) {
  if (argc < 4) return 2;
  const int width = atoi(argv[1]);
  const int height = atoi(argv[2]);
  pthread_t fonts;
  pthread_create(&fonts, NULL, OpenFonts, NULL);
  Display* display = XOpenDisplay(NULL);
  if (!display) return 1;
  uint32_t* picture = DecodePicture(argv[3], width, height);
  if (!picture) return 2;
  const int screen = DefaultScreen(display);
  Atom deleteWindow;
  Window window = MapFloorWindow(display, width, height, &deleteWindow);
  XShmSegmentInfo segment = {0};
  XImage* image = AttachSharedImage(display, width, height, &segment, Populate);
  int presented = 0;
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == Expose && !presented) {
      pthread_join(fonts, NULL);
      for (int y = 0; y < height; ++y) {
        memcpy(image->data + y * image->bytes_per_line, picture + (size_t)y * width,
               (size_t)width * 4);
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
  free(picture);
  return 0;
}
