// A soak of the launcher's notices on the headless platform: the real window and notice code,
// no window system. Each click on the one entry, whose file is missing, shows the notice that
// says so (nothing is launched, so the platform records nothing); Return closes it. Prints the
// resident memory and the open descriptors after the first notice and every 1,000.
//   NoticeSoakBench [NOTICES]   (10,000 by default)
#include <dirent.h>
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "app/Application.h"
#include "graphics/Font.h"
#include "launcher/LauncherWindow.h"
#include "platform/headless/HeadlessPlatform.h"

namespace {

// A 64 x 48 24-bit bitmap file of one colour.
std::string GreyBitmap() {
  constexpr int ArtWidth = 64;
  constexpr int ArtHeight = 48;
  constexpr std::uint32_t ImageSize = ArtWidth * 3 * ArtHeight;
  std::string bytes = "BM";
  const auto put = [&bytes](std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes.push_back(static_cast<char>(value >> (8 * i)));
  };
  put(54 + ImageSize, 4), put(0, 4), put(54, 4);
  put(40, 4), put(ArtWidth, 4), put(ArtHeight, 4), put(1, 2), put(24, 2), put(0, 4),
      put(ImageSize, 4);
  put(0, 4), put(0, 4), put(0, 4), put(0, 4);
  bytes.append(ImageSize, '\x80');
  return bytes;
}

long ResidentKilobytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return -1;
}

int OpenDescriptors() {
  DIR* fds = opendir("/proc/self/fd");
  if (!fds) return -1;
  int count = 0;
  while (const dirent* entry = readdir(fds)) count += entry->d_name[0] != '.';
  closedir(fds);
  return count - 1;  // the listing's own
}

}  // namespace

int main(int argc, char** argv) {
  const int notices = argc > 1 ? std::atoi(argv[1]) : 10000;
  char dirTemplate[] = "/tmp/autorun-soak-XXXXXX";
  const std::string dir = mkdtemp(dirTemplate);
  std::ofstream(dir + "/back.bmp", std::ios::binary) << GreyBitmap();
  std::ofstream(dir + "/menu.sfa", std::ios::binary)
      << "[Main]\nAppName=Soak\nBackground=back.bmp\nProgCount=1\n"
         "[Prog_1]\nX=4\nY=4\nWidth=40\nHeight=20\nButtonText=&Notice\nExePath=missing.sh\n"
         "TerminateAfterStart=0\n";

  HeadlessPlatform platform;
  platform.SetMonitors({TRect{0, 0, 1280, 1024}});
  platform.SetCursorPos(TPoint{-1000, -1000});
  platform.SetExecutablePath(dir + "/autorun");
  Platform::SetCurrent(&platform);
  SetScreenPixelsPerInch(96);
  auto application = std::make_unique<TApplication>();
  TLauncherWindow* form = application->CreateForm<TLauncherWindow>(dir + "/menu.sfa");
  form->Show();
  application->ProcessMessages();
  const TControl& button = *form->TemplateButton;
  const TPoint at = ClientToScreen(
      platform, form->Handle(),
      TPoint{button.Left() + button.Width() / 2, button.Top() + button.Height() / 2});

  std::printf("notices  RSS kB  descriptors\n");
  for (int shown = 1; shown <= notices; ++shown) {
    // The notice's wait for input finds the key; the notice is the second window.
    std::size_t windowsShown = 0;
    platform.AddScript([&windowsShown](HeadlessPlatform& p) {
      windowsShown = p.Windows().size();
      p.PressKey(Keys::VK_RETURN, '\r');
    });
    platform.Click(at);
    application->ProcessMessages();
    if (platform.ScriptLeft() != 0 || windowsShown != 2 || platform.Windows().size() != 1) {
      std::fprintf(stderr, "notice %d did not show\n", shown);
      return 1;
    }
    if (shown == 1 || shown % 1000 == 0)
      std::printf("%d  %ld  %d\n", shown, ResidentKilobytes(), OpenDescriptors());
  }
  std::fflush(stdout);
  application.reset();
  Platform::SetCurrent(nullptr);
  std::remove((dir + "/back.bmp").c_str());
  std::remove((dir + "/menu.sfa").c_str());
  std::remove(dir.c_str());
  return 0;
}
