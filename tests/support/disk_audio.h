// Audible-playback checks without a sound card: SDL's disk audio driver
// writes the mixed output to a file, which the test then inspects.
#pragma once
#include <string>

namespace fixture {

// Points SDL's audio at the disk driver writing raw samples to `path`; call
// before the audio subsystem starts (in a fresh process).
void UseDiskAudio(const std::string &path);

// Number of 16-bit samples in the raw file whose magnitude exceeds `floor`.
size_t LoudSamples(const std::string &path, int floor = 64);

}  // namespace fixture
