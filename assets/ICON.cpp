#include "assets/ICON.h"

namespace brelk {

// Legend of the icon: the playfield's black space and star greys, the
// bomb's greys from dark edge to highlight (the default palette's grey
// ramp), the plate's rim and ground, and the yellow of a plate's character.
#define ICON_INKS                                                                      \
  {{'.', 0},  /* transparent, outside the rounded square */                            \
   {'o', 24}, /* the square's rim */                                                   \
   {':', 16}, /* space */                                                              \
   {'*', 7},  /* a bright star */                                                      \
   {'+', 8},  /* a dim star */                                                         \
   {'k', 19}, /* the bomb's dark edge */                                               \
   {'d', 22}, /* its shaded side */                                                    \
   {'m', 25}, /* its middle */                                                         \
   {'l', 27}, /* its lit side */                                                       \
   {'h', 29}, /* its highlight */                                                      \
   {'e', 21}, /* the plate's rim */                                                    \
   {'p', 24}, /* the plate's ground */                                                 \
   {'Y', 14}} /* the character on the plate */

constinit const LinearArt<16, 16> ICON16 = MakeLinearArt<16, 16>({
    "..oooooooooooo..",
    ".o:::::::::+::o.",
    "o::k:::kk:::k::o",
    "o::klk:lk:kdk::o",
    "o::kkkhlmdkkk::o",
    "o:::khlmmmdk:::o",
    "o::khllmmmddk::o",
    "o::eeeeeeeeee::o",
    "o::epppYYpppe::o",
    "o::eppYppYppe::o",
    "o::eppYYYYppe::o",
    "o::eppYppYppe::o",
    "o::eeeeeeeeee::o",
    "o+:khllmmmddk::o",
    ".o:::kkmmkk:::o.",
    "..oooooooooooo..",
}, ICON_INKS);

constinit const LinearArt<32, 32> ICON32 = MakeLinearArt<32, 32>({
    "...oooooooooooooooooooooooooo...",
    "..o:::::::::::::::::+::::::::o..",
    ".o::::::kk::::::::::::kk::::::o.",
    "o:::::::khk::::kk::::kdk:::::::o",
    "o:::::::khlk:::lk:::kmdk:::+:::o",
    "o:::*:::khllk::lk::kmmdk:::::::o",
    "o:::::::khlllkklkkmmmddk:::::::o",
    "o::::::::kkkkhllmmdkkkk::::::::o",
    "o:::::::::::khlmmddk:::::::::::o",
    "o::::::::::khllmmmddk::::::::::o",
    "o:::::::::khhllmmmmddk:::::::::o",
    "o::::::::khhllmmmmmmddk::::::::o",
    "o:::::::khhllmmmmmmmmddk::::*::o",
    "o:::::::eeeeeeeeeeeeeeee:::::::o",
    "o:::::::eppppppppppppppe:::::::o",
    "o:::::::epppppYYYYpppppe:::::::o",
    "o:::::::eppppYYppYYppppe:::::::o",
    "o::+::::epppYYppppYYpppe:::::::o",
    "o:::::::epppYYppppYYpppe:::::::o",
    "o:::::::epppYYYYYYYYpppe:::::::o",
    "o:::::::epppYYppppYYpppe:::::::o",
    "o:::::::epppYYppppYYpppe:::::::o",
    "o:::::::epppYYppppYYpppe:::::::o",
    "o:::::::eppppppppppppppe:::+:::o",
    "o:::::::eeeeeeeeeeeeeeee:::::::o",
    "o:::::::khhllmmmmmmmmddk:::::::o",
    "o:::*::::khllmmmmmmmddk::::::::o",
    "o:::::::::khllmmmmmddk:::::::::o",
    "o::::::::::kkllmmddkk:::+::::::o",
    ".o:::::::::::kkkkkk:::::::::::o.",
    "..o::::::::::::::::::::::::::o..",
    "...oooooooooooooooooooooooooo...",
}, ICON_INKS);

#undef ICON_INKS

}  // namespace brelk
