// The paging pictures of the instruction and story pages: the key names
// PgUp and PgDn in small yellow letters (colour 14) in a key-cap outline, on
// colour 0, which is transparent when they are drawn.
#pragma once

#include "assets/LINEART.h"

namespace brelk {

extern LinearArt<22, 9> PG_UP;
extern LinearArt<22, 9> PG_DOWN;

}  // namespace brelk
