// The intro credits, shown once at start-up.
#pragma once

namespace brelk {

// Title, author and version on the star backdrop, faded in, held, faded out;
// a key press ends it at the next check.
void IntroCredits();

}  // namespace brelk
