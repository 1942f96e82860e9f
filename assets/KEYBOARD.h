// The seven row bitmaps of the status panel's keyboard. Every legend pixel
// holds its character's ASCII code (the key's DAC entry), every other pixel
// 0. Legends sit on a 9-pixel key pitch from one pixel into each bitmap;
// 11-line rows carry the shifted character on lines 0-4 over the unshifted
// one on lines 6-10, letter rows the capital, 7 lines high.
#pragma once

#include "assets/LINEART.h"

namespace brelk {

extern LinearArt<117, 11> Row1Bitmap;  // ~` !1 @2 #3 $4 %5 ^6 &7 *8 (9 )0 _- +=
extern LinearArt<90, 7> Row2aBitmap;   // Q W E R T Y U I O P
extern LinearArt<27, 11> Row2bBitmap;  // {[ }] |backslash
extern LinearArt<81, 7> Row3aBitmap;   // A S D F G H J K L
extern LinearArt<18, 11> Row3bBitmap;  // :; "'
extern LinearArt<63, 7> Row4aBitmap;   // Z X C V B N M
extern LinearArt<27, 11> Row4bBitmap;  // <, >. ?/

}  // namespace brelk
