// The README's table of command lines: what a program gets from an ExeCommandLine as written,
// through the menu reader (which drops quotes around a whole value) and the split.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/CommandLine.h"
#include "launcher/Menu.h"
#include "support/ScopedProcess.h"
#include "support/TempDir.h"

TEST(CommandLineArguments, AsTheReadmeTellsThem) {
  struct Row {
    const char* written;
    std::vector<std::string> received;
  };
  const Row rows[] = {
      {R"(--name Demo user)", {"--name", "Demo", "user"}},
      {R"(--name "Demo user")", {"--name", "Demo user"}},
      {R"(""/opt/My Widget"")", {"/opt/My Widget"}},
      {R"("/opt/My Widget")", {"/opt/My", "Widget"}},
      {R"(say \"hi\")", {"say", R"("hi")"}},
      {R"(say "a ""b"" c")", {"say", R"(a "b" c)"}},
      {R"(--dir "C:\Program Files\\")", {"--dir", R"(C:\Program Files\)"}},
      {R"(--name 'Demo user')", {"--name", "'Demo", "user'"}},
      {R"(a "" b)", {"a", "", "b"}},
  };
  ScopedProcess process;
  for (const Row& row : rows) {
    TempDir dir;
    const TMenu menu(dir.Write("menu.sfa", std::string("[Prog_1]\nExeCommandLine=") + row.written +
                                               "\nExeCommandLine.Linux=" + row.written + "\n"));
    ASSERT_EQ(menu.Items().size(), 1u);
    EXPECT_EQ(SplitCommandLine(menu.Item(0)->ExeCommandLine), row.received) << row.written;
  }
}
