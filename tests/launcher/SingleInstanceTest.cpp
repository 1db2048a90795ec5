// One launcher per menu folder, as the program entry decides it on the headless platform:
// while a launcher of the folder runs, a new start brings that one to the front and ends
// without a window; a launcher of another folder opens its own.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "launcher/LauncherWindow.h"
#include "platform/PlatformDecorator.h"
#include "platform/headless/HeadlessPlatform.h"
#include "support/SolidBitmap.h"
#include "support/TempDir.h"

namespace {

class SingleInstanceTest : public ::testing::Test {
 protected:
  SingleInstanceTest() {
    headless.SetMonitors({TRect{0, 0, 1280, 1024}});
    for (const TempDir* dir : {&one, &two}) {
      dir->Write("back.bmp", SolidBitmap(200, 100, 0x336699));
      dir->Write("menu.sfa", "[Main]\nBackground=back.bmp\nProgCount=0\n");
    }
  }

  static std::string Folder(const TempDir& dir) { return dir.Path().string() + FolderEnd; }

  // The launcher started with --menu-folder dir; the headless platform outlives the run.
  int Start(const TempDir& dir) {
    return RunLauncher([this] { return std::make_unique<PlatformDecorator>(headless); },
                       {"--menu-folder", dir.Path().string()});
  }

  HeadlessPlatform headless;
  TempDir one;
  TempDir two;
};

TEST_F(SingleInstanceTest, ASecondStartForTheSameFolderActivatesTheRunningOneAndEnds) {
  headless.SetRunningInstance(Folder(one));
  EXPECT_EQ(Start(one), 0);
  EXPECT_EQ(headless.ClaimedInstance(), Folder(one));
  EXPECT_EQ(headless.InstanceActivations(), 1);
  EXPECT_EQ(headless.WindowsMade(), 0);
  EXPECT_EQ(headless.InstanceWindow(), NoWindow);
}

TEST_F(SingleInstanceTest, AnotherFolderOpensItsOwnWindowAndPublishesIt) {
  headless.SetRunningInstance(Folder(one));
  WindowId shown = NoWindow;
  headless.AddScript([&](HeadlessPlatform& p) {
    shown = p.ActiveWindow();
    p.RequestClose(shown);
  });
  EXPECT_EQ(Start(two), 0);
  EXPECT_EQ(headless.ClaimedInstance(), Folder(two));
  EXPECT_EQ(headless.InstanceActivations(), 0);
  ASSERT_NE(shown, NoWindow);
  EXPECT_EQ(headless.InstanceWindow(), shown);
}

// A launcher whose menu cannot load lets the folder go before its report waits for a click:
// another start then shows its own report instead of ending with nothing on the screen.
TEST_F(SingleInstanceTest, AStartThatFailsLetsTheFolderGoBeforeItsReportWaits) {
  one.Write("menu.sfa", "[Main]\nBackground=missing.bmp\nProgCount=0\n");
  std::string claimedDuringReport = "not reported";
  headless.AddScript([&](HeadlessPlatform& p) {
    claimedDuringReport = p.ClaimedInstance();
    p.PressKey(Keys::VK_RETURN, '\r');
  });
  EXPECT_EQ(Start(one), 0);
  EXPECT_EQ(claimedDuringReport, "");
  EXPECT_EQ(headless.InstanceWindow(), NoWindow);
}

}  // namespace
