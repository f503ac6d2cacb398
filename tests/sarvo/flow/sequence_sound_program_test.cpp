// A door's sound sequence in the running program, heard through SDL's disk
// audio driver: an open script opens a door a second into the level; its
// sequence plays the door's opening sound, and when the door is open the
// sequence's closing sound follows, after a silence. The same door heard
// from seven rooms away is quieter than from the next room.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "support/room_row.h"
#include "support/run_program.h"
#include "support/sarvo_data.h"
#include "support/wad_builder.h"

namespace {

using fixture::TempDir;

constexpr int kDoorTag = 7;
constexpr int kOpeningSwing = 112;  // the opening sound's samples: 128 +- this
constexpr int kClosingSwing = 40;   // the closing sound's

// A square wave of the swing about the middle, 0.3 seconds at 11025 Hz, as
// a sound lump (format 3 with its 16 bytes of padding on each side).
fixture::Bytes SquareWave(int swing)
{
    const uint32_t count = 3300;
    fixture::Bytes b = {3, 0, 0x11, 0x2B};
    const uint32_t stored = count + 32;
    for (int i = 0; i < 4; ++i)
        b.push_back(uint8_t(stored >> (8 * i)));
    b.insert(b.end(), 16, 0x80);
    for (uint32_t i = 0; i < count; ++i)
        b.push_back(uint8_t((i / 2) % 2 == 0 ? 128 + swing : 128 - swing));
    b.insert(b.end(), 16, 0x80);
    return b;
}

// Eight rooms in a row; the last is a closed door (ceiling at its floor),
// tagged, that the open script opens at speed 16 (two units a tic). The
// player starts facing east in room `player_room`.
fixture::SarvoLevel DoorHall(int player_room)
{
    std::vector<fixture::Room> rooms(8);
    rooms[7].ceiling = 0;
    rooms[7].tag = kDoorTag;
    fixture::SarvoLevel level = fixture::SarvoLevelOf(fixture::RowOfRooms(rooms));
    level.things.push_back({0, int16_t(128 * player_room + 64), 64, 0, 0, 1, 0x7E7, 0, {0, 0, 0, 0, 0}});
    level.behavior = fixture::AssembleScripts("script 1 open\n linespecial2direct 11 " + std::to_string(kDoorTag) +
                                              " 16\n terminate\n");
    return level;
}

// A run of loud 10-millisecond windows of the mixed output.
struct Burst
{
    size_t first_window, last_window;
    int peak;
};

// The bursts of the raw 16-bit stereo output at 44100 Hz: windows whose
// loudest sample passes the floor, quiet gaps shorter than 50 ms bridged.
std::vector<Burst> Bursts(const std::string &path, int floor = 150)
{
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    constexpr size_t kWindowBytes = 441 * 2 * 2;
    std::vector<Burst> bursts;
    for (size_t w = 0; (w + 1) * kWindowBytes <= bytes.size(); ++w)
    {
        int peak = 0;
        for (size_t i = w * kWindowBytes; i + 1 < (w + 1) * kWindowBytes; i += 2)
        {
            const int16_t s = int16_t(uint8_t(bytes[i]) | (uint8_t(bytes[i + 1]) << 8));
            peak = std::max(peak, std::abs(int(s)));
        }
        if (peak <= floor)
            continue;
        if (!bursts.empty() && w - bursts.back().last_window <= 5)
        {
            bursts.back().last_window = w;
            bursts.back().peak = std::max(bursts.back().peak, peak);
        }
        else
        {
            bursts.push_back({w, w, peak});
        }
    }
    return bursts;
}

size_t Windows(const std::string &path)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    return in ? size_t(in.tellg()) / (441 * 2 * 2) : 0;
}

// Plays MAP01 with the player in the room until the output holds two
// bursts and a quarter second of quiet after the second (or 30 seconds
// pass), then ends the program with the quit signal; the bursts heard.
std::vector<Burst> HearTheDoor(int player_room)
{
    TempDir home;
    fixture::WadBuilder wad = fixture::SarvoMainDataWith(DoorHall(player_room));
    wad.Add("SNDINFO", std::string("DoorOpen DSOPENS\nDoorCloseLight DSCLOSES\n"));
    wad.Add("SNDSEQ", std::string(":DoorNormal\n playuntildone DoorOpen\n stopsound DoorCloseLight\n end\n"));
    wad.Add("DSOPENS", SquareWave(kOpeningSwing)).Add("DSCLOSES", SquareWave(kClosingSwing));
    const std::string iwad = wad.WriteTo(home.File("door.wad"));
    fixture::WriteTextFile(home.File("s.ini"), "snd_musicdevice 0\nsnd_sfxdevice 3\nsnd_samplerate 44100\n"
                                               "sfx_volume 15\nmusic_volume 0\nvid_graphical_startup 0\n");
    const std::string audio = home.File("audio.raw");
    fixture::StartedProgram program("merid-sarvo",
                                    {"-nogui", "-config", home.File("s.ini"), "-iwad", iwad, "-noautoload",
                                     "-savedir", home.File("saves"), "-warp", "1"},
                                    {{"KARNWADDIR", home.path()},
                                     {"KARNWADPATH", home.path()},
                                     {"HOME", home.path()},
                                     {"SDL_AUDIODRIVER", "disk"},
                                     {"SDL_DISKAUDIOFILE", audio}},
                                    home.path());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    std::vector<Burst> bursts;
    while (program.Running() && std::chrono::steady_clock::now() < deadline)
    {
        bursts = Bursts(audio);
        if (bursts.size() >= 2 && Windows(audio) > bursts[1].last_window + 25)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    const bool was_running = program.Running();
    program.Signal(SIGTERM);
    const fixture::RunResult result = program.Wait(30);
    EXPECT_TRUE(was_running) << result.out << result.err;
    EXPECT_EQ(result.exit_code, 0) << result.out << result.err;
    return bursts;
}

}  // namespace

TEST(SarvoSequenceSoundProgram, ADoorIsHeardFromItsOpeningToItsClosingSoundAndQuieterFromAfar)
{
    const std::vector<Burst> near = HearTheDoor(6);
    ASSERT_GE(near.size(), 2u);
    // The opening sound, then after a silence the closing one: the same
    // origin and volume, so their loudness is that of their samples.
    EXPECT_LT(near[0].last_window + 5, near[1].first_window);
    EXPECT_GT(near[0].peak, 2 * near[1].peak) << near[0].peak << " " << near[1].peak;
    EXPECT_LT(near[0].peak, 4 * near[1].peak) << near[0].peak << " " << near[1].peak;

    const std::vector<Burst> far = HearTheDoor(0);
    ASSERT_GE(far.size(), 2u);
    EXPECT_LT(far[0].peak, near[0].peak * 3 / 4) << far[0].peak << " " << near[0].peak;
    EXPECT_LT(far[1].peak, near[1].peak) << far[1].peak << " " << near[1].peak;
}
