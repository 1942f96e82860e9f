#include "assets/STATUSTILES.h"

namespace brelk {

// The panel's grey (entry 6) and the black of the playfield (entry 16).
// The roof slopes 8 pixels per line: each band of 4 lines moves its edge
// out by two tiles, drawn with an inner piece (S_TILE0 on the left, S_TILE2
// on the right) beside an outer one (S_TILE1, S_TILE3).
#define PANEL_INKS {{'#', 6}, {'.', 16}}

constinit LinearArt<16, 4> S_TILE0 = MakeLinearArt<16, 4>({
    "........########",
    "################",
    "################",
    "################",
}, PANEL_INKS);

constinit LinearArt<16, 4> S_TILE1 = MakeLinearArt<16, 4>({
    "................",
    "................",
    "........########",
    "################",
}, PANEL_INKS);

constinit LinearArt<16, 4> S_TILE2 = MakeLinearArt<16, 4>({
    "########........",
    "################",
    "################",
    "################",
}, PANEL_INKS);

constinit LinearArt<16, 4> S_TILE3 = MakeLinearArt<16, 4>({
    "................",
    "................",
    "########........",
    "################",
}, PANEL_INKS);

constinit LinearArt<16, 4> S_TILE4 = MakeLinearArt<16, 4>({
    "################",
    "################",
    "################",
    "################",
}, {{'#', 6}});

#undef PANEL_INKS

}  // namespace brelk
