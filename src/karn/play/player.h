// Kept apart from the second game's (velmora/play/player.h): other weapons, ammunition,
// powers and keys; no inventory, flight or chicken.
// The player record of the first game: one per player slot, in one global
// array of four, with the two weapon overlay sprites it carries. The game
// flow, the play simulation, the renderer, status bar and saves read it.
#pragma once
#include <cstdint>

#include "core/fixed_math.h"
#include "engine/play/player_basics.h"
#include "karn/play/tic_command.h"

struct MapObject;
struct MobjState;
struct SoundOrigin;

constexpr int MAXPLAYERS = 4;
constexpr int NUMPOWERS = 6;
constexpr int NUMCARDS = 6;
constexpr int NUMWEAPONS = 9;
constexpr int NUMAMMO = 4;
constexpr int NUMPSPRITES = 2;

enum PlayerState : int32_t
{
    PST_LIVE = 0,
    PST_DEAD = 1,
    PST_REBORN = 2,  // wants a new body at the next spawn
};

enum WeaponNumber : int32_t
{
    WP_FIST = 0,
    WP_PISTOL = 1,
    WP_SHOTGUN = 2,
    WP_CHAINGUN = 3,
    WP_MISSILE = 4,
    WP_PLASMA = 5,
    WP_BFG = 6,
    WP_CHAINSAW = 7,
    WP_SUPERSHOTGUN = 8,
    WP_NOCHANGE = 10,
};

enum AmmoType : int32_t
{
    AM_CLIP = 0,
    AM_SHELL = 1,
    AM_CELL = 2,
    AM_MISL = 3,
    AM_NOAMMO = 5,
};

// The cheat bits, VIEWHEIGHT and PlayerSprite: engine/play/player_basics.h.

// Power slots.
enum PowerNumber : int32_t
{
    PW_INVULNERABILITY = 0,
    PW_STRENGTH = 1,
    PW_INVISIBILITY = 2,
    PW_IRONFEET = 3,
    PW_ALLMAP = 4,
    PW_INFRARED = 5,
};

struct Player
{
    MapObject *mo;
    int32_t player_state;
    TicCommand command;
    fixed_t view_z;
    fixed_t view_height;
    fixed_t view_height_delta;
    fixed_t bob;
    fixed_t weapon_bob;
    int32_t health;
    int32_t signed_health;  // before damage clamps health at 0
    int32_t armor_points;
    int32_t armor_type;  // 0 none, 1 green, 2 blue
    int32_t powers[NUMPOWERS];
    int32_t cards[NUMCARDS];
    // Three key-blink slots (blue, yellow, red): the timer, and the key to
    // show while it runs (set when a locked door refuses the player).
    int32_t key_blink_tics[3];
    int32_t key_blink_card[3];
    int32_t backpack;
    int32_t frags[MAXPLAYERS];
    int32_t ready_weapon;
    int32_t pending_weapon;
    int32_t weapon_owned[NUMWEAPONS];
    int32_t ammo[NUMAMMO];
    int32_t max_ammo[NUMAMMO];
    int32_t attack_down;
    int32_t use_down;
    int32_t cheats;
    int32_t refire;
    int32_t kill_count;
    int32_t item_count;
    int32_t secret_count;
    const char *message;
    int32_t message_time;
    const uint8_t *message_color;
    const char *centre_message;
    int32_t centre_message_time;
    const uint8_t *centre_message_color;
    int32_t input_hold;
    const char *target_name;
    int32_t target_health;
    int32_t target_spawn_health;
    int32_t target_widget_time;
    int32_t damage_count;
    int32_t bonus_count;
    MapObject *attacker;
    int32_t extra_light;
    int32_t fixed_colormap;
    int32_t colormap;  // carried by saved games only
    PlayerSprite psprites[NUMPSPRITES];
    int32_t did_secret;
    fixed_t old_view_z;
    fixed_t landing_squat;
    fixed_t landing_squat_limit;
    int32_t look;  // -880 (down) to 720 (up)
    int32_t old_look;
    int32_t centring;
    // The body itself, or a separate record kept in step with it.
    SoundOrigin *sound_origin;
};

extern Player players[MAXPLAYERS];

// Each slot's own sound origin, which the slot's weapon sounds start from
// while aud_full_sounds is on, so that a sound is not cut when the body
// changes; P_PlayerThink keeps it in step with the body.
extern SoundOrigin player_sound_origins[MAXPLAYERS];
// Points the slot's sound origin at its body, or with aud_full_sounds on at
// the slot's own origin placed where the body stands (the spawn, the saved
// game reader and the menu option choose alike).
void P_SelectPlayerSoundOrigin(int32_t slot);
