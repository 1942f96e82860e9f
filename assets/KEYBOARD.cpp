/*
 * Builds the keyboard picture at compile time as seven bitmaps in which a pixel's value tells
 * which character it belongs to. One bitmap has one height, so rows that mix letters and symbol
 * keys are split into a 7-line part and an 11-line part. Pixel values double as palette indices
 * from 33 ('!') to 126 ('~'), so changing one entry recolours one character alone: '1' is 49 and
 * '!' is 33, though both sit on one key. The digit 0 is stored as 48 and so stays distinct from
 * the transparent 0.
 */
#include "assets/KEYBOARD.h"

namespace brelk {

// Each legend is drawn with its own character, and the legend below each
// grid gives every such character its own ASCII code as its pixel value; a
// blank is transparent. Keys are 9 pixels apart from column 1; the 11-line
// rows show the shifted character over the unshifted one.

constinit LinearArt<117, 11> Row1Bitmap = MakeLinearArt<117, 11>({
    R"(             !       @@@      # #      $$$$    %   %      ^       &                  (       )                       )",
    R"(   ~~ ~      !      @ @ @    #####    $ $         %      ^ ^     & &      * * *     (         )                 +    )",
    R"(  ~  ~       !      @ @@@     # #      $$$       %                & &      ***      (         )                +++   )",
    R"(                    @        #####      $ $     %                &  &     * * *     (         )                 +    )",
    R"(             !       @@@      # #     $$$$     %   %              && &               (       )        ___            )",
    R"(                                                                                                                     )",
    R"(   `         1       22       33       4 4      555       66      777       8        9        0                      )",
    R"(    `       11         2        3      4 4      5        6          7      8 8      9 9      0 0               ===   )",
    R"(             1        2        3       444      55       66        7        8        99      0 0      ---            )",
    R"(             1       2          3        4        5      6 6       7       8 8        9      0 0               ===   )",
    R"(            111      222      33         4      55        6        7        8       99        0                      )",
}, {{' ', 0}, {'!', '!'}, {'#', '#'}, {'$', '$'}, {'%', '%'}, {'&', '&'}, {'(', '('}, {')', ')'}, {'*', '*'}, {'+', '+'}, {'-', '-'}, {'0', '0'}, {'1', '1'}, {'2', '2'}, {'3', '3'}, {'4', '4'}, {'5', '5'}, {'6', '6'}, {'7', '7'}, {'8', '8'}, {'9', '9'}, {'=', '='}, {'@', '@'}, {'^', '^'}, {'_', '_'}, {'`', '`'}, {'~', '~'}});

// Ten keys of 9 pixels give the width of 90. Key n, counted from 0, has its 5-pixel legend in
// columns 9n + 2 to 9n + 6: E is key 2 and fills columns 20 to 24. A letter moved out of its
// columns would no longer sit centred on its cap.
constinit LinearArt<90, 7> Row2aBitmap = MakeLinearArt<90, 7>({
    R"(   QQQ     W   W    EEEEE    RRRR     TTTTT    Y   Y    U   U     III      OOO     PPPP   )",
    R"(  Q   Q    W   W    E        R   R      T      Y   Y    U   U      I      O   O    P   P  )",
    R"(  Q   Q    W   W    E        R   R      T       Y Y     U   U      I      O   O    P   P  )",
    R"(  Q   Q    W W W    EEEE     RRRR       T        Y      U   U      I      O   O    PPPP   )",
    R"(  Q Q Q    W W W    E        R R        T        Y      U   U      I      O   O    P      )",
    R"(  Q  Q     W W W    E        R  R       T        Y      U   U      I      O   O    P      )",
    R"(   QQ Q     W W     EEEEE    R   R      T        Y       UUU      III      OOO     P      )",
}, {{' ', 0}, {'E', 'E'}, {'I', 'I'}, {'O', 'O'}, {'P', 'P'}, {'Q', 'Q'}, {'R', 'R'}, {'T', 'T'}, {'U', 'U'}, {'W', 'W'}, {'Y', 'Y'}});

constinit LinearArt<27, 11> Row2bBitmap = MakeLinearArt<27, 11>({
    R"(    {{      }}        |    )",
    R"(    {        }        |    )",
    R"(   {          }       |    )",
    R"(    {        }        |    )",
    R"(    {{      }}        |    )",
    R"(                           )",
    R"(   [[       ]]       \     )",
    R"(   [         ]       \     )",
    R"(   [         ]        \    )",
    R"(   [         ]         \   )",
    R"(   [[       ]]         \   )",
}, {{' ', 0}, {'[', '['}, {'\\', '\\'}, {']', ']'}, {'{', '{'}, {'|', '|'}, {'}', '}'}});

// Letter legends start three lines down their cap and symbol legends one, so for caps at one
// height the top of this bitmap belongs two lines below that of Row3bBitmap. The width of 81 is
// nine whole keys, so a bitmap placed 81 pixels further right continues the key pitch.
constinit LinearArt<81, 7> Row3aBitmap = MakeLinearArt<81, 7>({
    R"(   AAA      SSSS    DDDD     FFFFF     GGG     H   H      JJJ    K   K    L      )",
    R"(  A   A    S        D   D    F        G   G    H   H       J     K  K     L      )",
    R"(  A   A    S        D   D    F        G        H   H       J     K K      L      )",
    R"(  AAAAA     SSS     D   D    FFFF     G GGG    HHHHH       J     KK       L      )",
    R"(  A   A        S    D   D    F        G   G    H   H    J  J     K K      L      )",
    R"(  A   A        S    D   D    F        G   G    H   H    J  J     K  K     L      )",
    R"(  A   A    SSSS     DDDD     F         GGGG    H   H     JJ      K   K    LLLLL  )",
}, {{' ', 0}, {'A', 'A'}, {'D', 'D'}, {'F', 'F'}, {'G', 'G'}, {'H', 'H'}, {'J', 'J'}, {'K', 'K'}, {'L', 'L'}, {'S', 'S'}});

constinit LinearArt<18, 11> Row3bBitmap = MakeLinearArt<18, 11>({
    R"(            " "   )",
    R"(    :       " "   )",
    R"(                  )",
    R"(    :             )",
    R"(                  )",
    R"(                  )",
    R"(    ;        '    )",
    R"(             '    )",
    R"(    ;             )",
    R"(    ;             )",
    R"(   ;              )",
}, {{' ', 0}, {'"', '"'}, {'\'', '\''}, {':', ':'}, {';', ';'}});

constinit LinearArt<63, 7> Row4aBitmap = MakeLinearArt<63, 7>({
    R"(  ZZZZZ    X   X     CCC     V   V    BBBB     N   N    M   M  )",
    R"(      Z    X   X    C   C    V   V    B   B    N   N    MM MM  )",
    R"(     Z      X X     C        V   V    B   B    NN  N    M M M  )",
    R"(    Z        X      C        V   V    BBBB     N N N    M M M  )",
    R"(   Z        X X     C        V   V    B   B    N  NN    M   M  )",
    R"(  Z        X   X    C   C     V V     B   B    N   N    M   M  )",
    R"(  ZZZZZ    X   X     CCC       V      BBBB     N   N    M   M  )",
}, {{' ', 0}, {'B', 'B'}, {'C', 'C'}, {'M', 'M'}, {'N', 'N'}, {'V', 'V'}, {'X', 'X'}, {'Z', 'Z'}});

constinit LinearArt<27, 11> Row4bBitmap = MakeLinearArt<27, 11>({
    R"(     <      >        ??    )",
    R"(    <        >         ?   )",
    R"(   <          >       ?    )",
    R"(    <        >             )",
    R"(     <      >         ?    )",
    R"(                           )",
    R"(                       /   )",
    R"(                       /   )",
    R"(                      /    )",
    R"(    ,                /     )",
    R"(   ,         .       /     )",
}, {{' ', 0}, {',', ','}, {'.', '.'}, {'/', '/'}, {'<', '<'}, {'>', '>'}, {'?', '?'}});

}  // namespace brelk
