/*
 * Scaffolding for the application tests. A probe control appends its enter, leave and mouse-down
 * notifications to a log that its form owns. The main form places two probes side by side. The
 * fixture builds a headless platform and a scoped process before it creates the application, so
 * every test starts with the application already running on the headless platform.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/MessageForm.h"
#include "platform/CodePage.h"
#include "platform/headless/HeadlessPlatform.h"
#include "support/ScopedProcess.h"

// A windowless control that logs the notifications and mouse messages it gets.
class TProbeControl : public TGraphicControl {
 public:
  // Log_ is a reference, so the log must outlive the probe; TTestMainForm passes its own Log
  // member.
  TProbeControl(TComponent* owner, std::vector<std::string>& log)
      : TGraphicControl(owner), Log_(log) {}
  void Paint() override {
    Canvas().Brush().Color = clRed;
    Canvas().FillRect(ClientRect());
  }

 protected:
  void CMMouseEnter(TMessage&) override { Log_.push_back(Name() + " enter"); }
  void CMMouseLeave(TMessage&) override { Log_.push_back(Name() + " leave"); }
  void MouseDown(TMouseButton, TShiftState, int x, int y) override {
    // The coordinates are relative to the control: a press at screen (115, 115) on probe a, whose
    // left edge is at 100 + 10, logs "a down 5,5".
    Log_.push_back(Name() + " down " + std::to_string(x) + "," + std::to_string(y));
  }

 private:
  std::vector<std::string>& Log_;
};

// A main window 200 by 100 at (100, 100) with two probes.
class TTestMainForm : public TForm {
 public:
  explicit TTestMainForm(TComponent* owner) : TForm(owner) {
    SetBounds(100, 100, 200, 100);
    // On screen, probe a covers x 110 to 130 and probe b covers x 150 to 170, both at y 110 to
    // 130. The tests aim at (115, 115) and (155, 115).
    A = AddProbe("a", 10, 10);
    B = AddProbe("b", 50, 10);
  }
  std::vector<std::string> Log;
  TProbeControl* A;
  TProbeControl* B;

 private:
  TProbeControl* AddProbe(const std::string& name, int left, int top) {
    auto* probe = new TProbeControl(this, Log);
    probe->SetName(name);
    probe->SetBounds(left, top, 20, 20);
    probe->SetParent(this);
    return probe;
  }
};

class AppTest : public ::testing::Test {
 protected:
  AppTest() {
    SetSystemCodePage(1252);
    App = std::make_unique<TApplication>();
  }

  // The topmost message dialog that is showing.
  static TMessageForm* OpenDialog() {
    const auto& forms = TForm::Forms();
    // Walks the form list from its end and skips hidden message forms, and gives null when no
    // dialog is showing.
    for (auto it = forms.rbegin(); it != forms.rend(); ++it) {
      auto* dialog = dynamic_cast<TMessageForm*>(*it);
      if (dialog && dialog->Visible()) return dialog;
    }
    return nullptr;
  }

  // Declaration order matters: Headless is built first and destroyed last, and Process lives
  // inside that span.
  HeadlessPlatform Headless;
  ScopedProcess Process{Headless};
  std::unique_ptr<TApplication> App;
};
