// The game's entry point, in the game's namespace so that it does not clash
// with the process `main` of the front ends.
#pragma once

namespace brelk {
int main();
}  // namespace brelk
