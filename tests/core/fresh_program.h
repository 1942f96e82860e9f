// Whole-program tests start from a fresh program, as a DOS program starts
// with a fresh data segment: the game's program-wide variables, spread over
// all its modules, must not keep what an earlier test left in them.
#pragma once

#include <functional>

namespace game_test {

// Runs `body` in a new process: this test program executed again for the
// current test alone, so that nothing has run in it before. The body's
// failures are reported there (its output goes to this one's) and make
// this test fail.
void run_in_fresh_program(const std::function<void()>& body);

}  // namespace game_test
