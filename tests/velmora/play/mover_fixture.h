// Levels and helpers for the second game's moving-sector tests: rows of
// rooms loaded in the test's own process, play tics run as the play tic
// runs its thinkers, things standing in the movers' way as real map
// objects, and what the movers asked of the sound code and the crush
// damage they dealt, recorded through the stand-ins' watch points.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/play/active_ceilings.h"
#include "engine/play/level_data.h"
#include "engine/play/random.h"
#include "engine/play/thinker.h"
#include "net/tic_loop.h"
#include "support/room_row.h"
#include "velmora/flow/sound_control.h"  // the sound observers
#include "velmora/play/level_fixture.h"
#include "velmora/play/map_object.h"
#include "velmora/play/mobj_fixture.h"
#include "velmora/play/monster_crowd.h"
#include "velmora/play/platforms.h"
#include "velmora/play/play_services.h"
#include "velmora/play/standin_hooks.h"
#include "core/zone.h"

// The watch point of the sound stand-in (src/standins/); this declaration
// goes with it when the real code lands.

namespace vmovers {

using fixture::Joint;
using fixture::Room;

constexpr fixed_t U = FRACUNIT;

// A texture record as TEXTURE1 holds it, of the given height.
struct TextureRow
{
    std::string name;
    int16_t height;
};

inline fixture::Bytes TexturesWithHeights(const std::vector<TextureRow> &rows)
{
    fixture::Bytes b;
    fixture::PutLE32(b, uint32_t(rows.size()));
    const size_t record = 22 + 10;
    for (size_t i = 0; i < rows.size(); ++i)
        fixture::PutLE32(b, uint32_t(4 + 4 * rows.size() + i * record));
    for (const TextureRow &row : rows)
    {
        fixture::PutName8(b, row.name);
        fixture::PutLE32(b, 0);
        fixture::PutLE16(b, 64);
        fixture::PutLE16(b, uint16_t(row.height));
        fixture::PutLE32(b, 0);
        fixture::PutLE16(b, 1);
        for (uint16_t v : {0, 0, 0, 1, 0})
            fixture::PutLE16(b, v);
    }
    return b;
}

// Flats FLOOR1 (0), FLOOR2 (1), FLOOR3 (2), FLTWAWA1 (3) and F_SKY1 (4);
// textures AADUMMY (0, "-" on a side) 128 high, WALL 128, STEP24 24 and
// STEP40 40.
inline fixture::WadBuilder MoverArchive(const fixture::LevelData &level)
{
    fixture::WadBuilder b(false);
    b.Add("F_START")
        .Add("FLOOR1", fixture::Flat(1))
        .Add("FLOOR2", fixture::Flat(2))
        .Add("FLOOR3", fixture::Flat(3))
        .Add("FLTWAWA1", fixture::Flat(4))
        .Add("F_SKY1", fixture::Flat(5))
        .Add("F_END");
    b.Add("PNAMES", fixture::PatchNamesLump())
        .Add("TEXTURE1", TexturesWithHeights({{"AADUMMY", 128}, {"WALL", 128}, {"STEP24", 24}, {"STEP40", 40}}));
    b.Add("WALLPAT", fixture::SolidPicture(64, 128, 5));
    fixture::AddLevel(b, "E1M1", level);
    return b;
}

// What the movers asked for since the level was loaded.
struct SoundCall
{
    int32_t tic;  // the play tic, counting from 1
    const void *origin;
    int32_t sound;  // -1: every sound of the origin stopped
    bool operator==(const SoundCall &) const = default;
};
inline void PrintTo(const SoundCall &c, std::ostream *out)
{
    *out << "{tic " << c.tic << ", " << (c.origin == nullptr ? "no origin" : "origin") << ", sound " << c.sound << "}";
}
inline std::vector<SoundCall> sound_calls;
inline int32_t tics_run = 0;

// The damage the re-fit of a moved sector dealt.
struct CrushCall
{
    int32_t tic;  // the play tic, counting from 1
    MapObject *target;
    int32_t damage;
    bool operator==(const CrushCall &) const = default;
};
inline void PrintTo(const CrushCall &c, std::ostream *out)
{
    *out << "{tic " << c.tic << ", damage " << c.damage << "}";
}
inline std::vector<CrushCall> crush_calls;

constexpr int32_t kStandingType = fixture::kFixtureType;
constexpr int32_t kBloodDropType = 95;

// A solid, shootable thing of the height standing on the floor in the
// middle of room i: it does not fit once the sector's ceiling is less than
// its height above the floor.
inline MapObject *StandThing(size_t room, fixed_t height)
{
    fixture::WriteFixtureType(kStandingType, fixture::kStandState);
    mobjinfo[kStandingType].height = height;
    mobjinfo[kStandingType].flags = MF_SOLID | MF_SHOOTABLE;
    // The crushed thing's blood.
    fixture::WriteFixtureType(kBloodDropType, fixture::kStandState + 1);
    return P_SpawnMobj(fixed_t(128 * room + 64) * U, 64 * U, ONFLOORZ, kStandingType, false);
}

// Loads the row of rooms as a new level, with the movers' tables, the
// thinker ring, the level clock and the random numbers as the level start
// leaves them.
inline void Load(const std::vector<Room> &rooms, std::vector<Joint> joints = {},
                 void (*edit)(fixture::LevelData &) = nullptr,
                 const std::vector<std::string> &args = {"merid-velmora"})
{
    fixture::LevelData level = fixture::RowOfRooms(rooms, std::move(joints));
    if (edit != nullptr)
        edit(level);
    fixture::LoadVelmoraLevel(MoverArchive(level), 1, 1, args);
    P_InitThinkers();
    P_ClearActiveCeilings();
    P_ClearActivePlats();
    level_time = 0;
    M_ClearRandom();
    sound_calls.clear();
    crush_calls.clear();
    tics_run = 0;
    sound_start_observer = [](void *origin, int32_t sound) { sound_calls.push_back({tics_run, origin, sound}); };
    sound_stop_observer = [](void *origin) { sound_calls.push_back({tics_run, origin, -1}); };
    damage_watch = [](MapObject *target, MapObject *, MapObject *, int32_t damage) {
        crush_calls.push_back({tics_run, target, damage});
    };
}

// One play tic's thinkers and clock, in the play tic's order: a thinker
// marked for removal is freed, every other one with a function runs.
inline void Tic()
{
    ++gametic;
    ++tics_run;
    fixture::RunThinkersOnce();
    ++level_time;
}

inline void Tics(int n)
{
    for (int i = 0; i < n; ++i)
        Tic();
}

// Runs tics until the sector has no mover (at most limit); the tic it
// finished on, or -1.
inline int32_t TicsUntilFree(Sector *sector, int limit = 5000)
{
    for (int i = 0; i < limit; ++i)
    {
        Tic();
        if (sector->special_data == nullptr)
            return tics_run;
    }
    return -1;
}

// The sounds started at the origin, in order (stops left out).
inline std::vector<int32_t> SoundsAt(const void *origin)
{
    std::vector<int32_t> out;
    for (const SoundCall &c : sound_calls)
        if (c.origin == origin && c.sound >= 0)
            out.push_back(c.sound);
    return out;
}

// Room i's bottom wall (its front side faces room i) with the tag, as the
// line that starts the movers.
inline Line *Trigger(int16_t tag, size_t room = 0)
{
    const size_t joints = size_t(numsectors) - 1;
    Line *line = &lines[joints + 2 * room];
    line->tag = tag;
    return line;
}

// Leaves the stand-ins unwatched and the thing tables as they were after
// each test.
class MoverTest : public testing::Test
{
  protected:
    void SetUp() override { world_ = std::make_unique<fixture::WorldGuard>(); }
    void TearDown() override
    {
        sound_start_observer = nullptr;
        sound_stop_observer = nullptr;
        damage_watch = nullptr;
        world_.reset();
    }

  private:
    std::unique_ptr<fixture::WorldGuard> world_;
};

}  // namespace vmovers
