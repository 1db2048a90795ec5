// Whether every button can be reached and named without a mouse and without sight.
#include <string>
#include <vector>

#include "check/ButtonGeometry.h"
#include "check/CheckContext.h"
#include "controls/GraphicButton.h"
#include "platform/CodePage.h"

namespace {

// HasAccelerator records whether the caption marks a key with &, in the caption's code page.
struct TReachableEntry {
  std::int32_t Number = 0;
  const TMenuEntry* Entry = nullptr;
  bool HasAccelerator = false;
};

class TReachChecker {
 public:
  explicit TReachChecker(TCheckContext& context) : Context_(context) {}

  // Every shown button is checked for a name. The & check runs only if at least one button has an
  // accelerator, since otherwise none are expected.
  void Run() {
    const std::vector<TReachableEntry> entries = ReachableEntries();
    bool anyAccelerator = false;
    for (const TReachableEntry& reachable : entries) {
      CheckName(reachable);
      anyAccelerator = anyAccelerator || reachable.HasAccelerator;
    }
    if (!anyAccelerator) return;
    for (const TReachableEntry& reachable : entries) CheckAccelerator(reachable);
  }

 private:
  // The buttons that show: only they take the keyboard focus and appear to a screen reader.
  std::vector<TReachableEntry> ReachableEntries() const {
    std::vector<TReachableEntry> entries;
    for (std::int32_t n = 1; n <= Context_.EntryCount(); ++n) {
      if (Context_.SectionLine(EntrySection(n)) == 0) continue;  // reported as missing
      const TMenuEntry& entry = *Context_.Menu().Item(n - 1);
      // Hidden buttons, and buttons with an empty rect, are left out.
      if (!entry.Visible || ButtonRect(entry).IsEmpty()) continue;
      const int codePage =
          Context_.Scan().Encoding == teUtf8 ? CP_UTF8 : CodePageOfCharset(entry.Font.Charset());
      entries.push_back({n, &entry, AcceleratorOf(entry.ButtonText, codePage) != 0});
    }
    return entries;
  }

  int LineOf(std::int32_t number, const char* key) const {
    return Context_.LineFor(EntrySection(number), key);
  }

  void CheckName(const TReachableEntry& reachable) {
    // Either a caption or a Hint gives the button a name, so only a button lacking both is
    // reported.
    if (!reachable.Entry->ButtonText.empty() || !reachable.Entry->Hint.empty()) return;
    Context_.Report(LineOf(reachable.Number, "ButtonText"), TSeverity::Warning,
                    Bracketed(EntrySection(reachable.Number)) +
                        " has no caption and no Hint, so a screen reader cannot name its "
                        "button; add Hint= with what the button opens");
  }

  // A button without a caption cannot take an & key; the Tab key still reaches it.
  void CheckAccelerator(const TReachableEntry& reachable) {
    // Captionless buttons are skipped, because they have no letter to mark.
    if (reachable.HasAccelerator || reachable.Entry->ButtonText.empty()) return;
    Context_.Report(LineOf(reachable.Number, "ButtonText"), TSeverity::Note,
                    Bracketed(EntrySection(reachable.Number)) +
                        "'s caption has no & key while other buttons have one; mark a letter "
                        "with & so the keyboard reaches it at once");
  }

  TCheckContext& Context_;
};

}  // namespace

void CheckReach(TCheckContext& context) {
  TReachChecker(context).Run();
}
