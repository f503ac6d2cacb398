// A scripted game of the second game for the saved-game tests: a row of six
// rooms with golems, a vial, a brazier and the player, its level loaded
// through the level start, and a script of tic commands and line actions
// that moves the player, fires at the golems, and starts a glow, a strobe,
// a flash, a lift, a crusher, a door and a floor. Each tic runs the player
// think, then the thinkers, as the play tic does.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "display/window.h"
#include "engine/play/lights.h"
#include "engine/play/random.h"
#include "engine/render/view_setup.h"
#include "net/tic_loop.h"
#include "support/run_program.h"
#include "velmora/flow/save_game.h"
#include "velmora/menus/file_slots.h"
#include "velmora/menus/menu_engine.h"
#include "velmora/play/ceilings.h"
#include "velmora/play/doors.h"
#include "velmora/play/floors.h"
#include "velmora/play/key_frames.h"
#include "velmora/play/level_fixture.h"
#include "velmora/play/mobj_fixture.h"
#include "velmora/play/mover_fixture.h"
#include "velmora/play/platforms.h"
#include "velmora/play/play_services.h"
#include "velmora/flow/main_loop.h"
#include "velmora/play/player.h"
#include "velmora/play/save_stream.h"
#include "velmora/play/spawn_fixture.h"
#include "velmora/play/world_digest.h"
#include "velmora/render/automap.h"


namespace vsaves {

constexpr fixed_t U = FRACUNIT;

// The automap closed, following, at the origin, at scale 1.0, without
// turn, grid or marks.
inline void ResetAutomap()
{
    automap_active = 0;
    automap_follow = 1;
    automap.m_x = automap.m_y = 0;
    automap.scale_mtof = 0x10000;
    automap.rotation_angle = 0;
    automap_grid = 0;
    automap.mark_count = 0;
}

// The automap's marks, x and y of each in turn.
inline void SetAutomapMarks(const std::vector<int64_t> &xy)
{
    for (size_t i = 0; i + 1 < xy.size(); i += 2)
    {
        if (automap.mark_count == automap.mark_capacity)
        {
            automap.mark_capacity = automap.mark_capacity == 0 ? 16 : 2 * automap.mark_capacity;
            automap.marks = static_cast<AutomapMark *>(
                realloc(automap.marks, size_t(automap.mark_capacity) * sizeof(AutomapMark)));
        }
        automap.marks[automap.mark_count++] = {xy[i], xy[i + 1]};
    }
}

// The rooms' tags: the line actions of the script find their sectors by them.
constexpr int32_t kGolemType = 102;  // placed by editor number 68
constexpr int16_t kDoorTag = 11, kLiftTag = 12, kCrusherTag = 13, kFloorTag = 14;

inline fixture::WadBuilder ScriptArchive()
{
    fixture::LevelData level = fixture::RowOfRooms({fixture::Room{0, 128},
                                                    fixture::Room{0, 128, "FLOOR1", 0, kDoorTag},
                                                    fixture::Room{0, 128, "FLOOR1", 0, kLiftTag},
                                                    fixture::Room{0, 160, "FLOOR1", 0, kCrusherTag},
                                                    fixture::Room{0, 128, "FLOOR1", 0, kFloorTag},
                                                    fixture::Room{0, 128}},
                                                   {}, 256);
    for (int16_t i = 0; i < 6; ++i)
        level.things.push_back({int16_t(300 + 240 * i), int16_t(40 + 30 * (i % 4)), int16_t(45 * i), 68, 7});
    level.things.push_back({200, 100, 0, 81, 7});  // a bobbing vial
    level.things.push_back({900, 40, 0, 76, 7});   // a brazier
    return fixture::VelmoraWithLevel("E1M1", level);
}

// Everything a saved-game test changes, put back after it; saves go to a
// folder of the test's own.
class SaveTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        world_ = std::make_unique<fixture::WorldGuard>();
        flow_ = std::make_unique<fixture::FlowGuard>();
        dir_ = std::make_unique<fixture::TempDir>();
        folder_ = dir_->path() + "/";
        saved_dir_ = save_dir;
        save_dir = folder_.data();
        saved_state_ = game_state;
        saved_wipe_ = wipe_game_state;
        saved_total_ = total_level_time;
        saved_options_[0] = fast_option;
        saved_options_[1] = respawn_monsters;
        saved_message_lock_ = message_lock;
        // The view fills the frame, whatever size earlier tests left: a
        // restore has no border to fill.
        saved_view_width_ = scaled_view_width;
        scaled_view_width = ScreenWidth;
        quiet_load = 1;
        ResetAutomap();
        save_picture_requested = 0;
        save_picture_valid = 0;
        memset(save_description, 0, sizeof(save_description));
        memset(last_save_name, 0, sizeof(last_save_name));
        load_anyway = 0;
        save_slot = 0;
        save_page = 0;
    }
    void TearDown() override
    {
        save_dir = saved_dir_;
        game_state = saved_state_;
        wipe_game_state = saved_wipe_;
        total_level_time = saved_total_;
        fast_option = saved_options_[0];
        respawn_monsters = saved_options_[1];
        message_lock = saved_message_lock_;
        scaled_view_width = saved_view_width_;
        ResetAutomap();
        menu_message_active = 0;
        menu_message_kind = 0;
        required_file = {};
        memset(last_save_name, 0, sizeof(last_save_name));
        save_page = 0;
        flow_.reset();
        world_.reset();
    }
    std::string folder_;

  private:
    std::unique_ptr<fixture::WorldGuard> world_;
    std::unique_ptr<fixture::FlowGuard> flow_;
    std::unique_ptr<fixture::TempDir> dir_;
    char *saved_dir_ = nullptr;
    int32_t saved_state_ = 0, saved_wipe_ = 0, saved_total_ = 0, saved_options_[2] = {}, saved_message_lock_ = 0;
    int32_t saved_view_width_ = 0;
};

