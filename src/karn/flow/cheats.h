// The first game's typed cheats: the sequence records, their matching order
// and gates, and every effect with its message.
#pragma once
#include <cstdint>

#include "karn/play/player.h"

#include "engine/flow/cheat.h"

struct InputEvent;
struct Player;

enum CheatIndex : int32_t
{
    cheat_prefix,
    cheat_god,
    cheat_ammo_no_keys,
    cheat_ammo,
    cheat_keys,
    cheat_music,
    cheat_noclip,
    cheat_noclip_alt,
    cheat_power_first,  // six power-up rows, invulnerability .. light amplification
    cheat_power_hint = cheat_power_first + 6,
    cheat_chainsaw,
    cheat_position,
    cheat_reveal,
    cheat_find_monster,
    cheat_find_item,
    cheat_find_secret,
    cheat_kill_explode,
    cheat_kill_exact,
    cheat_freeze,
    cheat_notarget,
    cheat_buddha,
    cheat_warp,
    cheat_count,
};

// The sequences (a patch file's cheat section may replace the texts).
extern CheatSequence cheat_sequences[cheat_count];
// Puts every sequence back to its default text with no progress.
void ST_ResetCheats();
// Sets the default texts up once, before a patch file or a key first uses them.
void ST_PrepareCheats();


// Offered every event in a level after chat; true only when a level warp
// during demo playback took the event.
bool ST_HandleCheatEvent(const InputEvent *event);
void ST_GiveBackpack(Player *player);
// Kills every counted monster (and lost soul); returns how many.
int32_t ST_KillAllMonsters(bool explode);
