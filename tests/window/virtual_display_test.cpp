// The Xvfb helper says why Xvfb did not start.
#include "xvfb/virtual_display.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(VirtualDisplay, ReportsXvfbsOwnErrorWhenItDoesNotStart) {
  if (!xvfb::on_path("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
  const xvfb::VirtualDisplay display({"-no-such-option"});
  ASSERT_FALSE(display.ok());
  EXPECT_NE(display.error().find("Xvfb exited with status"), std::string::npos) << display.error();
  EXPECT_NE(display.error().find("Unrecognized option: -no-such-option"), std::string::npos) << display.error();
  // The hundred lines of usage text in between are left out.
  EXPECT_LT(std::count(display.error().begin(), display.error().end(), '\n'), 16) << display.error();
}

}  // namespace
