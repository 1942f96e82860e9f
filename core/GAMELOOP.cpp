#include "core/GAMELOOP.h"

namespace brelk {

// Being written: for now a game ends at once, as if Escape had been answered
// at the start prompt.
void play() {}

void RetraceProc() {}

}  // namespace brelk
