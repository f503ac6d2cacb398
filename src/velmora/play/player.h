// Kept apart from the first game's (karn/play/player.h): other weapons, ammunition, powers
// and keys, with the inventory, flight and the chicken.
// The second game's player record, the tic command it thinks from, and the
// kinds that index the record's arrays. Four records, one per player slot;
// the game flow holds them and says which slots are in the game.
#pragma once
#include <cstddef>
#include <cstdint>

#include "core/fixed_math.h"
#include "engine/play/player_basics.h"
#include "engine/play/tic_buttons.h"

struct MapObject;
struct MobjState;

// The second game's 24-byte tic command. The network carries every field up
// to and including the artifact byte; demos store a subset. The layout is
// stored in rewind frames.
struct TicCommand
{
    int8_t forward_move;  // positive forward
    int8_t side_move;     // positive right
    int16_t angle_turn;   // the angle changes by angle_turn << 16
    uint8_t chat_char;    // 0 none
    uint8_t buttons;
    uint8_t consistency;
    uint8_t spare_byte;   // 0 in this game
    uint16_t spare_word;  // 0 in this game
    // Low 4 bits a signed look step (-8: centre the view), high 4 bits a
    // signed fly step (-8: stop flying).
    uint8_t look_fly;
    // 0 none, 1 to 10 the artifact kind to use, 255 step the inventory
    // cursor back.
    uint8_t artifact;
    int32_t look_delta;       // the coarse mouse look, transmitted
    int32_t fine_look_delta;  // the sum of the frames' look steps
    uint8_t unused[4];
};
static_assert(sizeof(TicCommand) == 24, "tic commands are 24 bytes on the wire and in rewind frames");
static_assert(offsetof(TicCommand, buttons) == 5);
static_assert(offsetof(TicCommand, look_fly) == 10);
static_assert(offsetof(TicCommand, artifact) == 11);
static_assert(offsetof(TicCommand, look_delta) == 12);
static_assert(offsetof(TicCommand, fine_look_delta) == 16);

constexpr int MAXPLAYERS = 4;

// Player states.
constexpr int32_t PST_LIVE = 0;
constexpr int32_t PST_DEAD = 1;
constexpr int32_t PST_REBORN = 2;

// Power kinds: tic counters, or a flag for the full map.
enum PowerKind : int32_t
{
    pw_none = 0,
    pw_invulnerability = 1,
    pw_invisibility = 2,
    pw_allmap = 3,
    pw_infrared = 4,  // the torch
    pw_weaponlevel2 = 5,
    pw_flight = 6,
    NUMPOWERS = 9,  // 7 and 8 are not used
};

// Artifact kinds.
enum ArtifactKind : int32_t
{
    arti_none = 0,
    arti_invulnerability = 1,  // ring
    arti_invisibility = 2,     // shadowsphere
    arti_health = 3,           // quartz flask
    arti_superhealth = 4,      // mystic urn
    arti_tomeofpower = 5,
    arti_torch = 6,
    arti_firebomb = 7,  // time bomb
    arti_egg = 8,       // morph ovum
    arti_fly = 9,       // wings
    arti_teleport = 10,  // chaos device
    NUMARTIFACTS = 11,
};

// Weapon kinds; wp_nochange in pending_weapon means no change.
enum WeaponKind : int32_t
{
    wp_staff = 0,
    wp_goldwand = 1,
    wp_crossbow = 2,
    wp_blaster = 3,  // dragon claw
    wp_skullrod = 4,  // hellstaff
    wp_phoenixrod = 5,
    wp_mace = 6,
    wp_gauntlets = 7,
    wp_beak = 8,  // the chicken's
    NUMWEAPONS = 9,
    wp_nochange = 10,
};

// Ammunition kinds; am_noammo for a weapon that uses none.
enum AmmoKind : int32_t
{
    am_goldwand = 0,  // wand crystals
    am_crossbow = 1,  // ethereal arrows
    am_blaster = 2,   // claw orbs
    am_skullrod = 3,  // runes
    am_phoenixrod = 4,  // flame orbs
    am_mace = 5,      // mace spheres
    NUMAMMO = 6,
    am_noammo = 7,
};

// Key kinds.
enum KeyKind : int32_t
{
    key_yellow = 0,
    key_green = 1,
    key_blue = 2,
    NUMKEYS = 3,
};

// The cheat bits, VIEWHEIGHT and PlayerSprite: engine/play/player_basics.h.

// The fixed colour map of the invulnerability ring.
constexpr int32_t INVERSECOLORMAP = 32;

constexpr int NUMINVENTORYSLOTS = 14;
struct InventorySlot
{
    int32_t type;   // the artifact kind
    int32_t count;  // 1 to 16
};

constexpr int ps_weapon = 0;
constexpr int ps_flash = 1;
constexpr int NUMPSPRITES = 2;