// One player, a fixed cosmetic seed, and the level of the archive started
// as a new game.
inline void StartScriptGame(const fixture::WadBuilder &wad = ScriptArchive())
{
    for (int i = 0; i < MAXPLAYERS; ++i)
    {
        players[i] = Player{};
        player_in_game[i] = i == 0;
    }
    console_player = 0;
    effect_seed = 1;
    // Golems strong enough to fight on past tic 6,000.
    mobjinfo[kGolemType].spawn_health = 4000;
    fixture::AddVelmoraArchive(wad);
    G_StartNewGame(2, 1, 1);
    level_time = 0;
}

// The first line of the tagged sector, as the line that starts its mover.
inline Line *TaggedLine(int16_t tag)
{
    for (int32_t i = 0; i < numlines; ++i)
        if (lines[i].back_sector != nullptr && lines[i].back_sector->tag == tag)
        {
            lines[i].tag = tag;
            return &lines[i];
        }
    return nullptr;
}

// Tic number tic of the script.
inline void ScriptTic(int tic)
{
    Player *p = &players[console_player];
    if (tic == 1)
    {
        P_SpawnGlowingLight(&sectors[1]);
        P_SpawnStrobeFlash(&sectors[2], 35, 0);
        P_SpawnLightFlash(&sectors[3]);
        SetAutomapMarks({10 * U, 20 * U, -30 * U, 40 * U});
    }
    if (tic == 100)
        EV_StartPlatform(TaggedLine(kLiftTag), PLAT_PERPETUAL_RAISE, 0);
    if (tic == 200)
        EV_StartCeiling(TaggedLine(kCrusherTag), CEILING_CRUSH_AND_RAISE);
    if (tic % 400 == 300)
        EV_StartDoor(TaggedLine(kDoorTag), DOOR_NORMAL, VDOORSPEED);
    if (tic % 1000 == 600)
        EV_StartFloor(TaggedLine(kFloorTag), tic % 2000 == 600 ? FLOOR_RAISE_24 : FLOOR_LOWER_TO_LOWEST);
    // The golems and the crusher would end the game long before tic 6,000.
    p->cheats |= CF_GODMODE;
    p->command = TicCommand{};
    p->command.forward_move = int8_t((tic / 150) % 2 ? 25 : -25);
    p->command.side_move = int8_t((tic / 90) % 3 == 0 ? 20 : 0);
    p->command.angle_turn = int16_t(((tic / 70) % 3 - 1) * 256);
    p->command.buttons = uint8_t((tic % 40) < 20 ? BT_ATTACK : 0);
    if (tic % 500 == 250)
        p->command.buttons |= BT_USE;
    for (int32_t &a : p->ammo)
        if (a < 20)
            a = 50;
    for (int i = 0; i < MAXPLAYERS; ++i)
        if (player_in_game[i])
            P_PlayerThink(&players[i]);
    vmovers::Tic();
}

inline void RunScript(int from, int to)
{
    for (int tic = from; tic < to; ++tic)
        ScriptTic(tic);
}

inline std::vector<uint8_t> ReadBytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string &path, const std::vector<uint8_t> &bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
}

// What the load leaves in the random streams, which no saved game carries
// (the level start resets and draws them): a run without save and load that
// should come out as the one with them takes the same values at that tic.
// What a load or restore leaves that no save holds: the random indexes and
// the sound control's emptied channels (whose sounds decide the sound
// index's later draws). A run to compare with takes them over.
struct RandomStreams
{
    int32_t play, cosmetic, sound;
    uint32_t seed;
    static RandomStreams Now()
    {
        return {play_random_index, cosmetic_random_index, sound_random_index, effect_seed};
    }
    bool operator==(const RandomStreams &) const = default;
    void Apply() const
    {
        play_random_index = play;
        cosmetic_random_index = cosmetic;
        sound_random_index = sound;
        effect_seed = seed;
        S_ClearChannels();
    }
};

// The whole running game as a key frame holds it: two worlds with the same
// bytes play on alike (a load puts the specials after the map objects, so
// the digest of the thinker order cannot compare a world with its reload).
inline std::vector<uint8_t> Snapshot()
{
    KeyFrame *frame = G_TakeKeyFrame();
    if (frame == nullptr)
        return {};
    const auto *data = static_cast<const uint8_t *>(frame->data);
    std::vector<uint8_t> bytes(data, data + frame->size);
    G_FreeKeyFrame(frame);
    return bytes;
}

}  // namespace vsaves
