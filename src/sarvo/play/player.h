// The third game's player record (eight, one per player slot) and the
// per-tic think of a player: movement, looking, flight and jumps from the
// tic command, the view height and bob, death and rebirth, the sector
// specials and terrain under the player, the powers and the pig.
// Kept apart from the second game's record: 33 inventory slots, four armour values, mana,
// four class weapons, poison and the jump, so the records stay apart.
#pragma once
#include <cstdint>

#include "core/fixed_math.h"
#include "engine/play/player_basics.h"
#include "sarvo/play/tic_command.h"

struct MapObject;

constexpr int32_t MAXPLAYERS_SARVO = 8;

// Player states.
constexpr int32_t PST_LIVE = 0;
constexpr int32_t PST_DEAD = 1;
constexpr int32_t PST_REBORN = 2;

// Player classes; the pig is the morphed form of any class.
constexpr int32_t PCLASS_FIGHTER = 0;
constexpr int32_t PCLASS_CLERIC = 1;
constexpr int32_t PCLASS_MAGE = 2;
constexpr int32_t PCLASS_PIG = 3;

// Powers: tic counters by index.
constexpr int32_t pw_invulnerability = 1;
constexpr int32_t pw_allmap = 2;
constexpr int32_t pw_infrared = 3;  // the torch
constexpr int32_t pw_flight = 4;
constexpr int32_t pw_shield = 5;
constexpr int32_t pw_health2 = 6;
constexpr int32_t pw_speed = 7;
constexpr int32_t pw_minotaur = 8;  // the dark servant
constexpr int32_t NUMPOWERS = 9;

// The artifacts the player's own code uses.
constexpr int32_t arti_fly = 8;  // the wings
constexpr int32_t NUMINVENTORYSLOTS = 33;

constexpr int32_t NUMWEAPONS = 4;
constexpr int32_t WP_NOCHANGE = 5;
constexpr int ps_weapon = 0;
constexpr int ps_flash = 1;

struct InventorySlot
{
    int32_t type;
    int32_t count;
};

struct Player
{
    MapObject *mo;
    int32_t player_state;  // PST_...
    TicCommand cmd;
    int32_t player_class;  // PCLASS_...
    fixed_t view_z;
    fixed_t view_height;  // eye above the body's z, 48 units standing
    fixed_t view_height_delta;
    fixed_t bob;
    fixed_t weapon_bob;  // not saved
    int32_t fly_height;  // whole units a tic, halved each tic
    int32_t look_dir;    // -110 to 90
    int32_t old_look_dir;
    int32_t fine_look;  // eighths, -880 to 720
    int32_t old_fine_look;
    int32_t centering;  // the view is returning to level
    int32_t health;
    fixed_t armor_points[4];
    InventorySlot inventory[NUMINVENTORYSLOTS];
    int32_t ready_artifact;
    int32_t artifact_count;
    int32_t inventory_slot_num;
    int32_t powers[NUMPOWERS];
    int32_t keys;    // bit set
    int32_t pieces;  // bit set of weapon pieces
    int32_t frags[MAXPLAYERS_SARVO];
    int32_t ready_weapon;
    int32_t pending_weapon;  // WP_NOCHANGE none
    int32_t weapon_owned[NUMWEAPONS];
    int32_t mana[2];  // blue, green
    int32_t attack_down;
    int32_t use_down;
    int32_t cheats;  // CF_... of engine/play/player_basics.h
    int32_t refire;
    int32_t kill_count;
    int32_t item_count;
    int32_t secret_count;
    char message[80];
    int32_t message_tics;
    int32_t message_extra;  // cleared with each new message
    int16_t ultimate_message;
    int16_t yellow_message;
    int32_t cheat_hold_tics;  // the game flow's cheat key hold-off
    const char *target_name;
    int32_t target_health;
    int32_t target_spawn_health;
    int32_t target_tics;
    int32_t damage_count;
    int32_t bonus_count;
    int32_t poison_count;
    int32_t holy_flash;     // 127 when fired, down by 12 a tic
    int32_t scourge_flash;  // likewise
    MapObject *poisoner;
    MapObject *attacker;
    int32_t extra_light;
    int32_t fixed_colormap;  // 0 normal, 1 to 7 torch levels
    int32_t colormap;
    PlayerSprite psprites[2];
    int32_t morph_tics;  // tics left as a pig
    int32_t jump_tics;   // tics before the next jump
    int32_t world_timer;
    fixed_t old_view_z;
    fixed_t bob_copy;
};
extern Player players[MAXPLAYERS_SARVO];

// The standing eye height, the bob's ceiling, the dead eye height.
constexpr fixed_t VIEWHEIGHT_SARVO = 48 * FRACUNIT;
constexpr fixed_t MAXBOB_SARVO = 16 * FRACUNIT;
constexpr fixed_t DEADVIEWHEIGHT_SARVO = 6 * FRACUNIT;
// Upward speed of a jump (a pig's), the tics between jumps.
constexpr fixed_t JUMP_SPEED = 9 * FRACUNIT;
constexpr fixed_t PIG_JUMP_SPEED = 6 * FRACUNIT;
constexpr int32_t JUMP_WAIT_TICS = 18;
constexpr fixed_t USERANGE_SARVO = 64 * FRACUNIT;
// A pig that found no room to turn back tries again after this many tics.
constexpr int32_t MORPH_RETRY_TICS = 70;

// The body's standing and running states by class (fighter, cleric, mage,
// pig); each run lasts four states.
extern const int32_t player_stand_states[4];
extern const int32_t player_run_states[4];

// Shared by all players and set by each think before it is read: the body
// stood on its floor or on a thing at the last movement or death think.
extern int32_t player_on_ground;
// The breathing offset of the view height (-1408 to 1408) and its
// direction (1 rising).
extern int32_t breathing_offset;
extern int32_t breathing_rising;
// The console player's torch flicker: the level it heads for (0 none) and
// its step (-1, 0 or 1).
extern int32_t torch_target;
extern int32_t torch_step;

void P_PlayerThink(Player *player);
void P_ApplyPlayerMovement(Player *player);
void P_ThrustPlayer(Player *player, uint32_t angle, fixed_t move);
void P_CalcViewHeight(Player *player);
void P_DeadPlayerThink(Player *player);
// 1 when the pig turned back into its class, 0 when there was no room.
int32_t P_UndoPlayerMorph(Player *player);
// The slot of the record, 0 when it is none of the eight.
int32_t P_PlayerSlot(const Player *player);
void P_PlayerInSpecialSector(Player *player);
// The message rules of every player: an ordinary message only when the
// player's message is not locked and messages are shown; a priority
// (ultimate) message always, and it locks out ordinary ones while shown.
void P_SetMessage(Player *player, const char *text, bool ultimate);
// A script's message: 140 tics, ordinary messages do not replace it.
void P_SetScriptMessage(Player *player, const char *text);
