// Players of the second game on fixture levels: the four records, the game
// flow's values the player think reads and the think's own module state,
// saved and put back for each test; a body spawned for player 0 in a row of
// rooms, the random indexes at 0 after it; and a recorder of the stand-ins the think and the inventory call.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "config/system_variables.h"
#include "velmora/play/inventory.h"
#include "velmora/play/spawning.h"
#include "velmora/flow/game_ticker.h"
#include "velmora/play/mobj_fixture.h"
#include "velmora/play/player.h"
#include "velmora/play/standin_hooks.h"

namespace fixture {

// Everything the player think and the inventory read or write outside the
// map objects, as it was before the test.
class PlayerGuard
{
public:
    PlayerGuard()
    {
        memcpy(saved_players_, players, sizeof(players));
        memcpy(saved_in_game_, player_in_game, sizeof(player_in_game));
        memcpy(saved_save_name_, last_save_name, sizeof(last_save_name));
        saved_vars_ = system_variables;
        saved_ints_ = {console_player, deathmatch_mode, gametic, spectator_mode, inventory_cursor,
                       inventory_bar_pos, artifact_flash, game_action, demo_recording, demo_playback,
                       net_game, player_grounded, breathing_offset, breathing_rising, torch_flicker_target,
                       torch_flicker_step, deathmatch_start_count, flash_palette};
        saved_view_ = local_view_angle;
        saved_listener_ = spectator_listener;
        memcpy(saved_starts_, player_starts, sizeof(player_starts));
        memcpy(saved_dm_starts_, deathmatch_starts, sizeof(deathmatch_starts));
        memset(players, 0, sizeof(players));
        memset(player_in_game, 0, sizeof(player_in_game));
        memset(last_save_name, 0, sizeof(last_save_name));
        console_player = deathmatch_mode = gametic = spectator_mode = 0;
        inventory_cursor = inventory_bar_pos = artifact_flash = game_action = 0;
        demo_recording = demo_playback = net_game = 0;
        player_grounded = breathing_offset = breathing_rising = 0;
        torch_flicker_target = torch_flicker_step = deathmatch_start_count = 0;
        flash_palette = 0;
        local_view_angle = {};
        spectator_listener = {};
        system_variables.a11y_weapon_bob = 20;
        system_variables.a11y_move_bob = 20;
        system_variables.phys_breathing = 0;
        system_variables.gp_death_use_action = 0;
    }
    ~PlayerGuard()
    {
        memcpy(players, saved_players_, sizeof(players));
        memcpy(player_in_game, saved_in_game_, sizeof(player_in_game));
        memcpy(last_save_name, saved_save_name_, sizeof(last_save_name));
        system_variables = saved_vars_;
        int32_t *targets[] = {&console_player, &deathmatch_mode, &gametic, &spectator_mode, &inventory_cursor,
                              &inventory_bar_pos, &artifact_flash, &game_action, &demo_recording, &demo_playback,
                              &net_game, &player_grounded, &breathing_offset, &breathing_rising,
                              &torch_flicker_target, &torch_flicker_step, &deathmatch_start_count,
                              &flash_palette};
        for (size_t i = 0; i < saved_ints_.size(); ++i)
            *targets[i] = saved_ints_[i];
        local_view_angle = saved_view_;
        spectator_listener = saved_listener_;
        memcpy(player_starts, saved_starts_, sizeof(player_starts));
        memcpy(deathmatch_starts, saved_dm_starts_, sizeof(deathmatch_starts));
    }
    PlayerGuard(const PlayerGuard &) = delete;
    PlayerGuard &operator=(const PlayerGuard &) = delete;

private:
    Player saved_players_[MAXPLAYERS];
    int32_t saved_in_game_[MAXPLAYERS];
    char saved_save_name_[sizeof(last_save_name)];
    decltype(system_variables) saved_vars_;
    std::vector<int32_t> saved_ints_;
    LocalViewAngle saved_view_;
    SpectatorListener saved_listener_;
    MapThing saved_starts_[4];
    MapThing saved_dm_starts_[MAX_DEATHMATCH_STARTS];
};

// A parked body gets out of the way, as the parking action does, so that a
// body spawned in its place fits.
inline void ParkForTest(MapObject *actor, Player *, PlayerSprite *)
{
    actor->flags &= ~(MF_SOLID | MF_SHOOTABLE);
    actor->player = nullptr;
}

// The world, the player records and a recorder of the stand-ins, for one
// test: rooms loaded, player 0 in the game with a body of the given type
// standing at (x, y) facing east, 100 health, the staff and wand owned.
class PlayerWorld
{
public:
    explicit PlayerWorld(const std::vector<Room> &rooms = {Room{}, Room{}}, fixed_t x = 64 * FRACUNIT,
                         fixed_t y = 64 * FRACUNIT, int32_t type = MT_PLAYER)
    {
        LoadRooms(rooms);
        // The actions of the rows the think enters are other modules'; here
        // they do nothing, so that only the think draws random numbers.
        states[S_CHICKEN_PLAYER_PAIN1].action = nullptr;
        states[S_PARKED_OBJECT].action = ParkForTest;
        current_ = this;
        player = &players[0];
        player_in_game[0] = 1;
        // The sounds are heard from this body, never from another test's.
        console_player = display_player = 0;
        body = SpawnBody(x, y, type);
        // Every random index starts the test at 0, after the body's spawn.
        M_ClearRandom();
    }
    ~PlayerWorld()
    {
        current_ = nullptr;
    }
    PlayerWorld(const PlayerWorld &) = delete;
    PlayerWorld &operator=(const PlayerWorld &) = delete;

    MapObject *SpawnBody(fixed_t x, fixed_t y, int32_t type)
    {
        MapObject *mo = P_SpawnMobj(x, y, ONFLOORZ, type, false);
        mo->player = player;
        mo->angle = 0;
        player->object = mo;
        player->state = PST_LIVE;
        player->health = 100;
        player->view_height = VIEWHEIGHT;
        player->view_z = mo->z + VIEWHEIGHT;
        player->ready_weapon = wp_goldwand;
        player->pending_weapon = wp_nochange;
        player->weapon_owned[wp_staff] = 1;
        player->weapon_owned[wp_goldwand] = 1;
        return mo;
    }


    WorldGuard world;
    PlayerGuard records;
    CallRecorder calls;
    Player *player = nullptr;
    MapObject *body = nullptr;

private:
    static inline PlayerWorld *current_ = nullptr;
};

}  // namespace fixture
