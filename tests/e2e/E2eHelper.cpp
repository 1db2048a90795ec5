// e2e-helper: what the end-to-end scripts need beyond xdotool and xprop, independent of the
// launcher's own code: test pictures, screen pixels and shots, and a polite close request.
//
//   e2e-helper bmp OUT W H RRGGBB       a 24-bit bitmap file of one colour
//   e2e-helper bmp-header OUT W H       only the headers of a W x H 24-bit bitmap file
//   e2e-helper face OUT.png|OUT.jpg W H a PNG or JPEG picture of four quarters, top left
//                                       336699, top right CC3300, bottom left 00CC66,
//                                       bottom right F0F0F0 (sides multiples of 16)
//   e2e-helper jpeg-of-bmp IN OUT.jpg   a 24-bit bottom-up bitmap file as a JPEG (quality 90)
//   e2e-helper pixel X Y                the screen pixel at X, Y as RRGGBB
//   e2e-helper shot OUT.png [X Y W H]   the screen (or a part of it) as a PNG file
//   e2e-helper colours X Y W H          how many different colours a part of the screen holds
//   e2e-helper close WINDOW             asks a window to close (WM_DELETE_WINDOW)
//   e2e-helper wm-ready                 waits until a starting window manager frames windows
//   e2e-helper resources TEXT           sets the screen's X resources (as xrdb would), such
//                                       as "Xft.dpi: 192"
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
// jpeglib.h needs FILE declared first.
#include <cstdio>

#include <jpeglib.h>
#include <png.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Row = std::vector<std::uint8_t>;

void PutLe(std::vector<std::uint8_t>& out, std::uint64_t value, int bytes) {
  // Writes low byte first; 54 over four bytes gives 36 00 00 00.
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

std::vector<std::uint8_t> BitmapHeaders(std::int64_t width, std::int64_t height) {
  // The stride and image size are computed in 64 bits, and PutLe keeps only the low four bytes of
  // each field.
  const std::uint64_t stride = (static_cast<std::uint64_t>(width) * 3 + 3) / 4 * 4;
  const std::uint64_t imageSize = stride * static_cast<std::uint64_t>(height);
  std::vector<std::uint8_t> out = {'B', 'M'};
  PutLe(out, 54 + imageSize, 4);
  PutLe(out, 0, 4);
  PutLe(out, 54, 4);
  PutLe(out, 40, 4);
  PutLe(out, static_cast<std::uint64_t>(width), 4);
  // A positive height marks a bottom-up bitmap.
  PutLe(out, static_cast<std::uint64_t>(height), 4);
  PutLe(out, 1, 2);
  PutLe(out, 24, 2);
  PutLe(out, 0, 4);
  PutLe(out, imageSize, 4);
  PutLe(out, 2835, 4);
  PutLe(out, 2835, 4);
  PutLe(out, 0, 4);
  PutLe(out, 0, 4);
  return out;
}

bool WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), std::fclose);
  return file && std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
}

int WriteBitmap(const std::string& path, int width, int height, std::uint32_t rgb, bool pixels) {
  // With pixels false only the headers are written, so a reader meets headers that promise image
  // data the file does not hold.
  std::vector<std::uint8_t> out = BitmapHeaders(width, height);
  if (pixels) {
    const int stride = (width * 3 + 3) / 4 * 4;
    // One row serves every line because the colour is uniform; its padding bytes stay 0.
    Row row(stride, 0);
    for (int x = 0; x < width; ++x) {
      // Bitmap order is blue, green, red: 0x336699 is written as 99 66 33.
      row[x * 3] = rgb & 0xFF;
      row[x * 3 + 1] = (rgb >> 8) & 0xFF;
      row[x * 3 + 2] = (rgb >> 16) & 0xFF;
    }
    for (int y = 0; y < height; ++y) out.insert(out.end(), row.begin(), row.end());
  }
  return WriteFile(path, out) ? 0 : 1;
}

std::uint32_t QuarterColour(int x, int y, int width, int height) {
  static constexpr std::uint32_t Colours[4] = {0x336699, 0xCC3300, 0x00CC66, 0xF0F0F0};
  // The bottom half adds 2 and the right half adds 1: in a 32-wide picture, x 16 already falls in
  // the right half.
  return Colours[(y >= height / 2 ? 2 : 0) + (x >= width / 2 ? 1 : 0)];
}

