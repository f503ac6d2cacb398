// What the second game's ticker tests share: a guard that puts back the
// ticker's and the flow's values, the stand-ins' watch points, and a tic
// of G_RunTic with the players' own commands.
#pragma once
#include <gtest/gtest.h>

#include <cstring>

#include "config/system_variables.h"
#include "display/colour_tables.h"
#include "game_data/game_data_search.h"
#include "net/tic_loop.h"
#include "velmora/flow/demos.h"
#include "velmora/flow/sound_control.h"
#include "velmora/flow/game_ticker.h"
#include "velmora/flow/rewind.h"
#include "velmora/flow/ticker_services.h"
#include "support/room_row.h"
#include "velmora/play/level_fixture.h"
#include "velmora/play/level_setup.h"
#include "velmora/play/mobj_fixture.h"
#include "velmora/play/spawn_fixture.h"


namespace fixture {

class TickerGuard
{
public:
    TickerGuard()
        : sv_(system_variables), state_(game_state), time_(level_time), total_(total_level_time),
          secret_(secret_exit), lock_(message_lock), tic_count_(play_tic_count), gametic_(gametic),
          display_(display_player), spectator_(spectator_mode), freeze_(freeze_mode), mode_(game_mode)
    {
        Clear();
    }
    ~TickerGuard()
    {
        Clear();
        system_variables = sv_;
        game_state = state_;
        level_time = time_;
        total_level_time = total_;
        secret_exit = secret_;
        message_lock = lock_;
        play_tic_count = tic_count_;
        gametic = gametic_;
        display_player = display_;
        spectator_mode = spectator_;
        freeze_mode = freeze_;
        game_mode = mode_;
    }
    TickerGuard(const TickerGuard &) = delete;
    TickerGuard &operator=(const TickerGuard &) = delete;

private:
    static void Clear()
    {
        G_ResetTicker();
        RW_FreeAllFrames();
        free(rewind_state.ring);
        memset(&rewind_state, 0, sizeof(rewind_state));
        rewind_take_frame = G_TakeKeyFrame;
        rewind_restore_frame = G_RestoreKeyFrame;
        save_picture_requested = 0;
        save_picture_valid = 0;
        save_description[0] = '\0';
        save_slot = 0;
        menu_message_active = 0;
        inventory_bar_open = 0;
        inventory_time = 0;
        memset(game_key_down, 0, sizeof(game_key_down));
    }

    FlowGuard flow_;
    SystemVariables sv_;
    int32_t state_, time_, total_, secret_, lock_, tic_count_, gametic_, display_, spectator_, freeze_, mode_;
};

// Player 1 alone, with a fresh record.
inline void OnlyPlayerOne()
{
    for (int32_t i = 0; i < MAXPLAYERS; ++i)
    {
        players[i] = Player{};
        player_in_game[i] = i == 0;
    }
    console_player = 0;
    display_player = 0;
}

// Three rooms with player 1's start in the first, and golems (type 68 of
// the map) that look, chase and fight; loaded through the level start as
// E1M1 from a fresh player and one random and cosmetic seed.
inline void LoadTickerLevel()
{
    LevelData level = RowOfRooms({Room{0, 128}, Room{8, 120}, Room{0, 128}}, {}, 256);
    for (int16_t i = 0; i < 6; ++i)
        level.things.push_back({int16_t(300 + 60 * i), int16_t(32 + 16 * (i % 4)), int16_t(45 * i), 68, 7});
    static const WadBuilder *wad = new WadBuilder(VelmoraWithLevel("E1M1", level));
    OnlyPlayerOne();
    players[0].state = PST_REBORN;  // a fresh body with full health
    game_episode = 1;
    game_map = 1;
    quiet_load = 1;
    effect_seed = 1;
    M_ClearRandom();
    AddVelmoraArchive(*wad);
    testing::internal::CaptureStdout();
    P_SetupLevel();
    testing::internal::GetCapturedStdout();
}

// The menu fonts and the intermission's and finale's pictures in the lump
// directory (added when missing), for the screens' starts.
inline void AddScreenLumps()
{
    if (W_CheckNumForName("FONTB_S") >= 0 && W_CheckNumForName("IN_YAH") >= 0)
        return;
    EnsureZone();
    static TempDir *dir = new TempDir();
    static int serial = 0;
    WadBuilder b(false);
    AddVelmoraMenuFonts(b);
    AddVelmoraScreenPictures(b);
    const std::string path = b.WriteTo(dir->File("vscreens" + std::to_string(serial++) + ".wad"));
    if (W_AddArchive(path.c_str()) == nullptr)
        throw std::runtime_error("cannot add " + path);
    W_BuildHashTable();
}

// One game tic with every player's own command and in-game flag.
inline void RunTicAsIs()
{
    TicCommand commands[MAXPLAYERS];
    int32_t in_game[MAXPLAYERS];
    for (int32_t i = 0; i < MAXPLAYERS; ++i)
    {
        commands[i] = players[i].command;
        in_game[i] = player_in_game[i];
    }
    G_RunTic(commands, in_game);
    ++gametic;
}

}  // namespace fixture
