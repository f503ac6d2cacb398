// The combat tests' world: the two rooms with the player at (16, 112) just
// east of the west wall, the optional features off, and helpers that arm the
// player, run scripted tic commands and count things and recorded calls.
#pragma once
#include <string>

#include "config/system_variables.h"
#include "karn/flow/game_main.h"
#include "karn/play/aiming.h"
#include "karn/play/motion_fixture.h"
#include "karn/play/pickups.h"
#include "karn/play/player_think.h"
#include "karn/play/weapons.h"
#include "engine/play/play_maths.h"
#include "engine/render/textures.h"
#include "karn/play/monster_ai.h"
#include "karn/flow/messages.h"
#include "karn/flow/game_responder.h"
#include "support/recorded_calls.h"

namespace combat {

inline Player &P()
{
    return players[0];
}

inline MapObject *Body()
{
    return players[0].mo;
}

// Loads the rooms and puts the player in a fresh single-player state.
inline void Load(const fixture::LevelData &level = motion::Rooms())
{
    // A reborn player gets the full start: health, pistol and bullets.
    players[0].player_state = PST_REBORN;
    motion::LoadRooms(level);
    system_variables.compat_vertical_aiming = 0;
    system_variables.vis_colored_blood = 0;
    system_variables.phys_breathing = 0;
    system_variables.phys_weapon_alignment = 0;
    system_variables.vid_fov = 90;
    system_variables.msg_show = 1;
    message_lock = 0;
    display_player = 0;
    console_player = 0;
    spectating = 0;
}

// Makes the weapon ready, its sprite raised and in the ready state, with no
// buttons held; attack_down as given.
inline void Arm(int32_t weapon, int32_t attack_down = 0)
{
    Player &p = P();
    p.weapon_owned[weapon] = 1;
    p.ready_weapon = weapon;
    p.pending_weapon = WP_NOCHANGE;
    p.command = {};
    p.refire = 0;
    p.psprites[PS_WEAPON].y = WEAPONTOP;
    P_SetPlayerSprite(&p, PS_FLASH, S_NONE);
    P_SetPlayerSprite(&p, PS_WEAPON, weapon_info[weapon].ready_state);
    p.attack_down = attack_down;
}

// One play tic per character: 'x' holds fire, 'u' holds use, '.' nothing.
inline void RunScript(const std::string &script)
{
    for (char c : script)
    {
        players[0].command = {};
        players[0].command.buttons = c == 'x' ? BT_ATTACK : c == 'u' ? BT_USE : 0;
        P_RunTic();
    }
}

inline std::string Calls()
{
    return recorded_calls;
}

inline int32_t CountCalls(const std::string &text)
{
    const std::string calls = recorded_calls;
    int32_t n = 0;
    for (size_t at = calls.find(text); at != std::string::npos; at = calls.find(text, at + 1))
        ++n;
    return n;
}

// Moves a thing, keeping its sector and blockmap links right.
inline void Place(MapObject *mo, int32_t x, int32_t y)
{
    P_UnlinkThing(mo);
    mo->x = x * FRACUNIT;
    mo->y = y * FRACUNIT;
    P_LinkThing(mo);
}

inline int32_t CountThings(int32_t type)
{
    return motion::CountThings(type);
}

inline MapObject *FindThing(int32_t type)
{
    for (Thinker *th = thinker_ring.next; th != &thinker_ring; th = th->next)
        if (th->function == P_MobjThinker && reinterpret_cast<MapObject *>(th)->type == type)
            return reinterpret_cast<MapObject *>(th);
    return nullptr;
}

inline int32_t StateOf(const MapObject *mo)
{
    return mo->state != nullptr ? static_cast<int32_t>(mo->state - states) : 0;
}

inline int32_t WeaponState()
{
    const MobjState *s = players[0].psprites[PS_WEAPON].state;
    return s != nullptr ? static_cast<int32_t>(s - states) : 0;
}

}  // namespace combat
