// Monsters of the second game on fixture levels: the player records, the
// level values and the stand-ins' watch points that monster tests touch,
// saved and put back; random draws scripted one by one; wide rooms; the
// missiles in the world.
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "engine/play/random.h"
#include "velmora/flow/sound_control.h"  // the sound observers
#include "velmora/play/mobj_fixture.h"
#include "velmora/play/monster_core.h"
#include "velmora/play/play_services.h"
#include "velmora/play/player.h"
#include "velmora/play/spawning.h"
#include "velmora/play/standin_hooks.h"


namespace fixture {

// The map objects of missile types (their row has MISSILE, so this also
// finds those that exploded where they started), in thinker order.
inline std::vector<MapObject *> Missiles()
{
    std::vector<MapObject *> out;
    for (MapObject *mo : MapObjects())
        if (mo->state != nullptr && (mobjinfo[mo->type].flags & MF_MISSILE))
            out.push_back(mo);
    return out;
}

// Whether the missile exploded (its spawn check failed, or it hit since).
inline bool Exploded(const MapObject *missile)
{
    return !(missile->flags & MF_MISSILE);
}

// Rooms `width` units wide (128 deep) from x = 0 eastward.
inline void LoadWideRooms(const std::vector<Room> &rooms, int16_t width, const std::vector<Joint> &joints = {})
{
    LevelData level = RowOfRooms(rooms, joints, width);
    LoadVelmoraLevel(VelmoraWithLevel("E1M1", level));
    P_InitThinkers();
    M_ClearRandom();
    level_time = 0;
}

// A monster type on the fixture row: radius 16, height 56, speed 8, 100 hit
// points; its look, walk, close, far, pain and death rows are rows of its
// own that last forever and run nothing, so a test sees which one it entered.
constexpr int32_t kMonsterType = kFixtureType;
constexpr int32_t kSpawnRow = 1190, kSeeRow = 1191, kMeleeRow = 1192, kMissileRow = 1193, kPainRow = 1194,
                  kDeathRow = 1195;
inline void WriteMonsterType(int32_t type = kMonsterType)
{
    for (int32_t row = kSpawnRow; row <= kDeathRow; ++row)
        states[row] = MobjState{3, row - kSpawnRow, -1, nullptr, row, 0, 0};
    MobjInfo info{};
    info.editor_number = -1;
    info.spawn_state = kSpawnRow;
    info.see_state = kSeeRow;
    info.melee_state = kMeleeRow;
    info.missile_state = kMissileRow;
    info.pain_state = kPainRow;
    info.death_state = kDeathRow;
    info.spawn_health = 100;
    info.speed = 8;
    info.radius = 16 * U;
    info.height = 56 * U;
    info.see_sound = 22;
    info.attack_sound = 23;
    info.pain_sound = 27;
    info.death_sound = 25;
    info.active_sound = 26;
    info.flags = int32_t(MF_SOLID | MF_SHOOTABLE | MF_COUNTKILL);
    mobjinfo[type] = info;
}

// The world guard, plus what monsters read and write beyond the tables.
class MonsterWorld
{
public:
    MonsterWorld()
    {
        current_ = this;
        memcpy(saved_players_, players, sizeof(players));
        memcpy(saved_in_game_, player_in_game, sizeof(player_in_game));
        memset(players, 0, sizeof(players));
        memset(player_in_game, 0, sizeof(player_in_game));
        // Alive, or every monster would look for other monsters instead.
        players[0].health = 100;
        saved_net_ = net_game;
        saved_episode_ = game_episode;
        saved_map_ = game_map;
        saved_kills_ = killed_monsters;
        saved_addon_ = addon_data_set;
        saved_freeze_ = freeze_mode;
        net_game = 0;
        freeze_mode = 0;
        killed_monsters = 0;
        body_queue_count = 0;
        memset(body_queue, 0, sizeof(body_queue));
        noise_maker = nullptr;
        // A test may point the spot list at spots of its own.
        saved_spots_ = boss_spots;
        saved_spot_count_ = boss_spot_count;
        boss_spot_count = 0;
        ambient_thing_sound_observer = [](void *s, int32_t sound) { current_->ambient.push_back({s, sound}); };
        table_.fill(0);
        random_table = table_.data();
        WriteFixtureType(kSecondType);
        WriteMonsterType();
    }
    ~MonsterWorld()
    {
        memcpy(players, saved_players_, sizeof(players));
        memcpy(player_in_game, saved_in_game_, sizeof(player_in_game));
        net_game = saved_net_;
        game_episode = saved_episode_;
        game_map = saved_map_;
        killed_monsters = saved_kills_;
        addon_data_set = saved_addon_;
        freeze_mode = saved_freeze_;
        body_queue_count = 0;
        memset(body_queue, 0, sizeof(body_queue));
        noise_maker = nullptr;
        boss_spots = saved_spots_;
        boss_spot_count = saved_spot_count_;
        ambient_thing_sound_observer = nullptr;
        current_ = nullptr;
    }
    MonsterWorld(const MonsterWorld &) = delete;
    MonsterWorld &operator=(const MonsterWorld &) = delete;

    // The next play draws give these values in turn; later draws give 0.
    void Draws(std::initializer_list<int> values)
    {
        table_.fill(0);
        int32_t i = play_random_index;
        for (int v : values)
            table_[size_t(++i & 0xFF)] = uint8_t(v);
        random_table = table_.data();
        first_index_ = play_random_index;
    }
    // Every draw gives this value.
    void AllDraws(int value)
    {
        table_.fill(uint8_t(value));
        random_table = table_.data();
        first_index_ = play_random_index;
    }
    // Play draws made since the last Draws or AllDraws.
    int32_t DrawsMade() const { return (play_random_index - first_index_) & 0xFF; }

    std::vector<SoundCall> ambient;
    CallRecorder calls;

private:
    static inline MonsterWorld *current_ = nullptr;
    WorldGuard guard_;
    std::array<uint8_t, 256> table_{};
    int32_t first_index_ = 0;
    Player saved_players_[MAXPLAYERS];
    int32_t saved_in_game_[MAXPLAYERS];
    SpotXYAngle *saved_spots_;
    int32_t saved_spot_count_;
    int32_t saved_net_, saved_episode_, saved_map_, saved_kills_, saved_addon_, saved_freeze_;
};

// A player's body in slot n, in the game.
inline MapObject *SpawnPlayerBody(int n, fixed_t x, fixed_t y)
{
    MapObject *body = P_SpawnMobj(x, y, ONFLOORZ, kSecondType, false);
    body->flags |= MF_SHOOTABLE | MF_SOLID;
    body->player = &players[n];
    players[n].object = body;
    players[n].health = 100;
    player_in_game[n] = 1;
    return body;
}

// An action run on a map object as a state entered would run it.
using Action = void (*)(MapObject *, Player *, PlayerSprite *);
inline void RunAction(Action action, MapObject *actor)
{
    action(actor, nullptr, nullptr);
}

// A monster of that type at (x, y), its row written as the fixture's
// monster (alert sound 22, attack 23, death 25, action 26, pain 27).
inline MapObject *SpawnMonster(int32_t type, fixed_t x = 100 * U, fixed_t y = 64 * U)
{
    WriteMonsterType(type);
    return P_SpawnMobj(x, y, ONFLOORZ, type, false);
}

// The live map objects of a type, in thinker order.
inline std::vector<MapObject *> OfType(int32_t type)
{
    std::vector<MapObject *> out;
    for (MapObject *mo : MapObjects())
        if (mo->type == type && mo->state != nullptr)
            out.push_back(mo);
    return out;
}

}  // namespace fixture
