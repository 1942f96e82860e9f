// The results screen's key cap: the dark cap every key legend of the
// keyboard picture sits on, a 7 x 13 linear bitmap with transparent corners.
// A key's legend (5 pixels wide) goes one pixel in from the cap's left edge;
// the 11-line legends of the symbol keys one line down, the 7-line letter
// legends three. The caps are drawn in DAC entries of their own, which the
// results screen sets.
#pragma once

#include "assets/LINEART.h"

namespace brelk {

inline constexpr unsigned char kCapTopColor = 201;     // the lit top and left edge
inline constexpr unsigned char kCapBodyColor = 202;    // the face the legend is on
inline constexpr unsigned char kCapShadowColor = 203;  // the right and bottom edge

extern LinearArt<7, 13> KEY_CAP;

}  // namespace brelk
