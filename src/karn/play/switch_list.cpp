// The switch list and the button records.
#include "karn/play/switch_list.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "karn/play/map_record_services.h"
#include "patch/patch_strings.h"
#include "core/system.h"
#include "w_wad/lump_directory.h"
#include "core/zone.h"

// The list has room for switch_capacity entries, the -1 included. The
// button slots (button_count of them) belong to the current level; a slot
// with timer 0 is zero-filled.
int32_t *switch_list;
int32_t switch_pair_count;
static int32_t switch_capacity;
SwitchButton *buttons;
int32_t button_count;

namespace {

constexpr int32_t SWITCHES_RECORD = 20;

void AppendSwitchEntry(int32_t *count, int32_t texture)
{
    // Grows when the next entry would not fit: 50 entries at first, then 100, 200 and so on. The
    // capacity outlives a rebuild, so a second build overwrites the same block from index 0.
    if (*count >= switch_capacity)
    {
        switch_capacity = switch_capacity == 0 ? 50 : switch_capacity * 2;
        switch_list = static_cast<int32_t *>(I_Realloc(switch_list, size_t(switch_capacity) * sizeof(int32_t)));
    }
    switch_list[(*count)++] = texture;
}

void AddSwitchPair(int32_t *count, const char *off_name, const char *on_name)
{
    const char *off = DEH_LookupString(off_name);
    const char *on = DEH_LookupString(on_name);
    const int32_t off_texture = R_TextureNumForNameOrMissing(off);
    const int32_t on_texture = R_TextureNumForNameOrMissing(on);
    // A pair goes in whole or not at all. A lone entry would shift the later pairs by one, and
    // P_FlipSwitchTexture finds a partner by index ^ 1, which needs pairs to start at even
    // indexes.
    if (off_texture == -1 || on_texture == -1)
    {
        DEH_FPrintf(stderr, "P_InitSwitchList: could not add %s(%d)/%s(%d)\n", off, off_texture, on, on_texture);
        return;
    }
    AppendSwitchEntry(count, off_texture);
    AppendSwitchEntry(count, on_texture);
}

// A 9-byte name field as a string of at most 8 characters.
void CopyName(char out[9], const uint8_t *field)
{
    memcpy(out, field, 8);
    out[8] = '\0';
}

}  // namespace

void P_BuildSwitchList(int32_t episode_limit, const SwitchPairName *builtin, size_t builtin_count)
{
    int32_t count = 0;
    const int32_t lump = W_CheckNumForName("SWITCHES");
    if (lump >= 0)
    {
        const uint8_t *data = static_cast<const uint8_t *>(W_CacheLumpNum(lump, PU_STATIC));
        const int32_t length = W_LumpLength(lump);
        // A partial record at the end is passed over: a lump of 50 bytes gives records at 0 and
        // 20, and stops at 40 because 60 exceeds 50.
        for (int32_t at = 0; at + SWITCHES_RECORD <= length; at += SWITCHES_RECORD)
        {
            const uint8_t *record = data + at;
            const int16_t episode = int16_t(record[18] | (record[19] << 8));
            // Episode 0 ends the list, while an episode above the limit skips just its own record.
            if (episode == 0)
                break;
            if (episode > episode_limit)
                continue;
            char off[9], on[9];
            CopyName(off, record);
            CopyName(on, record + 9);
            AddSwitchPair(&count, off, on);
        }
    }
    else
    {
        for (size_t i = 0; i < builtin_count; ++i)
            if (builtin[i].episode <= episode_limit)
                AddSwitchPair(&count, builtin[i].off, builtin[i].on);
    }
    // The -1 goes in after the last pair and is where readers stop. Three pairs make count 7, and
    // (7 - 1) / 2 gives 3 back.
    AppendSwitchEntry(&count, -1);
    switch_pair_count = (count - 1) / 2;
    if (lump >= 0)
        W_ReleaseLumpNum(lump);

    // Buttons still running are dropped with their slots, and 16 zeroed slots take their place.
    free(buttons);
    button_count = 16;
    buttons = static_cast<SwitchButton *>(I_Realloc(nullptr, size_t(button_count) * sizeof(SwitchButton)));
    memset(buttons, 0, size_t(button_count) * sizeof(SwitchButton));
}

void P_ClearButtons()
{
    if (buttons != nullptr)
        memset(buttons, 0, size_t(button_count) * sizeof(SwitchButton));
}
