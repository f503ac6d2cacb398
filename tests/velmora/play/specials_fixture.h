// Levels for the second game's line and sector specials: a row of rooms
// with switch textures and animated pictures in the archive, the switch list
// built from it, a player's body standing in room 0, and play tics run in
// the play tic's order (thinkers, then the specials and the ambient
// sounds). What the specials asked of the sound code, the damage and the
// damage they dealt are recorded through the watch points.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "config/system_variables.h"
#include "karn/play/active_ceilings.h"
#include "karn/play/animations.h"
#include "karn/play/random.h"
#include "karn/play/thinker.h"
#include "net/tic_loop.h"
#include "support/room_row.h"
#include "velmora/flow/sound_control.h"  // the sound observers
#include "velmora/play/level_fixture.h"
#include "velmora/play/map_object.h"
#include "velmora/play/mobj_fixture.h"
#include "velmora/play/mover_fixture.h"
#include "velmora/play/platforms.h"
#include "velmora/play/play_services.h"
#include "velmora/play/player.h"
#include "velmora/play/spawning.h"
#include "velmora/play/specials.h"
#include "velmora/play/standin_hooks.h"
#include "velmora/play/switches.h"
#include "w_wad/lump_directory.h"
#include "core/zone.h"

// The watch points of the stand-ins (src/standins/); these declarations go
// with them when the real code lands.

namespace vspecials {

using fixture::HideLumps;
using fixture::Joint;
using fixture::Room;
constexpr fixed_t U = FRACUNIT;

// Texture numbers of the archive, in TEXTURE1 order.
constexpr int32_t kAadummy = 0, kWall = 1, kSw1Off = 2, kSw1On = 3, kSw2Off = 4, kSw2On = 5, kLavaFl1 = 6,
                  kLavaFl3 = 8;
// Flat numbers: FLOOR1 0, FLOOR2 1, FLTWAWA1 2 to FLTWAWA3 4, F_SKY1 5.
constexpr int32_t kFloor1 = 0, kFloor2 = 1, kWawa1 = 2;

inline fixture::WadBuilder SpecialsArchive(const fixture::LevelData &level)
{
    fixture::WadBuilder b(false);
    b.Add("F_START")
        .Add("FLOOR1", fixture::Flat(1))
        .Add("FLOOR2", fixture::Flat(2))
        .Add("FLTWAWA1", fixture::Flat(3))
        .Add("FLTWAWA2", fixture::Flat(4))
        .Add("FLTWAWA3", fixture::Flat(5))
        .Add("F_SKY1", fixture::Flat(6))
        .Add("F_END");
    b.Add("PNAMES", fixture::PatchNamesLump())
        .Add("TEXTURE1", vmovers::TexturesWithHeights({{"AADUMMY", 128},
                                                        {"WALL", 128},
                                                        {"SW1OFF", 64},
                                                        {"SW1ON", 64},
                                                        {"SW2OFF", 64},
                                                        {"SW2ON", 64},
                                                        {"LAVAFL1", 64},
                                                        {"LAVAFL2", 64},
                                                        {"LAVAFL3", 64}}));
    b.Add("WALLPAT", fixture::SolidPicture(64, 128, 5));
    fixture::AddLevel(b, "E1M1", level);
    return b;
}

struct SoundCall
{
    int32_t tic;
    const void *origin;  // null: no origin
    int32_t sound;
    int32_t volume;  // the ambient player's; -1 for an object sound
    bool operator==(const SoundCall &) const = default;
};
inline void PrintTo(const SoundCall &c, std::ostream *out)
{
    *out << "{tic " << c.tic << ", " << (c.origin == nullptr ? "no origin" : "origin") << ", sound " << c.sound
         << ", volume " << c.volume << "}";
}
struct DamageCall
{
    int32_t tic;
    MapObject *target, *inflictor, *source;
    int32_t damage;
    bool operator==(const DamageCall &) const = default;
};
inline std::vector<SoundCall> sounds;
inline std::vector<DamageCall> damage;
inline int32_t tics_run = 0;

// The player's body in room 0 (player 1's record).
inline MapObject *body = nullptr;

// Loads the rooms, builds the switch list from the archive (built-in pairs
// unless the edit adds a SWITCHES lump), resets the movers' tables, the
// buttons, the clock, the random numbers and the ambient player, and puts
// player 1's body in room 0.
inline void Load(const std::vector<Room> &rooms, std::vector<Joint> joints = {},
                 void (*edit)(fixture::LevelData &) = nullptr)
{
    fixture::LevelData level = fixture::RowOfRooms(rooms, std::move(joints));
    if (edit != nullptr)
        edit(level);
    fixture::LoadVelmoraLevel(SpecialsArchive(level));
    P_InitThinkers();
    P_ClearActiveCeilings();
    P_ClearActivePlats();
    P_InitSwitchList();
    P_InitLavaInflictor();
    P_FreeLevelAmbientSequences();
    P_InitAmbientSound();
    scrolling_line_count = 0;
    level_time = 0;
    M_ClearRandom();
    sounds.clear();
    damage.clear();
    tics_run = 0;
    sound_start_observer = [](void *origin, int32_t sound) { sounds.push_back({tics_run, origin, sound, -1}); };
    ambient_sound_observer = [](int32_t sound, int32_t volume) {
        sounds.push_back({tics_run, nullptr, sound, volume});
    };
    damage_watch = [](MapObject *t, MapObject *i, MapObject *s, int32_t d) {
        damage.push_back({tics_run, t, i, s, d});
    };
    fixture::WriteFixtureType(fixture::kFixtureType);
    memset(&players[0], 0, sizeof(players[0]));
    body = P_SpawnMobj(64 * U, 64 * U, ONFLOORZ, fixture::kFixtureType, false);
    body->player = &players[0];
    players[0].object = body;
}

// One play tic: the thinkers (a removed one freed), then the specials and
// the ambient sounds, then the level clock.
inline void Tic()
{
    ++gametic;
    ++tics_run;
    for (Thinker *t = thinker_ring.next; t != &thinker_ring;)
    {
        Thinker *next = t->next;
        if (P_ThinkerIsRemoved(t))
        {
            P_UnlinkThinker(t);
            Z_Free(t);
        }
        else if (t->function != nullptr && !P_IsMapObject(t))
        {
            t->function(t);
            next = t->next;
        }
        t = next;
    }
    P_TickSpecials();
    P_AmbientSound();
    ++level_time;
}

inline void Tics(int n)
{
    for (int i = 0; i < n; ++i)
        Tic();
}

inline Side *FrontSide(const Line *line)
{
    return &sides[line->side_num[0]];
}

class SpecialsTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        world_ = std::make_unique<fixture::WorldGuard>();
        // No message of the game flow's is showing: the specials' messages
        // reach the player.
        saved_message_lock_ = message_lock;
        message_lock = 0;
    }
    void TearDown() override
    {
        message_lock = saved_message_lock_;
        sound_start_observer = nullptr;
        ambient_sound_observer = nullptr;
        damage_watch = nullptr;
        memset(&players[0], 0, sizeof(players[0]));
        body = nullptr;
        freeze_mode = 0;
        system_variables.vis_swirling_liquids = 0;
        system_variables.gp_revealed_secrets = 0;
        HideLumps("SWITCHES");
        HideLumps("ANIMATED");
        world_.reset();
    }

  private:
    std::unique_ptr<fixture::WorldGuard> world_;
    int32_t saved_message_lock_ = 0;
};

}  // namespace vspecials
