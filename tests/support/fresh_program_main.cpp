// The test programs' main: every test runs in a fresh program, as a DOS
// program starts with a fresh data segment. The game keeps its state in
// program-wide variables spread over all its modules (and in function-local
// statics: the menu's item, the story's page, ...), and the video library
// remembers whether its timer is installed; none of that may carry over from
// one test to the next, and no test puts any of it back by hand.
//
// A run of one test (how CTest runs each of them, --gtest_filter=Suite.Name)
// runs it here: the process is fresh. A run of several (the program run by
// hand, shuffled or not) lets GoogleTest choose them in a planner process
// that stops before the first test, then runs each in a fork of this
// process, which has run no test yet, one after the other, and sums up.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>
#include <string>
#include <vector>

namespace {

using ::testing::TestEventListener;
using ::testing::TestInfo;
using ::testing::UnitTest;

// A fork's exit code for a test that skipped itself (0: passed, others: failed).
constexpr int kSkippedExit = 77;

std::string full_name(const TestInfo& info) {
  return std::string(info.test_suite_name()) + "." + info.name();
}

// Runs in the planner: writes the names of the tests GoogleTest would run
// (filter, sharding, disabled tests applied), one a line, and ends the
// process before anything of theirs runs.
class Planner : public ::testing::EmptyTestEventListener {
 public:
  explicit Planner(int fd) : fd_(fd) {}
  void OnTestIterationStart(const UnitTest& unit_test, int) override {
    std::string names;
    for (int i = 0; i < unit_test.total_test_suite_count(); ++i) {
      const ::testing::TestSuite* suite = unit_test.GetTestSuite(i);
      for (int j = 0; j < suite->total_test_count(); ++j) {
        const TestInfo* info = suite->GetTestInfo(j);
        if (info->should_run()) names += full_name(*info) + "\n";
      }
    }
    std::size_t done = 0;
    while (done < names.size()) {
      const ssize_t n = ::write(fd_, names.data() + done, names.size() - done);
      if (n <= 0) ::_exit(1);
      done += static_cast<std::size_t>(n);
    }
    ::_exit(0);
  }

 private:
  int fd_;
};

// In a fork running one test: GoogleTest's own lines for the test (its
// start, failures, end), without the lines of a whole run around them.
class TestLinesOnly : public ::testing::EmptyTestEventListener {
 public:
  explicit TestLinesOnly(TestEventListener* printer) : printer_(printer) {}
  ~TestLinesOnly() override { delete printer_; }
  void OnTestStart(const TestInfo& info) override { printer_->OnTestStart(info); }
  void OnTestPartResult(const ::testing::TestPartResult& result) override { printer_->OnTestPartResult(result); }
  void OnTestEnd(const TestInfo& info) override {
    printer_->OnTestEnd(info);
    skipped = skipped || info.result()->Skipped();
  }
  bool skipped = false;

 private:
  TestEventListener* printer_;
};

bool runs_here() {
  if (GTEST_FLAG_GET(list_tests) || !GTEST_FLAG_GET(internal_run_death_test).empty()) return true;
  // A filter without wildcards, alternatives or exclusions names one test.
  const std::string filter = GTEST_FLAG_GET(filter);
  return GTEST_FLAG_GET(repeat) == 1 && filter.find_first_of("*?:-") == std::string::npos;
}

// The test names GoogleTest would run, from a planner process.
std::vector<std::string> planned_tests() {
  int fds[2];
  if (::pipe(fds) != 0) {
    std::perror("pipe");
    std::exit(1);
  }
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid < 0) {
    std::perror("fork");
    std::exit(1);
  }
  if (pid == 0) {
    ::close(fds[0]);
    ::unsetenv("TEST_PREMATURE_EXIT_FILE");
    GTEST_FLAG_SET(shuffle, false);
    auto& listeners = UnitTest::GetInstance()->listeners();
    delete listeners.Release(listeners.default_result_printer());
    delete listeners.Release(listeners.default_xml_generator());
    listeners.Append(new Planner(fds[1]));
    [[maybe_unused]] const int ran = RUN_ALL_TESTS();
    ::_exit(1);  // not reached: the planner ends the process before the first test
  }
  ::close(fds[1]);
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "the test planner failed\n");
    std::exit(1);
  }
  std::vector<std::string> names;
  for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
    names.push_back(text.substr(at, end - at));
  return names;
}

