/*
 * Answers questions about the screens and desktop metrics by asking the system: the monitors'
 * bounds with the primary first, the work area around a rectangle, the primary monitor's density,
 * and the message and status fonts at a density. Calls that only newer systems have are looked up
 * at run time through SystemFunction and kept in function-local statics, so each is looked up once
 * per process. When such a call is missing or fails, an older call that every system has answers
 * instead.
 */
#include "platform/win32/Win32Screen.h"

#include "platform/win32/Win32Text.h"

namespace {

// A function of a system library, looked up so that the program still starts on a system
// without it; only from the system's own folder, never from the program's (a disc's).
template <typename Function>
Function SystemFunction(const wchar_t* library, const char* name) {
  HMODULE module = GetModuleHandleW(library);
  // A library the process has loaded already is taken as it is, and only otherwise is it loaded,
  // from the system folder alone.
  if (!module) module = LoadLibraryExW(library, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (!module) return nullptr;
  // GetProcAddress gives null for a name the library lacks, so every caller tests the pointer
  // before it calls it.
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// The desktop's metrics at a density, where the system can give them so.
bool NonClientMetricsAt(NONCLIENTMETRICSW& metrics, int pixelsPerInch) {
  using ForDpiFunction = BOOL(WINAPI*)(UINT, UINT, PVOID, UINT, UINT);
  static const auto forDpi =
      SystemFunction<ForDpiFunction>(L"user32.dll", "SystemParametersInfoForDpi");
  if (forDpi && forDpi(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0,
                       static_cast<UINT>(pixelsPerInch)))
    return true;
  // This fallback gives the metrics at the system's density, not at pixelsPerInch.
  return SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0) != 0;
}

std::uint8_t PitchOfFamily(BYTE pitchAndFamily) {
  // The pitch is kept in the low two bits: 0x22 & 3 is 2, which is VARIABLE_PITCH and gives 1;
  // DEFAULT_PITCH and any other value give 0.
  switch (pitchAndFamily & 3) {
    case VARIABLE_PITCH:
      return 1;
    case FIXED_PITCH:
      return 2;
    default:
      return 0;
  }
}

}  // namespace

TRect RectOf(const RECT& r) {
  return {r.left, r.top, r.right, r.bottom};
}

int PrimaryMonitorPixelsPerInch() {
  using GetDpiForMonitorFunction = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
  static const auto getDpiForMonitor =
      SystemFunction<GetDpiForMonitorFunction>(L"shcore.dll", "GetDpiForMonitor");
  if (getDpiForMonitor) {
    UINT x = 0;
    UINT y = 0;
    // The primary monitor's top-left corner is the desktop's origin, and MONITOR_DEFAULTTOPRIMARY
    // falls back to the primary monitor anyway.
    HMONITOR primary = MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
    // A density of zero is not used; the screen's device context answers instead.
    if (SUCCEEDED(getDpiForMonitor(primary, 0 /* effective */, &x, &y)) && y > 0)
      return static_cast<int>(y);
  }
  // The screen's device context gives the one system-wide density, the same for every monitor.
  HDC screen = GetDC(nullptr);
  const int pixelsPerInch = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return pixelsPerInch;
}

std::optional<TRect> QueryWorkAreaAt(const TRect& area) {
  const RECT rect{area.Left, area.Top, area.Right, area.Bottom};
  MONITORINFO info{};
  info.cbSize = sizeof info;
  HMONITOR monitor = MonitorFromRect(&rect, MONITOR_DEFAULTTONEAREST);
  if (!monitor || !GetMonitorInfoW(monitor, &info)) return std::nullopt;
  return RectOf(info.rcWork);
}

std::vector<TRect> QueryMonitors() {
  std::vector<TRect> monitors;
  EnumDisplayMonitors(
      nullptr, nullptr,
      [](HMONITOR monitor, HDC, LPRECT, LPARAM list) -> BOOL {
        MONITORINFO info{};
        info.cbSize = sizeof info;
        // A monitor whose details cannot be read is left out, and returning TRUE keeps the
        // enumeration going.
        if (!GetMonitorInfoW(monitor, &info)) return TRUE;
        auto* rects = reinterpret_cast<std::vector<TRect>*>(list);
        const TRect rect = RectOf(info.rcMonitor);
        // The enumeration does not promise the primary monitor first, so it is put at the front
        // here.
        if (info.dwFlags & MONITORINFOF_PRIMARY) {
          rects->insert(rects->begin(), rect);
        } else {
          rects->push_back(rect);
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&monitors));
  return monitors;
}

namespace {

FontDescription DescriptionOf(const LOGFONTW& font) {
  FontDescription description;
  description.Height = font.lfHeight;
  description.Weight = font.lfWeight;
  description.Italic = font.lfItalic != 0;
  description.Underline = font.lfUnderline != 0;
  description.StrikeOut = font.lfStrikeOut != 0;
  description.Pitch = PitchOfFamily(font.lfPitchAndFamily);
  description.Charset = font.lfCharSet;
  description.Face = Narrow(font.lfFaceName);
  return description;
}

}  // namespace

std::optional<FontDescription> MessageFontAt(int pixelsPerInch) {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  if (!NonClientMetricsAt(metrics, pixelsPerInch)) return std::nullopt;
  return DescriptionOf(metrics.lfMessageFont);
}

// Tooltips use the status-bar font.
std::optional<FontDescription> StatusFontAt(int pixelsPerInch) {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  if (!NonClientMetricsAt(metrics, pixelsPerInch)) return std::nullopt;
  return DescriptionOf(metrics.lfStatusFont);
}
