#include "assets/SHIELDS.h"

namespace brelk {

// Digit k of a band row stands for entry 240 + k, the stripe colour of
// shield k + 1. Each row starts one entry further on than the row above,
// so that the stripes run diagonally down to the left.
#define BAND_INKS \
  {{'0', 240}, {'1', 241}, {'2', 242}, {'3', 243}, {'4', 244}, {'5', 245}, {'6', 246}, {'7', 247}, {'8', 248}, {'9', 249}}

constinit LinearArt<10, 1> LINE_0 = MakeLinearArt<10, 1>({"0123456789"}, BAND_INKS);
constinit LinearArt<10, 1> LINE_1 = MakeLinearArt<10, 1>({"1234567890"}, BAND_INKS);
constinit LinearArt<10, 1> LINE_2 = MakeLinearArt<10, 1>({"2345678901"}, BAND_INKS);
constinit LinearArt<10, 1> LINE_3 = MakeLinearArt<10, 1>({"3456789012"}, BAND_INKS);
constinit LinearArt<10, 1> LINE_4 = MakeLinearArt<10, 1>({"4567890123"}, BAND_INKS);
constinit LinearArt<10, 1> LINE_5 = MakeLinearArt<10, 1>({"5678901234"}, BAND_INKS);
constinit LinearArt<10, 1> LINE_6 = MakeLinearArt<10, 1>({"6789012345"}, BAND_INKS);
constinit LinearArt<10, 1> LINE_7 = MakeLinearArt<10, 1>({"7890123456"}, BAND_INKS);
constinit LinearArt<10, 1> LINE_8 = MakeLinearArt<10, 1>({"8901234567"}, BAND_INKS);
constinit LinearArt<10, 1> LINE_9 = MakeLinearArt<10, 1>({"9012345678"}, BAND_INKS);

#undef BAND_INKS

}  // namespace brelk
