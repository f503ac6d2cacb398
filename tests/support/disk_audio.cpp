/*
 * Selects SDL's disk driver through environment variables, and counts the loud samples in a raw
 * file of 16-bit audio.
 */
#include "support/disk_audio.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

namespace fixture {

void UseDiskAudio(const std::string &path)
{
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);
    // The mixer's own MIDI player renders with this font.
    setenv("SDL_SOUNDFONTS", "/usr/share/sounds/sf2/TimGM6mb.sf2", 1);
}

size_t LoudSamples(const std::string &path, int floor)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t loud = 0;
    // Stops before a lone last byte, which is half a sample.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
    {
        // Low byte first: bytes 0x00 0x01 give 256, and 0x00 0xFF give -256.
        int16_t s = int16_t(uint8_t(bytes[i]) | (uint8_t(bytes[i + 1]) << 8));
        if (s > floor || s < -floor)
            ++loud;
    }
    return loud;
}

}  // namespace fixture
