// The rows of the shield band: LINE_i is 10 x 1, pixel x in entry
// 240 + (x + i) mod 10, so that row i of the band, repeated across the
// panel, continues the diagonal stripes of the rows above it.
#pragma once

#include "assets/LINEART.h"

namespace brelk {

extern LinearArt<10, 1> LINE_0;
extern LinearArt<10, 1> LINE_1;
extern LinearArt<10, 1> LINE_2;
extern LinearArt<10, 1> LINE_3;
extern LinearArt<10, 1> LINE_4;
extern LinearArt<10, 1> LINE_5;
extern LinearArt<10, 1> LINE_6;
extern LinearArt<10, 1> LINE_7;
extern LinearArt<10, 1> LINE_8;
extern LinearArt<10, 1> LINE_9;

}  // namespace brelk
