/*
 * Checks how a component owns, notifies and is referenced. Each case builds TProbe instances with
 * or without an owner, then deletes them or lets them leave scope, and compares what they logged
 * with a literal list. TProbe appends "~name" to a log vector shared by every probe of the test
 * when it dies. It also collects the name of each component announced to it with opRemove, so both
 * the order of destruction and who heard of a removal can be checked.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/Component.h"

namespace {

// Records its own destruction and every removal it is told about.
class TProbe : public TComponent {
 public:
  TProbe(TComponent* owner, std::string name, std::vector<std::string>& log)
      : TComponent(owner), Log_(log) {
    SetName(std::move(name));
  }
  // Name() can still be read here because this body runs before TComponent's own destructor.
  ~TProbe() override { Log_.push_back("~" + Name()); }

  std::vector<std::string> Removed;

 protected:
  void Notification(TComponent* component, TOperation operation) override {
    TComponent::Notification(component, operation);
    if (operation == opRemove) Removed.push_back(component->Name());
  }

 private:
  // The vector belongs to the test and is declared before any probe, so it outlives each of them.
  std::vector<std::string>& Log_;
};

}  // namespace

TEST(Component, OwnerDestroysItsComponentsLastCreatedFirst) {
  std::vector<std::string> log;
  {
    TProbe owner(nullptr, "owner", log);
    auto* a = new TProbe(&owner, "a", log);
    new TProbe(&owner, "b", log);
    new TProbe(a, "a1", log);
    // Two, not three: a1 is owned by a, not by owner.
    EXPECT_EQ(owner.ComponentCount(), 2);
    EXPECT_EQ(a->Owner(), &owner);
  }
  // The owner's body logs first. Its base then destroys b before a, last created first, and a logs
  // before its own base destroys a1, which a owns.
  EXPECT_EQ(log, (std::vector<std::string>{"~owner", "~b", "~a", "~a1"}));
}

TEST(Component, DestroyedOnItsOwnItLeavesItsOwnersList) {
  std::vector<std::string> log;
  TProbe owner(nullptr, "owner", log);
  auto* a = new TProbe(&owner, "a", log);
  auto* b = new TProbe(&owner, "b", log);
  delete a;
  ASSERT_EQ(owner.ComponentCount(), 1);
  EXPECT_EQ(owner.Components(0), b);
}

TEST(Component, SiblingsAndTheOwnerHearOfARemoval) {
  std::vector<std::string> log;
  TProbe owner(nullptr, "owner", log);
  auto* a = new TProbe(&owner, "a", log);
  auto* b = new TProbe(&owner, "b", log);
  delete a;
  EXPECT_EQ(owner.Removed, std::vector<std::string>{"a"});
  EXPECT_EQ(b->Removed, std::vector<std::string>{"a"});
}

TEST(Component, FreeNotificationReachesAComponentThatAsked) {
  std::vector<std::string> log;
  TProbe listener(nullptr, "listener", log);
  auto* watched = new TProbe(nullptr, "watched", log);
  watched->FreeNotification(&listener);
  delete watched;
  EXPECT_EQ(listener.Removed, std::vector<std::string>{"watched"});
}

TEST(Component, FreeNotificationIsForgottenWhenTheListenerGoesFirst) {
  std::vector<std::string> log;
  TProbe watched(nullptr, "watched", log);
  {
    TProbe listener(nullptr, "listener", log);
    watched.FreeNotification(&listener);
  }
  // The notice goes both ways; afterwards the watched one must not call the destroyed
  // listener (ASan would see it).
  EXPECT_EQ(watched.Removed, std::vector<std::string>{"listener"});
}

TEST(Component, RemoveFreeNotificationStopsTheNotice) {
  std::vector<std::string> log;
  TProbe listener(nullptr, "listener", log);
  auto* watched = new TProbe(nullptr, "watched", log);
  watched->FreeNotification(&listener);
  watched->RemoveFreeNotification(&listener);
  delete watched;
  EXPECT_TRUE(listener.Removed.empty());
}

TEST(Component, ReferenceEmptiesWhenTheComponentIsDestroyed) {
  std::vector<std::string> log;
  auto* probe = new TProbe(nullptr, "p", log);
  TComponentRef ref(probe);
  EXPECT_EQ(ref.Get(), probe);
  delete probe;
  // The reference turns false once its component is gone, without being reset by hand.
  EXPECT_FALSE(ref);
}

TEST(Component, StatesAndTag) {
  std::vector<std::string> log;
  TProbe probe(nullptr, "p", log);
  EXPECT_FALSE(probe.IsLoading());
  probe.BeginLoading();
  EXPECT_TRUE(probe.IsLoading());
  probe.Loaded();
  EXPECT_FALSE(probe.IsLoading());
  probe.SetTag(-7);
  EXPECT_EQ(probe.Tag(), -7);
}
