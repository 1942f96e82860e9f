// Every test runs in a fresh program (tests/support/fresh_program_main.cpp):
// a run of several tests, the test program run by hand, gives each one a
// program in which nothing has run before, reports every test's result and
// fails when one of them fails or crashes.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/GAMEVARS.h"

namespace {

constexpr const char* kCheckVariable = "BRELK_FRESH_PROGRAM_CHECK";

// How many tests have started in this program.
int g_tests_started = 0;

// The tests the check runs, there only: the first changes the game's state,
// the second must not see it; one fails and one crashes, and the run must
// say so and go on.
struct CheckTest : ::testing::Test {
  explicit CheckTest(void (*body)()) : body_(body) {}
  void TestBody() override {
    EXPECT_EQ(++g_tests_started, 1) << "the first test of its program";
    body_();
  }
  void (*body_)();
};

void register_check_tests() {
  const auto add = [](const char* name, void (*body)()) {
    ::testing::RegisterTest("FreshProgramCheck", name, nullptr, nullptr, __FILE__, __LINE__,
                            [body]() -> ::testing::Test* { return new CheckTest(body); });
  };
  add("ChangesTheGame", [] {
    brelk::level = 7;
    brelk::score = 1234;
  });
  add("FindsTheGameAsLoaded", [] {
    EXPECT_EQ(brelk::level, 1);
    EXPECT_EQ(brelk::score, 0);
  });
  add("Fails", [] { ADD_FAILURE() << "as it should"; });
  add("Crashes", [] { std::abort(); });
  add("PassesAfterTheCrash", [] {});
}

[[maybe_unused]] const bool g_registered = [] {
  if (std::getenv(kCheckVariable) != nullptr) register_check_tests();
  return true;
}();

// Runs this test program on the check tests; its output and exit code.
std::string run_check(const std::string& arguments, int& exit_code) {
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  const std::string command = std::string(kCheckVariable) + "=1 '" + self + "' --gtest_filter='FreshProgramCheck.*' " +
                              arguments + " 2>&1";
  std::FILE* pipe = ::popen(command.c_str(), "r");
  std::string text;
  char buffer[512];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
  const int status = ::pclose(pipe);
  exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return text;
}

TEST(FreshProgram, EachTestOfARunStartsFromTheProgramAsLoaded) {
  for (const char* order : {"", "--gtest_shuffle --gtest_random_seed=3", "--gtest_shuffle --gtest_random_seed=8"}) {
    SCOPED_TRACE(order);
    int exit_code = 0;
    const std::string out = run_check(order, exit_code);
    EXPECT_EQ(exit_code, 1) << out;
    for (const char* line :
         {"[       OK ] FreshProgramCheck.ChangesTheGame", "[       OK ] FreshProgramCheck.FindsTheGameAsLoaded",
          "[       OK ] FreshProgramCheck.PassesAfterTheCrash", "[  PASSED  ] 3 tests.",
          "[  FAILED  ] 2 tests, listed below:\n[  FAILED  ] FreshProgramCheck.", "2 FAILED TESTS"})
      EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
    EXPECT_NE(out.find("[  FAILED  ] FreshProgramCheck.Fails\n"), std::string::npos) << out;
    EXPECT_NE(out.find("[  FAILED  ] FreshProgramCheck.Crashes ended by signal"), std::string::npos) << out;
    EXPECT_EQ(out.find("the first test of its program"), std::string::npos) << out;
  }
}

TEST(FreshProgram, ARunOfOneTestRunsItInThisProgram) {
  int exit_code = 0;
  const std::string out = run_check("--gtest_filter=FreshProgramCheck.FindsTheGameAsLoaded", exit_code);
  EXPECT_EQ(exit_code, 0) << out;
  EXPECT_NE(out.find("[  PASSED  ] 1 test."), std::string::npos) << out;
  EXPECT_EQ(out.find("each in a fresh program"), std::string::npos) << out;
}

}  // namespace
