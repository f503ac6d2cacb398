// The first game's intermission: the tally of the end-of-level record counted
// up per tic with its sounds, the episode map with splats and pointer, and
// the pictures it holds while it runs.
#pragma once
#include <cstddef>
#include <cstdint>

#include "karn/play/play_services.h"  // IntermissionInfo

struct PatchHeader;

// A picture the intermission holds, with the lump it came from so that it
// is released through that lump (absent: patch null, lump -1).
struct IntermissionPicture
{
    PatchHeader *patch;
    int32_t lump;
};

// Intermission state the tests and the drawer read.
struct IntermissionState
{
    IntermissionInfo *info;
    int32_t state;  // -1 leaving, 0 statistics, 1 next map
    int32_t accelerate;
    int32_t me;
    int32_t tic_count;
    int32_t countdown;
    int32_t pause_count;
    int32_t pointer_on;
    int32_t sp_stage;
    int32_t kills, items, secrets, time, par;  // -1: not shown yet
    int32_t net_stage;
    int32_t net_kills[4], net_items[4], net_secrets[4], net_frags[4];
    int32_t frags_shown;
    int32_t dm_stage;
    int32_t dm_frags[4][4];
    int32_t dm_totals[4];
    int32_t attack_held[4], use_held[4];
};
extern IntermissionState intermission;

void WI_BeginIntermission(IntermissionInfo *info);
void WI_Tick();
void WI_DrawScreen();

using IntermissionPictureCallback = void (*)(const char *name, IntermissionPicture *picture);
void WI_ForEachPicture(IntermissionPictureCallback callback);
void WI_LoadPicture(const char *name, IntermissionPicture *picture);
void WI_ReleasePicture(const char *name, IntermissionPicture *picture);
// Releases every picture (the game ticker, when the state leaves 1).
void WI_ReleasePictures();

int32_t WI_DrawNumber(int32_t x, int32_t y, int32_t n, int32_t digits);
void WI_DrawClock(int32_t x, int32_t y, int32_t seconds, bool sucks);
void WI_DrawLevelFinished();
void WI_DrawEnteringLevel();
void WI_StartAnimations(bool reset_frames);
void WI_AnimateBackground();
void WI_DrawAnimations();
void WI_StartNextMapScreen();
void WI_DrawNextMapScreen();
int32_t WI_FragTotal(int32_t player);
