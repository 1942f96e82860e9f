/*
 * Forks and re-executes the running test binary, filtered to the current test, then turns the
 * child's exit status into an assertion in the parent. An environment variable holding the test's
 * full name makes the second run execute the body instead of forking again.
 */
#include "tests/core/fresh_program.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace game_test {

namespace {
constexpr const char* kChildVariable = "BRELK_FRESH_PROGRAM_TEST";

std::string current_test() {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  return std::string(info->test_suite_name()) + "." + info->name();
}
}  // namespace

void run_in_fresh_program(const std::function<void()>& body) {
  const std::string test = current_test();
  const char* child = std::getenv(kChildVariable);
  if (child && test == child) {
    body();  // this is the fresh program
    return;
  }
  // Pushes out the parent's buffered text first, so that it appears ahead of the child's output.
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0) << "fork failed";
  if (pid == 0) {
    ::setenv(kChildVariable, test.c_str(), 1);
    const std::string filter = "--gtest_filter=" + test;
    ::execl("/proc/self/exe", "/proc/self/exe", filter.c_str(), static_cast<char*>(nullptr));
    std::perror("exec of the test program");
    ::_exit(127);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  // A child killed by a signal fails here, as does a failed exec, which exits with 127.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << test << " failed in its fresh program (its messages are above)";
}

}  // namespace game_test