struct Player
{
    MapObject *object;  // null only between levels
    int32_t state;  // PST_...
    TicCommand command;
    fixed_t view_z;
    fixed_t view_height;
    fixed_t view_height_delta;
    fixed_t bob;
    fixed_t weapon_bob;
    int32_t fly_height;  // whole units a tic, halved each tic
    int32_t look;        // -110 to 90
    int32_t look_prev;
    int32_t look_fine;  // eighth steps, -880 to 720
    int32_t look_fine_prev;
    int32_t centering;  // the view is returning to level
    int32_t health;  // mirrors the body's
    int32_t armor_points;
    int32_t armor_kind;  // 0 none, 1 silver shield, 2 enchanted shield
    InventorySlot inventory[NUMINVENTORYSLOTS];
    int32_t ready_artifact;
    int32_t artifact_count;
    int32_t inventory_slots;
    int32_t powers[NUMPOWERS];
    int32_t keys[NUMKEYS];
    int32_t has_bag;  // the bag of holding: maximum ammunition doubled
    int32_t frags[MAXPLAYERS];
    int32_t ready_weapon;
    int32_t pending_weapon;
    int32_t weapon_owned[NUMWEAPONS];
    int32_t ammo[NUMAMMO];
    int32_t max_ammo[NUMAMMO];
    int32_t attack_down;
    int32_t use_down;
    int32_t reserved1;  // not used by the play simulation, not saved
    int32_t cheats;
    int32_t refire;
    int32_t kills;
    int32_t items;
    int32_t secrets;
    const char *message;
    int32_t message_tics;
    int64_t message_extra;  // cleared whenever a message is set here
    const char *secret_message;
    int32_t secret_message_tics;
    int32_t cheat_notice_tics;
    const char *counter_notice;  // drawn with its two values as "%d/%d"
    int32_t counter_notice_values[2];
    int32_t counter_notice_tics;
    int32_t damage_count;  // 0 to 100
    int32_t bonus_count;   // 0 to 140
    int32_t flame_count;   // the powered phoenix rod's flame
    MapObject *attacker;
    int32_t extra_light;  // 0 to 2 while firing
    int32_t fixed_colormap;  // 0 none, 1 to 7 torch levels, INVERSECOLORMAP
    int32_t colormap;  // carried by saved games only
    PlayerSprite weapon_sprites[NUMPSPRITES];
    int32_t visited_secret;  // the secret map was left
    int32_t morph_tics;  // 0 when not a chicken
    int32_t peck;  // the beak's recoil, down by 3 a tic
    MapObject *rain[2];  // the live hellstaff rain sources
    fixed_t view_z_prev;
    int32_t reserved2;  // always 0
    int64_t reserved3;  // not used by the play simulation
};

// Held by the game flow: the four records and which slots are in the game.
extern Player players[MAXPLAYERS];
extern int32_t player_in_game[MAXPLAYERS];

// ----------------------------------------------------------------------
// The player think
// ----------------------------------------------------------------------

constexpr fixed_t DEADVIEWHEIGHT = 6 * FRACUNIT;
constexpr fixed_t MAXBOB = 16 * FRACUNIT;
constexpr int32_t LOOK_HIGHEST = 90;
constexpr int32_t LOOK_LOWEST = -110;
constexpr int32_t FINE_LOOK_HIGHEST = 720;
constexpr int32_t FINE_LOOK_LOWEST = -880;
// Tics a chicken waits before it tries again to turn back when there was
// no room.
constexpr int32_t MORPH_RETRY_TICS = 70;

// Shared by all players and set by each think before it is read: the body
// stood on the floor or on a thing at the last movement or death think.
extern int32_t player_grounded;
// The breathing offset of the view height (-1408 to 1408) and its
// direction (1 rising).
extern int32_t breathing_offset;
extern int32_t breathing_rising;
// The console player's torch flicker: the colour map it heads for (0 none)
// and its step (-1, 0 or 1).
extern int32_t torch_flicker_target;
extern int32_t torch_flicker_step;
// Where sounds are heard while spectator mode is on: the eyes of the last
// player thought while it was off.
struct SpectatorListener
{
    fixed_t x, y, z;
    uint32_t angle;
};
extern SpectatorListener spectator_listener;

// The per-tic think of one player (the play tic calls it for every player
// in the game before the thinker list runs).
void P_PlayerThink(Player *player);
// Adds thrust to the body's momentum (a quarter of it on ice, unless flying
// above the floor).
void P_PushPlayer(Player *player, uint32_t angle, fixed_t amount);
// bob, weapon_bob, view_height and view_z.
void P_UpdateViewHeight(Player *player);
// Turning, thrust, look and flight from the tic command.
void P_MovePlayerFromCommand(Player *player);
void P_DeadPlayerThink(Player *player);
// 1 when the chicken turned back into the player, 0 when there was no room
// (the player stays a chicken for another 70 tics).
int32_t P_UndoPlayerMorph(Player *player);
