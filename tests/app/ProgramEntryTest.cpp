/*
 * Tests RunProgram, which takes a factory that opens the platform and a setup callback that builds
 * the forms, and returns the exit status. TEntryRun's factory makes a headless platform with one
 * script queued for each dialog the test expects. Each script records the caption and text of
 * every visible message form, then presses Enter to close it.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "AppFixture.h"
#include "app/ProgramEntry.h"

namespace {

// A headless platform handed to the entry, with a script that reads and closes the dialogs.
struct TEntryRun {
  std::vector<std::string> Captions;
  std::vector<std::string> Texts;

  // The lambda captures this, so the TEntryRun must outlive the run. dialogsToClose is the number
  // of scripts queued; zero means no dialog is expected.
  std::function<std::unique_ptr<Platform>()> Opener(int dialogsToClose) {
    return [this, dialogsToClose] {
      auto platform = std::make_unique<HeadlessPlatform>();
      platform->SetExecutablePath("/media/disc/AUTORUN.EXE");
      for (int i = 0; i < dialogsToClose; ++i) {
        platform->AddScript([this](HeadlessPlatform& p) {
          for (TForm* form : TForm::Forms()) {
            auto* dialog = dynamic_cast<TMessageForm*>(form);
            // Forms of other kinds and hidden message forms are skipped, so only the notice on
            // screen is recorded.
            if (!dialog || !dialog->Visible()) continue;
            Captions.push_back(dialog->Caption());
            Texts.push_back(dialog->Message()->Caption());
          }
          p.PressKey(Keys::VK_RETURN, '\r');
        });
      }
      return platform;
    };
  }
};

}  // namespace

TEST(ProgramEntry, StartUpFailureIsReportedOnceWithTheInitialTitleAndExitsWithZero) {
  TEntryRun run;
  int status = RunProgram(run.Opener(1), [](TApplication& app) {
    app.CreateForm<TTestMainForm>();
    throw EFOpenError("Cannot open file /media/disc/back.bmp");
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(run.Captions, std::vector<std::string>{"Autorun"});
  // The expected text ends with a full stop that the thrown message lacks.
  EXPECT_EQ(run.Texts, std::vector<std::string>{"Cannot open file /media/disc/back.bmp."});
}

TEST(ProgramEntry, NormalRunEndsWithZero) {
  TEntryRun run;
  int status = RunProgram(run.Opener(0), [](TApplication& app) {
    app.CreateForm<TTestMainForm>();
    app.RequestTerminate();
  });
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(run.Captions.empty());
}

TEST(ProgramEntry, NoDisplayIsAFailureOnStandardError) {
  testing::internal::CaptureStderr();
  // The explicit return type lets a lambda that only throws convert to the factory's function
  // type; without it, the lambda's return type would be deduced as void.
  int status = RunProgram([]() -> std::unique_ptr<Platform> { throw std::runtime_error("no X"); },
                          [](TApplication&) { FAIL() << "nothing may be created"; });
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(status, 0);
  EXPECT_EQ(err, "autorun: no X; the menu cannot be shown\n");
}
