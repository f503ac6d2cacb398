// A full set of sound-effect lumps in the games' 8-bit format, of the sizes a
// real game's effects have, for the start-up's precache and its benchmark.
#pragma once
#include <string>
#include <vector>

#include "support/wad_builder.h"

namespace fixture {

// Effect `index`'s samples: `count` 8-bit values at 11025 Hz, a decaying mix
// of a tone and noise that reaches the whole 0..255 range near its start.
Bytes EffectSamples(int index, size_t count);
// Effect `index`'s length: from 0.2 s to 2 s at 11025 Hz (2205 to 22050
// samples), spread evenly over the indices.
size_t EffectSampleCount(int index);
// The effect as a format-3 lump at 11025 Hz.
Bytes EffectLump(int index);
// Adds "DS" + name for each name (upper-cased), effect i for the i-th name.
void AddSoundEffects(WadBuilder &wad, const std::vector<std::string> &names);

}  // namespace fixture
