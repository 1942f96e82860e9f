// The scheduler's sources belong to their handles: a source leaves when its
// handle goes, whatever is pending, and the others keep their order.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "pc/scheduler.h"

namespace {

using pc::Nanos;
using pc::Scheduler;

void fire_all(Scheduler& s, Nanos until = 1000) {
  while (s.fire_next_due(until)) {
  }
}

// A device-like owner whose callback uses its own members.
struct Owner {
  Owner(Scheduler& s, std::vector<std::string>& log, std::string name)
      : log_(log), name_(std::move(name)), source_(s.add_source([this] { log_.push_back(name_); })) {}
  std::vector<std::string>& log_;
  std::string name_;
  Scheduler::Source source_;
};

struct RemovalCase {
  const char* name;
  std::vector<int> removed;  // of sources 0..4, all due at the same time
  std::vector<int> fired;
};

class SchedulerRemoval : public ::testing::TestWithParam<RemovalCase> {};

TEST_P(SchedulerRemoval, ADestroyedOwnersSourceNeverFiresAndTheRestKeepTheirOrder) {
  Scheduler s;
  std::vector<std::string> log;
  std::vector<std::unique_ptr<Owner>> owners;
  for (int i = 0; i < 5; ++i) owners.push_back(std::make_unique<Owner>(s, log, std::to_string(i)));
  // All at one time, scheduled in reverse: ties go by registration.
  for (int i = 4; i >= 0; --i) s.schedule(owners[static_cast<std::size_t>(i)]->source_, 10);
  for (const int i : GetParam().removed) owners[static_cast<std::size_t>(i)].reset();
  fire_all(s);
  std::vector<std::string> expected;
  for (const int i : GetParam().fired) expected.push_back(std::to_string(i));
  EXPECT_EQ(log, expected);
  EXPECT_EQ(s.next_time(), pc::kNever);
}

INSTANTIATE_TEST_SUITE_P(Owners, SchedulerRemoval,
                         ::testing::Values(RemovalCase{"None", {}, {0, 1, 2, 3, 4}},
                                           RemovalCase{"TheFirst", {0}, {1, 2, 3, 4}},
                                           RemovalCase{"OneInTheMiddle", {2}, {0, 1, 3, 4}},
                                           RemovalCase{"TheLast", {4}, {0, 1, 2, 3}},
                                           RemovalCase{"Several", {3, 0, 1}, {2, 4}},
                                           RemovalCase{"All", {1, 4, 0, 3, 2}, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Scheduler, RemovingTheEarliestSourceMovesTheNextTimeOn) {
  Scheduler s;
  std::vector<std::string> log;
  auto early = std::make_unique<Owner>(s, log, "early");
  Owner late(s, log, "late");
  s.schedule(early->source_, 5);
  s.schedule(late.source_, 20);
  EXPECT_EQ(s.next_time(), 5);
  early.reset();
  EXPECT_EQ(s.next_time(), 20);
  EXPECT_FALSE(s.fire_next_due(10));
  fire_all(s);
  EXPECT_EQ(log, (std::vector<std::string>{"late"}));
}

TEST(Scheduler, ASourceAddedAfterARemovalTiesAfterTheOlderOnes) {
  Scheduler s;
  std::vector<std::string> log;
  auto a = std::make_unique<Owner>(s, log, "a");
  Owner b(s, log, "b");
  Owner c(s, log, "c");
  a.reset();
  Owner d(s, log, "d");  // must not take a's place in the order
  for (Owner* o : {&d, &c, &b}) s.schedule(o->source_, 7);
  // Pending times and the earliest-but-one still name the right sources.
  EXPECT_EQ(s.pending(b.source_), 7);
  s.schedule(c.source_, 3);
  EXPECT_EQ(s.next_time_except(c.source_), 7);
  EXPECT_EQ(s.next_time_except(b.source_), 3);
  s.schedule(c.source_, 7);
  fire_all(s);
  EXPECT_EQ(log, (std::vector<std::string>{"b", "c", "d"}));
}

TEST(Scheduler, AMovedHandleKeepsItsSourceAndItsPlace) {
  Scheduler s;
  std::vector<int> fired;
  Scheduler::Source first = s.add_source([&] { fired.push_back(1); });
  std::vector<Scheduler::Source> held;
  // Growing the vector moves the handles again.
  for (int i = 0; i < 10; ++i) held.push_back(s.add_source([&, i] { fired.push_back(10 + i); }));
  Scheduler::Source moved(std::move(first));
  EXPECT_TRUE(first.empty());  // a moved-from handle is empty
  EXPECT_EQ(s.pending(first), pc::kNever);
  s.schedule(first, 1);  // does nothing
  EXPECT_EQ(s.next_time(), pc::kNever);
  s.schedule(held[3], 4);
  s.schedule(moved, 4);
  first = Scheduler::Source();  // destroying an empty handle removes nothing
  Scheduler::Source again;
  again = std::move(moved);
  EXPECT_EQ(s.pending(again), 4);
  fire_all(s);
  EXPECT_EQ(fired, (std::vector<int>{1, 13}));
}

TEST(Scheduler, AssigningOverAHandleRemovesItsSource) {
  Scheduler s;
  std::vector<int> fired;
  Scheduler::Source handle = s.add_source([&] { fired.push_back(1); });
  s.schedule(handle, 5);
  handle = s.add_source([&] { fired.push_back(2); });
  EXPECT_EQ(s.next_time(), pc::kNever) << "the first source's pending time went with it";
  s.schedule(handle, 6);
  fire_all(s);
  EXPECT_EQ(fired, (std::vector<int>{2}));
}

TEST(Scheduler, ACallbackMayRemoveItsOwnSourceAndAddOthers) {
  Scheduler s;
  std::vector<std::string> log;
  std::optional<Scheduler::Source> self;
  std::vector<Scheduler::Source> added;
  std::string captured = "self";  // read after the source is gone: its callback still runs whole
  self = s.add_source([&, captured] {
    self.reset();
    // Enough new sources to move the scheduler's storage.
    for (int i = 0; i < 32; ++i) added.push_back(s.add_source([&log, i] { log.push_back(std::to_string(i)); }));
    s.schedule(added[5], 20);
    log.push_back(captured);
  });
  Owner later(s, log, "later");
  s.schedule(*self, 10);
  s.schedule(later.source_, 20);
  fire_all(s);
  EXPECT_FALSE(self.has_value());
  EXPECT_EQ(log, (std::vector<std::string>{"self", "later", "5"}));
}

TEST(Scheduler, AHandleThatOutlivesItsSchedulerIsEmpty) {
  Scheduler::Source handle;
  {
    Scheduler s;
    handle = s.add_source([] {});
    s.schedule(handle, 5);
    EXPECT_FALSE(handle.empty());
  }
  EXPECT_TRUE(handle.empty());
  handle.reset();  // nothing left to remove
}

}  // namespace
