// The game's three speaker sounds (a hit, a lost shield, the lost game), a
// small state machine advanced one note per frame by the game loop.
#pragma once

#include <cstdint>

namespace brelk {

// The sound state, 0 when silent. Starting states: the hit 24 (only over
// states below 32), a lost shield 48, the lost game 96 (both over any sound).
extern std::int16_t Sounds;
inline constexpr std::int16_t kHitSound = 24;
inline constexpr std::int16_t kShieldSound = 48;
inline constexpr std::int16_t kGameOverSound = 96;

// One note: the game loop calls it once per frame while SoundOn and Sounds > 0.
void PlaySounds();

}  // namespace brelk