// In the fork: runs the test `name` alone and ends the process with its result.
[[noreturn]] void run_one(const std::string& name) {
  for (const char* variable : {"GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX", "TEST_PREMATURE_EXIT_FILE"})
    ::unsetenv(variable);
  GTEST_FLAG_SET(filter, name);
  GTEST_FLAG_SET(shuffle, false);
  GTEST_FLAG_SET(repeat, 1);
  auto& listeners = UnitTest::GetInstance()->listeners();
  delete listeners.Release(listeners.default_xml_generator());
  auto* lines = new TestLinesOnly(listeners.Release(listeners.default_result_printer()));
  listeners.Append(lines);
  int code = RUN_ALL_TESTS();
  if (code == 0 && lines->skipped) code = kSkippedExit;
  std::fflush(nullptr);
  std::exit(code);  // exit processing as at the end of main (the leak check of a sanitizer build)
}

std::string count_of(std::size_t n) { return std::to_string(n) + (n == 1 ? " test" : " tests"); }

int run_each_in_a_fork(std::vector<std::string> plan) {
  const int repeat = GTEST_FLAG_GET(repeat);
  int seed = GTEST_FLAG_GET(random_seed);
  if (GTEST_FLAG_GET(shuffle) && seed == 0) seed = static_cast<int>(std::time(nullptr) % 99999) + 1;
  std::vector<std::string> failed, skipped;
  std::size_t passed = 0;
  const auto start = std::chrono::steady_clock::now();
  for (int iteration = 0; repeat < 0 || iteration < repeat; ++iteration) {
    if (repeat != 1) std::printf("\nRepetition %d of %d ...\n\n", iteration + 1, repeat);
    if (GTEST_FLAG_GET(shuffle)) {
      std::printf("Note: Randomizing tests' orders with a seed of %d .\n", seed);
      std::mt19937 random(static_cast<std::mt19937::result_type>(seed));
      std::shuffle(plan.begin(), plan.end(), random);
      seed = seed % 99999 + 1;  // the next iteration's order, as GoogleTest steps its seed
    }
    std::printf("[==========] Running %s, each in a fresh program.\n", count_of(plan.size()).c_str());
    for (const std::string& name : plan) {
      std::fflush(nullptr);
      const pid_t pid = ::fork();
      if (pid < 0) {
        std::perror("fork");
        return 1;
      }
      if (pid == 0) run_one(name);
      int status = 0;
      ::waitpid(pid, &status, 0);
      if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        ++passed;
      } else if (WIFEXITED(status) && WEXITSTATUS(status) == kSkippedExit) {
        skipped.push_back(name);
      } else {
        if (WIFSIGNALED(status)) std::printf("[  FAILED  ] %s ended by signal %d\n", name.c_str(), WTERMSIG(status));
        else if (WEXITSTATUS(status) != 1)
          std::printf("[  FAILED  ] %s ended with exit code %d\n", name.c_str(), WEXITSTATUS(status));
        failed.push_back(name);
        if (GTEST_FLAG_GET(fail_fast)) break;
      }
    }
    if (!failed.empty() && GTEST_FLAG_GET(fail_fast)) break;
  }
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  std::printf("[==========] %s ran. (%lld ms total)\n", count_of(passed + skipped.size() + failed.size()).c_str(),
              static_cast<long long>(ms));
  std::printf("[  PASSED  ] %s.\n", count_of(passed).c_str());
  if (!skipped.empty()) {
    std::printf("[  SKIPPED ] %s, listed below:\n", count_of(skipped.size()).c_str());
    for (const std::string& name : skipped) std::printf("[  SKIPPED ] %s\n", name.c_str());
  }
  if (!failed.empty()) {
    std::printf("[  FAILED  ] %s, listed below:\n", count_of(failed.size()).c_str());
    for (const std::string& name : failed) std::printf("[  FAILED  ] %s\n", name.c_str());
    std::printf("\n%zu FAILED %s\n", failed.size(), failed.size() == 1 ? "TEST" : "TESTS");
  }
  std::fflush(nullptr);
  return failed.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  // GoogleTest answers its help flags itself, running nothing.
  bool help = false;
  for (int i = 1; i < argc; ++i)
    for (const char* flag : {"--help", "-h", "-?", "/?", "--gtest_help"}) help = help || std::string(argv[i]) == flag;
  ::testing::InitGoogleTest(&argc, argv);
  if (help || runs_here()) return RUN_ALL_TESTS();
  std::vector<std::string> plan = planned_tests();
  // One test (or none): this process is as fresh as a fork of it.
  if (plan.size() <= 1 && GTEST_FLAG_GET(repeat) == 1) return RUN_ALL_TESTS();
  return run_each_in_a_fork(std::move(plan));
}