Row FaceRow(int y, int width, int height) {
  Row row;
  for (int x = 0; x < width; ++x) {
    const std::uint32_t rgb = QuarterColour(x, y, width, height);
    // PNG and JPEG take red, green, blue in that order, unlike the bitmap.
    row.insert(row.end(), {static_cast<std::uint8_t>(rgb >> 16),
                           static_cast<std::uint8_t>(rgb >> 8), static_cast<std::uint8_t>(rgb)});
  }
  return row;
}

int WritePngFace(const std::string& path, int width, int height) {
  std::vector<std::uint8_t> rgb;
  for (int y = 0; y < height; ++y) {
    const Row row = FaceRow(y, width, height);
    rgb.insert(rgb.end(), row.begin(), row.end());
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGB;
  // A row stride of 0 lets libpng use width times 3.
  const bool written = png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr);
  png_image_free(&image);
  return written ? 0 : 1;
}

int WriteJpeg(const std::string& path, int width, int height, int quality,
              const std::function<Row(int)>& rowAt) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return 1;
  jpeg_compress_struct codec;
  jpeg_error_mgr errors;
  codec.err = jpeg_std_error(&errors);
  // With the standard error manager, a libjpeg error ends the process instead of returning 1.
  jpeg_create_compress(&codec);
  jpeg_stdio_dest(&codec, file);
  codec.image_width = static_cast<JDIMENSION>(width);
  codec.image_height = static_cast<JDIMENSION>(height);
  codec.input_components = 3;
  codec.in_color_space = JCS_RGB;
  // jpeg_set_defaults reads in_color_space, so the colour space must be set before it.
  jpeg_set_defaults(&codec);
  jpeg_set_quality(&codec, quality, TRUE);
  jpeg_start_compress(&codec, TRUE);
  for (int y = 0; y < height; ++y) {
    Row row = rowAt(y);
    // row lives until jpeg_write_scanlines returns, which is as long as the pointer is read.
    JSAMPROW pointer = row.data();
    jpeg_write_scanlines(&codec, &pointer, 1);
  }
  jpeg_finish_compress(&codec);
  jpeg_destroy_compress(&codec);
  return std::fclose(file) == 0 ? 0 : 1;
}

std::uint32_t Le32At(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  // The top byte is widened to uint32_t so its shift into the high bits is done unsigned.
  return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | std::uint32_t{bytes[at + 3]} << 24;
}

int JpegOfBitmap(const std::string& in, const std::string& out) {
  FILE* file = std::fopen(in.c_str(), "rb");
  if (!file) return 1;
  std::vector<std::uint8_t> bytes;
  for (int c; (c = std::fgetc(file)) != EOF;) bytes.push_back(static_cast<std::uint8_t>(c));
  std::fclose(file);
  // Byte 28 is the low byte of the bits-per-pixel field; only 24-bit files are accepted.
  if (bytes.size() < 54 || bytes[28] != 24) return 1;
  const std::uint32_t offset = Le32At(bytes, 10);
  const int width = static_cast<int>(Le32At(bytes, 18));
  const int height = static_cast<int>(Le32At(bytes, 22));
  const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
  // The pixel data must fit in the file; rows are bottom-up, so JPEG row y comes from file row
  // height - 1 - y.
  if (width <= 0 || height <= 0 || offset + stride * height > bytes.size()) return 1;
  return WriteJpeg(out, width, height, 90, [&](int y) {
    Row row;
    const std::uint8_t* p = &bytes[offset + stride * (height - 1 - y)];
    // Each pixel is turned from blue, green, red into red, green, blue.
    for (int x = 0; x < width; ++x, p += 3) row.insert(row.end(), {p[2], p[1], p[0]});
    return row;
  });
}

// Flat 16 x 16 blocks at the best quality: each quarter decodes to its colour within a level
// or two.
int WriteJpegFace(const std::string& path, int width, int height) {
  return WriteJpeg(path, width, height, 100, [&](int y) { return FaceRow(y, width, height); });
}

int WriteFace(const std::string& path, int width, int height) {
  // Only a ".jpg" ending selects JPEG; anything else, ".jpeg" included, becomes PNG.
  const bool jpeg = path.size() > 4 && path.compare(path.size() - 4, 4, ".jpg") == 0;
  return jpeg ? WriteJpegFace(path, width, height) : WritePngFace(path, width, height);
}

struct DisplayCloser {
  void operator()(Display* display) const { XCloseDisplay(display); }
};
using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

