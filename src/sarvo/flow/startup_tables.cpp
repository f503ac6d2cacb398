// The switch list, the button list and the terrain types, built once at
// start-up from built-in tables and the loaded textures and flats.
#include "sarvo/flow/startup_tables.h"

#include <cstdlib>
#include <cstring>

#include "core/system.h"
#include "sarvo/play/flow_services.h"
#include "sarvo/render/renderer_services.h"
#include "sarvo/render/textures.h"

// Turns built-in name tables into arrays that are indexed by number. The switch pass stores
// textures in pairs, so entries 2*i and 2*i+1 belong to switch_sounds[i], and it also empties the
// button list. The terrain pass makes one entry for each flat and fills in the named ones. Both
// passes look names up among the textures and flats, so these must be loaded first.
int32_t switch_list[kMaxSwitches * 2 + 1];
int32_t switch_sounds[kMaxSwitches];
int32_t num_switches = 0;
Button *button_list = nullptr;
int32_t max_buttons = 0;
int32_t *terrain_types = nullptr;

struct SwitchRow
{
    const char *off, *on;
    int32_t sound;  // 0 ends the table
};

static const SwitchRow switch_rows[] = {
    {"SW_1_UP", "SW_1_DN", 83},    {"SW_2_UP", "SW_2_DN", 83},    {"VALVE1", "VALVE2", 196},
    {"SW51_OFF", "SW51_ON", 84},   {"SW52_OFF", "SW52_ON", 84},   {"SW53_UP", "SW53_DN", 197},
    {"PUZZLE5", "PUZZLE9", 83},    {"PUZZLE6", "PUZZLE10", 83},   {"PUZZLE7", "PUZZLE11", 83},
    {"PUZZLE8", "PUZZLE12", 83},   {nullptr, nullptr, 0},
};

struct TerrainRow
{
    const char *flat;
    int32_t type;  // -1 ends the table
};

static const TerrainRow terrain_rows[] = {
    {"X_005", 3},
    {"X_001", 4},
    {"X_009", 5},
    {"F_033", 1},
    {nullptr, -1},
};

constexpr int32_t kFirstButtons = 16;

void P_InitSwitchList()
{
    int32_t slot = 0;
    for (int i = 0; i < kMaxSwitches && switch_rows[i].sound != 0; ++i)
    {
        switch_list[slot++] = R_TextureNumForName(switch_rows[i].off);
        switch_list[slot++] = R_TextureNumForName(switch_rows[i].on);
        switch_sounds[i] = switch_rows[i].sound;
    }
    num_switches = slot / 2;
    // The -1 follows the last pair; the array has one entry beyond kMaxSwitches pairs so that it
    // fits even when the table is full.
    switch_list[slot] = -1;

    // realloc takes the null pointer of the first call as well as the list of an earlier one, so
    // the function can run again.
    void *grown = realloc(button_list, kFirstButtons * sizeof(Button));
    if (grown == nullptr)
        I_Error("I_Realloc: failed on reallocation of %llu bytes", (unsigned long long)(kFirstButtons * 32));
    button_list = static_cast<Button *>(grown);
    max_buttons = kFirstButtons;
    for (int32_t i = 0; i < max_buttons; ++i)
        button_list[i] = Button{-1, 0, 0, 0, 0};
}

void P_InitTerrainTypes()
{
    const int32_t flats = R_FlatCount();
    free(terrain_types);
    // The zeroes from calloc give type 0 to a flat that no row names.
    terrain_types = static_cast<int32_t *>(calloc(size_t(flats) + 1, sizeof(int32_t)));
    if (terrain_types == nullptr)
        I_Error("P_InitTerrainTypes: no memory for %d flats", flats);
    for (int i = 0; terrain_rows[i].type != -1; ++i)
    {
        const int32_t flat = R_CheckFlatNumForName(terrain_rows[i].flat);
        // A negative number is passed over, so a name without a flat changes nothing. The number
        // `flats` itself still fits, because the array has one entry more.
        if (flat >= 0 && flat <= flats)
            terrain_types[flat] = terrain_rows[i].type;
    }
}
