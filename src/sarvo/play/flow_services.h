// What the play simulation reads of the game flow above it, set up once at
// start-up: the switch textures with their sounds, the button list and the
// terrain type of every flat.
#pragma once
#include <cstdint>

#include "core/fixed_math.h"
#include "sarvo/play/world.h"

constexpr int kMaxSwitches = 50;
// Pairs of texture numbers (off, on), ended by -1.
extern int32_t switch_list[kMaxSwitches * 2 + 1];
extern int32_t switch_sounds[kMaxSwitches];
extern int32_t num_switches;

struct Button
{
    int32_t line;  // an index into the level's lines, -1 when the slot is free
    int32_t where;
    int32_t texture;
    int32_t timer;
    int32_t sound_origin;
};
extern Button *button_list;
extern int32_t max_buttons;

// Terrain types: 0 solid, 1 ice, 3 water, 4 lava, 5 sludge.
extern int32_t *terrain_types;  // flat count + 1 entries

// Sounds and sound sequences. An origin is a map object or anything whose
// head mirrors one (a sector's or a polyobject's SoundOrigin); null is the
// listener itself.
struct MapObject;
// Starts sound number `sound` (0-244) for the origin at volume 0-127.
void S_StartSoundAtVolume(MapObject *origin, int32_t sound, int32_t volume);
// Stops every sound whose origin is the object (it is being removed).
void S_StopObjectSound(MapObject *origin);
// Stops every sound of every origin (a new level).
void S_StopAllChannels();
// Plays the song of the map (from the sound information), unless it plays already.
void S_StartSong(int32_t map);
// Starts sequence number `sequence` (0-20) on the origin, stopping the
// origin's earlier one first.
void SN_StartSequence(MapObject *origin, int32_t sequence);
// Stops every sequence of the origin, each playing its closing sound.
void SN_StopSequence(MapObject *origin);
// Stops every sequence without closing sounds (level change, loading).
void SN_StopAllSequences();
// An active sequence as saved games keep it: its origin, number, delay,
// volume, current sound and the program word it stands at (counted from
// the start of its program).
struct SequenceRecord
{
    MapObject *origin;
    int32_t sequence;
    int32_t delay;
    int32_t volume;
    int32_t position;
    int32_t current_sound;
};
// Fills at most `room` records in the active list's order; the count of
// active sequences.
int32_t SN_ActiveSequenceRecords(SequenceRecord *out, int32_t room);
// Whether the sequence has a program in which a command begins at the word.
bool SN_SequencePositionValid(int32_t sequence, int32_t position);
// Starts the record's sequence on its origin and gives it the record's
// state (the position checked as above).
void SN_RestoreSequence(const SequenceRecord &record);
// Set while the game flow fast-forwards a demo to a map without drawing;
// the player's spawn there clears it. No sound or song starts while set.
extern int32_t sound_muted;
// One of the 32 progress steps of the sprite tables' set-up on the start-up
// screen: Escape quits; else the next notch and its tick; a "." printed.
void ST_ProgressStep();

// The game being played, as the game flow keeps it.
constexpr int kSarvoPlayerSlots = 8;
extern int32_t gamemap;
// The save folder, ending in its separator.
extern char *savegamedir;
extern int32_t gameskill;
extern int32_t demorecording;
extern int32_t demoplayback;
// Whether the level start caches the level's pictures (off while a demo's
// playback starts its game).
extern int32_t precache;
extern int32_t netgame;
extern int32_t deathmatch;
extern int32_t nomonsters;
extern int32_t playeringame[kSarvoPlayerSlots];
extern int32_t PlayerClass[kSarvoPlayerSlots];
// The map's name from the map information.
const char *P_GetMapName(int32_t map);

// A sector's or polyobject's origin plays its sequences as the map object
// whose head it mirrors (numbers 0-9 a platform sequence, 10-19 a door's).
inline void SN_StartSequence(SoundOrigin *origin, int32_t sequence)
{
    SN_StartSequence(reinterpret_cast<MapObject *>(origin), sequence);
}
inline void SN_StopSequence(SoundOrigin *origin)
{
    SN_StopSequence(reinterpret_cast<MapObject *>(origin));
}

// The map information's rows the play tic and the level loader read.
int32_t P_GetMapNextMap(int32_t map);
int32_t P_GetMapSky1Texture(int32_t map);
int32_t P_GetMapSky2Texture(int32_t map);
int32_t P_GetMapSky1ScrollDelta(int32_t map);
int32_t P_GetMapSky2ScrollDelta(int32_t map);
int32_t P_GetMapLightning(int32_t map);
int32_t P_GetMapDoubleSky(int32_t map);
// The lowest map 1-98 whose warp number is `warp`, or -1.
int32_t P_TranslateMap(int32_t warp);

// The game being played, as the game flow keeps it: the paused flag, the
// console and display players, the freeze cheat, and the count of play tics
// the frame display reads.
extern int32_t paused;
extern int32_t consoleplayer;
extern int32_t displayplayer;
extern int32_t freeze_mode;
extern int32_t world_tic;

// Leaves the level for the map (-1 ends the game) at the start position; the
// game ticker carries it out.
void G_LeaveLevel(int32_t map, int32_t position);
// Places the player at a free deathmatch start.
void G_DeathMatchSpawnPlayer(int32_t player);

// Reads the surface animations from ANIMDEFS (or the text file that stands
// for it) and hands them to the play simulation's table.
void P_InitFTAnims();

// Nonzero while the sound plays for the origin.
int32_t S_SoundIsPlaying(MapObject *origin, int32_t sound);

// The console player's frame-level turning: the pending 16-bit turn that the
// player movement folds into the local angle, and that angle before the
// last think.
struct LocalViewAngle
{
    int16_t pending_turn;
    uint32_t angle;
    uint32_t previous_angle;
};
extern LocalViewAngle local_view_angle;

// The free camera of spectator mode (named apart from the first game's,
// whose record holds a pitch); while not spectating the player think
// keeps it at the console player's eyes.
struct FreeCamera
{
    fixed_t x, y, z;
    uint32_t angle;
};
extern FreeCamera free_camera;
extern int32_t spectating;
// Drawing is held by a demo warp.
extern int32_t drawing_off;
// The status bar's inventory cursor (slot) and its box in the bar (0-6).
extern int32_t inventory_cursor;
extern int32_t inventory_bar_pos;
// Tics left of the status bar's flash of a used artifact.
extern int32_t artifact_flash;

// What a dead single player's use key may ask: the save slot last saved or
// loaded (-1 none), the load of a slot, the reborn reload and the restart.
extern int32_t last_save_slot;
extern int32_t gameaction;
constexpr int32_t GA_SINGLE_REBORN = 9;
void G_RequestLoadGame(int32_t slot);
void G_RequestNewGame();

struct Player;
// Shows the player a message that ordinary messages do not replace (a
// script's or a lock's): the text (copied, at most 79 characters) for tics
// tics, in yellow or not.
void P_SetUltimateMessage(Player *player, const char *message, int32_t tics, bool yellow);

// Loads the status bar's pictures of the viewed player's class (after that
// player spawns) and asks for a full redraw.
void SB_SetClassData();

// The number of the first sound whose name equals name exactly, case
// included; 0 for none.
int32_t S_GetSoundID(const char *name);
// Starts the first sound sequence whose name equals name exactly at the
// origin; an unknown name starts nothing.
void SN_StartSequenceName(MapObject *origin, const char *name);

// The lump number of the map's light-fade table.
int32_t P_GetMapFadeTable(int32_t map);
