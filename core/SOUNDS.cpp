#include "core/SOUNDS.h"

#include "pc/runtime.h"

namespace brelk {

using dos::delay;
using dos::nosound;
using dos::sound;

std::int16_t Sounds = 0;

// Each state sounds its note until the next frame's step changes or stops it.
//   lost game:   96 240 Hz, 95 280 Hz, 94 240 Hz, then the shield's last note
//   lost shield: 48 126 Hz, 44 144 Hz, 43 144 Hz and off
//   hit:         24 180 Hz, 28 a 2 ms blip of 208 Hz
void PlaySounds() {
  switch (Sounds) {
    case 96: sound(240); Sounds = 95; break;
    case 95: sound(280); Sounds = 94; break;
    case 94: sound(240); Sounds = 44; break;
    case 48: sound(126); Sounds = 44; break;
    case 44: sound(144); Sounds = 43; break;
    case 43: sound(144); nosound(); Sounds = 0; break;
    case 24: sound(180); Sounds = 28; break;
    case 28: sound(208); delay(2); nosound(); Sounds = 0; break;
    default: break;
  }
}

}  // namespace brelk
