#include "base/ProcessContext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Counter {
  int Value = 0;
};

std::vector<std::string>* Destroyed = nullptr;

struct Older {
  ~Older() { Destroyed->push_back("older"); }
};

// Asks for an older state and makes a new one while it is destroyed, as a timer service
// stopping its platform timer does.
struct Newer {
  ~Newer() {
    Destroyed->push_back(ProcessContext::Current().Get<Counter>().Value == 7 ? "newer saw older"
                                                                             : "newer saw fresh");
    ProcessContext::Current().Get<Older>();
  }
};

}  // namespace

TEST(ProcessContext, ANestedContextStartsFreshAndTheOuterComesBack) {
  ProcessContext outer;
  ProcessContext::Current().Get<Counter>().Value = 3;
  {
    ProcessContext inner;
    EXPECT_EQ(&ProcessContext::Current(), &inner);
    EXPECT_EQ(ProcessContext::Current().Get<Counter>().Value, 0);
    ProcessContext::Current().Get<Counter>().Value = 5;
  }
  EXPECT_EQ(&ProcessContext::Current(), &outer);
  EXPECT_EQ(ProcessContext::Current().Get<Counter>().Value, 3);
}

TEST(ProcessContext, StatesEndLatestFirstAndMayStillUseOlderOnes) {
  std::vector<std::string> destroyed;
  Destroyed = &destroyed;
  {
    ProcessContext context;
    context.Get<Counter>().Value = 7;
    context.Get<Older>();
    context.Get<Newer>();
  }
  // Newer first, seeing the older state; then Older (and the one Newer asked for anew is not
  // made again since Older still stood).
  EXPECT_EQ(destroyed, (std::vector<std::string>{"newer saw older", "older"}));

  destroyed.clear();
  {
    ProcessContext context;
    context.Get<Newer>();
  }
  // A state made while the context ends is ended too.
  EXPECT_EQ(destroyed, (std::vector<std::string>{"newer saw fresh", "older"}));
  Destroyed = nullptr;
}