// A busy server may refuse a connection for a moment (EAGAIN) or drop it during the greeting
// (ECONNRESET); a few tries get through.
DisplayPtr OpenDisplay() {
  // errno is cleared so an older value cannot trigger retries; up to 40 retries 5 ms apart, about
  // 200 ms.
  errno = 0;
  DisplayPtr display(XOpenDisplay(nullptr));
  for (int attempt = 0; !display && (errno == EAGAIN || errno == ECONNRESET) && attempt < 40;
       ++attempt) {
    usleep(5000);
    display.reset(XOpenDisplay(nullptr));
  }
  if (!display) std::fprintf(stderr, "e2e-helper: cannot open the display\n");
  return display;
}

struct ImageDestroyer {
  void operator()(XImage* image) const { XDestroyImage(image); }
};
using ImagePtr = std::unique_ptr<XImage, ImageDestroyer>;

ImagePtr GrabRoot(Display* display, int x, int y, int width, int height) {
  return ImagePtr(
      XGetImage(display, DefaultRootWindow(display), x, y, width, height, AllPlanes, ZPixmap));
}

std::uint32_t PixelRgb(XImage* image, int x, int y) {
  const unsigned long pixel = XGetPixel(image, x, y);
  auto channel = [pixel](unsigned long mask) {
    int shift = 0;
    while (mask && !(mask & 1)) mask >>= 1, ++shift;
    // Scales each channel to 0 to 255: a 16-bit red mask 0xF800 becomes shift 11 and mask 0x1F, so
    // value 31 gives 255; a mask of 0 gives 0.
    return static_cast<std::uint32_t>(((pixel >> shift) & mask) * 255 / (mask ? mask : 1));
  };
  return channel(image->red_mask) << 16 | channel(image->green_mask) << 8 |
         channel(image->blue_mask);
}

int PrintPixel(int x, int y) {
  DisplayPtr display = OpenDisplay();
  if (!display) return 1;
  ImagePtr image = GrabRoot(display.get(), x, y, 1, 1);
  if (!image) return 1;
  // Prints six hex digits, such as 336699.
  std::printf("%06X\n", PixelRgb(image.get(), 0, 0));
  return 0;
}

int WritePng(const std::string& path, XImage* image, int width, int height) {
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), std::fclose);
  if (!file) return 1;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng jumps back here on an error; the structures are freed, and the unique_ptr closes the
  // file.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return 1;
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  Row row(static_cast<std::size_t>(width) * 3);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::uint32_t rgb = PixelRgb(image, x, y);
      row[x * 3] = rgb >> 16;
      row[x * 3 + 1] = (rgb >> 8) & 0xFF;
      row[x * 3 + 2] = rgb & 0xFF;
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return 0;
}

int Shot(const std::string& path, const std::vector<int>& area) {
  DisplayPtr display = OpenDisplay();
  if (!display) return 1;
  Screen* screen = DefaultScreenOfDisplay(display.get());
  int x = 0, y = 0, width = WidthOfScreen(screen), height = HeightOfScreen(screen);
  // Four numbers replace the whole-screen area.
  if (area.size() == 4) x = area[0], y = area[1], width = area[2], height = area[3];
  ImagePtr image = GrabRoot(display.get(), x, y, width, height);
  if (!image) return 1;
  return WritePng(path, image.get(), width, height);
}

int CountColours(int x, int y, int width, int height) {
  DisplayPtr display = OpenDisplay();
  if (!display) return 1;
  ImagePtr image = GrabRoot(display.get(), x, y, width, height);
  if (!image) return 1;
  std::vector<std::uint32_t> seen;
  for (int row = 0; row < height; ++row)
    for (int column = 0; column < width; ++column) {
      const std::uint32_t rgb = PixelRgb(image.get(), column, row);
      if (std::find(seen.begin(), seen.end(), rgb) == seen.end()) seen.push_back(rgb);
    }
  std::printf("%zu\n", seen.size());
  return 0;
}

