#include "assets/RESULTSART.h"

namespace brelk {

// Legend: '.' transparent, 'h' top edge, 'b' face, 's' shadow.
constinit LinearArt<7, 13> KEY_CAP = MakeLinearArt<7, 13>({
    ".hhhhh.",
    "hbbbbbs",
    "hbbbbbs",
    "hbbbbbs",
    "hbbbbbs",
    "hbbbbbs",
    "hbbbbbs",
    "hbbbbbs",
    "hbbbbbs",
    "hbbbbbs",
    "hbbbbbs",
    "hbbbbbs",
    ".sssss.",
}, {{'.', 0}, {'h', kCapTopColor}, {'b', kCapBodyColor}, {'s', kCapShadowColor}});

}  // namespace brelk
