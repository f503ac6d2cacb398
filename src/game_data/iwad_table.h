// The table of known game-data files and the game identities they give.
#pragma once
#include <cstdint>

enum GameMission : int32_t
{
    mission_karn = 0,
    mission_karn2 = 1,
    mission_qrn = 2,
    mission_calvoria = 3,
    mission_krumb = 4,
    mission_zyber = 5,
    mission_velmora = 6,
    mission_sarvo = 7,
    mission_orbisk = 8,
    mission_none = 10,
};

enum GameMode : int32_t
{
    mode_shareware = 0,
    mode_registered = 1,
    mode_commercial = 2,
    mode_retail = 3,
};

struct IwadInfo
{
    const char *name;
    int32_t mission;
    int32_t mode;
    const char *description;
    int32_t rank;  // the smaller, the more preferred within one folder
};

constexpr int NUM_IWADS = 17;
extern const IwadInfo iwads[NUM_IWADS];
// The third game's add-on data file; only that game's program uses it.
extern const IwadInfo sarvo_addon_iwad;

// 1 when name (a file-name part) is one of the table's file names, ignoring case.
int D_IsIwadName(const char *name);
