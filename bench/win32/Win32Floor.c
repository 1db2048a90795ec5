/* The Windows floor: what no launcher of this kind can skip on Windows. A 24-bit bitmap file
 * read by the system, a fixed-size window whose outer size is the picture's, centred on the
 * screen, and at its first paint the picture and N TrueType captions in a column at the
 * left. Nothing else: no menu file, no buttons, no COM. Arguments: picture.bmp [captions]. */
#define WIN32_LEAN_AND_MEAN
#define UNICODE
#include <stdlib.h>
#include <windows.h>

#include <shellapi.h>

static HBITMAP Picture;
static int PictureWidth, PictureHeight, Captions = 6;
static HFONT CaptionFont;

static void Paint(HWND window) {
  PAINTSTRUCT paint;
  HDC target = BeginPaint(window, &paint);
  HDC source = CreateCompatibleDC(target);
  HGDIOBJ old = SelectObject(source, Picture);
  BitBlt(target, 0, 0, PictureWidth, PictureHeight, source, 0, 0, SRCCOPY);
  SelectObject(source, old);
  DeleteDC(source);
  SetBkMode(target, TRANSPARENT);
  SelectObject(target, CaptionFont);
  for (int i = 0; i < Captions; ++i) {
    const wchar_t caption[] = L"Install the program";
    TextOutW(target, 12, 12 + i * 11, caption, (int)(sizeof caption / sizeof caption[0]) - 1);
  }
  EndPaint(window, &paint);
}

static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      Paint(window);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE previous, PWSTR arguments, int show) {
  (void)previous;
  (void)arguments;
  int count = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!argv || count < 2) return 2;
  if (count > 2) Captions = _wtoi(argv[2]);
  Picture =
      (HBITMAP)LoadImageW(NULL, argv[1], IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION);
  if (!Picture) return 1;
  BITMAP info;
  GetObjectW(Picture, sizeof info, &info);
  PictureWidth = info.bmWidth;
  PictureHeight = info.bmHeight;
  CaptionFont = CreateFontW(-11, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, OUT_TT_ONLY_PRECIS,
                            CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"Arial");

  WNDCLASSW windowClass = {0};
  windowClass.lpfnWndProc = Procedure;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorW(NULL, (LPCWSTR)IDC_ARROW);
  windowClass.lpszClassName = L"Win32Floor";
  RegisterClassW(&windowClass);
  const DWORD style = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
  const int left = (GetSystemMetrics(SM_CXSCREEN) - PictureWidth) / 2;
  const int top = (GetSystemMetrics(SM_CYSCREEN) - PictureHeight) / 2;
  HWND window = CreateWindowExW(0, windowClass.lpszClassName, L"Floor", style, left, top,
                                PictureWidth, PictureHeight, NULL, NULL, instance, NULL);
  ShowWindow(window, show);
  UpdateWindow(window);
  MSG message;
  while (GetMessageW(&message, NULL, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}