int Close(Window window) {
  DisplayPtr display = OpenDisplay();
  if (!display) return 1;
  XEvent event{};
  // A WM_PROTOCOLS client message carrying WM_DELETE_WINDOW, the standard request a window may
  // answer by closing itself.
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display.get(), "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] =
      static_cast<long>(XInternAtom(display.get(), "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display.get(), window, False, NoEventMask, &event);
  // XSync makes the server take the event before the display is closed.
  XSync(display.get(), False);
  return 0;
}

bool WmAnnounced(Display* display) {
  Atom type = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  XGetWindowProperty(display, DefaultRootWindow(display),
                     XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False), 0, 1, False,
                     XA_WINDOW, &type, &format, &items, &after, &data);
  if (data) XFree(data);
  // items is 1 when the root window holds the property.
  return items == 1;
}

// Whether a window mapped now is framed within timeoutMs.
bool ProbeFramed(Display* display, int timeoutMs) {
  XSetWindowAttributes attributes{};
  attributes.event_mask = StructureNotifyMask;
  // A 1 by 1 window listening for structure events, so a ReparentNotify shows a window manager
  // framed it.
  Window probe = XCreateWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, CopyFromParent,
                               InputOutput, CopyFromParent, CWEventMask, &attributes);
  XMapWindow(display, probe);
  XFlush(display);
  bool framed = false;
  // Drains queued events, then polls the connection in 10 ms slices until framed or timeoutMs has
  // passed.
  for (int waited = 0; !framed && waited < timeoutMs; waited += 10) {
    while (!framed && XPending(display)) {
      XEvent event;
      XNextEvent(display, &event);
      framed = event.type == ReparentNotify;
    }
    if (!framed) {
      pollfd fd{ConnectionNumber(display), POLLIN, 0};
      poll(&fd, 1, 10);
    }
  }
  // The probe is destroyed either way, and XSync makes that happen before returning.
  XDestroyWindow(display, probe);
  XSync(display, False);
  return framed;
}

// A window manager that has just announced itself may still lose the windows mapped in its
// first moments; ready once a probe window gets its frame.
int WaitForWindowManager() {
  DisplayPtr display = OpenDisplay();
  if (!display) return 1;
  // Up to 100 rounds, each with a probe of up to 300 ms and a 100 ms pause.
  for (int attempt = 0; attempt < 100; ++attempt) {
    if (WmAnnounced(display.get()) && ProbeFramed(display.get(), 300)) return 0;
    usleep(100000);
  }
  std::fprintf(stderr, "e2e-helper: no window manager frames windows\n");
  return 1;
}

// Programs read the resources from the root window's property when they connect.
int SetResources(const std::string& text) {
  DisplayPtr display = OpenDisplay();
  if (!display) return 1;
  // The newline ends the last resource line.
  const std::string value = text + "\n";
  // PropModeReplace drops all earlier resources on the root window.
  XChangeProperty(display.get(), DefaultRootWindow(display.get()), XA_RESOURCE_MANAGER, XA_STRING,
                  8, PropModeReplace, reinterpret_cast<const unsigned char*>(value.data()),
                  static_cast<int>(value.size()));
  XSync(display.get(), False);
  return 0;
}

int Usage() {
  std::fprintf(stderr,
               "usage: e2e-helper bmp OUT W H RRGGBB | bmp-header OUT W H |"
               " face OUT.png|OUT.jpg W H | jpeg-of-bmp IN OUT.jpg | pixel X Y |"
               " shot OUT.png [X Y W H] | colours X Y W H | close WINDOW | wm-ready |"
               " resources TEXT\n");
  // Status 2 tells a usage error apart from status 1 for a failed action.
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  // atoi gives 0 for text that is not a number.
  auto number = [&](std::size_t i) { return std::atoi(args[i].c_str()); };
  if (args.size() == 5 && args[0] == "bmp")
    return WriteBitmap(args[1], number(2), number(3), std::stoul(args[4], nullptr, 16), true);
  if (args.size() == 4 && args[0] == "bmp-header")
    return WriteBitmap(args[1], number(2), number(3), 0, false);
  if (args.size() == 3 && args[0] == "jpeg-of-bmp") return JpegOfBitmap(args[1], args[2]);
  if (args.size() == 4 && args[0] == "face") return WriteFace(args[1], number(2), number(3));
  if (args.size() == 3 && args[0] == "pixel") return PrintPixel(number(1), number(2));
  // shot takes either the path alone or the path and four numbers, read from index 2.
  if ((args.size() == 2 || args.size() == 6) && args[0] == "shot") {
    std::vector<int> area;
    for (std::size_t i = 2; i < args.size(); ++i) area.push_back(number(i));
    return Shot(args[1], area);
  }
  if (args.size() == 5 && args[0] == "colours")
    return CountColours(number(1), number(2), number(3), number(4));
  if (args.size() == 2 && args[0] == "close")
    return Close(static_cast<Window>(std::stoul(args[1], nullptr, 0)));
  if (args.size() == 1 && args[0] == "wm-ready") return WaitForWindowManager();
  if (args.size() == 2 && args[0] == "resources") return SetResources(args[1]);
  return Usage();
}
