// The second game's switches. They differ from the first game's: one
// episode limit for every version, a flip that changes at most one of a
// side's textures per list position, a switch sound heard from the middle of
// the switch, and buttons that take a record even for a line already
// waiting. SWITCHES is outside input: only whole records are read, never
// past the lump's end, and names never past their field.
#include "velmora/play/switches.h"

#include <cstdio>
#include <cstring>

#include "karn/play/map_record_services.h"
#include "patch/patch_strings.h"
#include "system.h"
#include "velmora/play/play_services.h"
#include "velmora/play/sound_table.h"
#include "w_wad/lump_directory.h"
#include "zone.h"

int32_t *switch_list = nullptr;
int32_t switch_pair_count = 0;
static int32_t switch_room = 0;  // entries the list has room for
SwitchButton *buttons = nullptr;
int32_t button_count = 0;

/* -------------------------------------------------------------------------
 * The switch list
 * ------------------------------------------------------------------------- */

namespace {

// Records with a higher episode are for versions this game never had.
constexpr int16_t kEpisodeLimit = 2;
constexpr int32_t kRecordSize = 20;

struct BuiltinSwitch
{
    const char *first;
    const char *second;
};
constexpr BuiltinSwitch builtin_switches[] = {
    {"SW1OFF", "SW1ON"},
    {"SW2OFF", "SW2ON"},
};

void Append(int32_t *count, int32_t texture)
{
    if (*count >= switch_room)
    {
        switch_room = switch_room == 0 ? 50 : switch_room * 2;
        switch_list = static_cast<int32_t *>(I_Realloc(switch_list, size_t(switch_room) * sizeof(int32_t)));
    }
    switch_list[(*count)++] = texture;
}

void AddPair(int32_t *count, const char *first_name, const char *second_name)
{
    const char *first = DEH_LookupString(first_name);
    const char *second = DEH_LookupString(second_name);
    const int32_t a = R_TextureNumForNameOrMissing(first);
    const int32_t b = R_TextureNumForNameOrMissing(second);
    if (a == -1 || b == -1)
    {
        fprintf(stderr, "P_InitSwitchList: could not add %s(%d)/%s(%d)\n", first, a, second, b);
        return;
    }
    Append(count, a);
    Append(count, b);
}

}  // namespace

void P_InitSwitchList()
{
    int32_t count = 0;
    const int32_t lump = W_CheckNumForName("SWITCHES");
    if (lump >= 0)
    {
        const uint8_t *data = static_cast<const uint8_t *>(W_CacheLumpNum(lump, PU_STATIC));
        const int32_t length = W_LumpLength(lump);
        for (int32_t at = 0; at + kRecordSize <= length; at += kRecordSize)
        {
            const uint8_t *record = data + at;
            const int16_t episode = int16_t(uint16_t(record[18] | (record[19] << 8)));
            if (episode == 0)
                break;
            if (episode > kEpisodeLimit)
                continue;
            // A full 9-byte field without its zero still gives 8 characters.
            char first[9] = {};
            char second[9] = {};
            memcpy(first, record, 8);
            memcpy(second, record + 9, 8);
            AddPair(&count, first, second);
        }
        W_ReleaseLumpNum(lump);
    }
    else
    {
        for (const BuiltinSwitch &row : builtin_switches)
            AddPair(&count, row.first, row.second);
    }
    Append(&count, -1);
    switch_pair_count = (count - 1) / 2;

    buttons = static_cast<SwitchButton *>(I_Realloc(buttons, 16 * sizeof(SwitchButton)));
    button_count = 16;
    P_ClearButtons();
}

/* -------------------------------------------------------------------------
 * Buttons
 * ------------------------------------------------------------------------- */

void P_StartSwitchTimer(Line *line, int32_t where, int32_t texture)
{
    for (;;)
    {
        for (int32_t i = 0; i < button_count; ++i)
        {
            if (buttons[i].timer != 0)
                continue;
            buttons[i] = {line, where, texture, BUTTON_TICS, &line->sound_origin};
            return;
        }
        const int32_t old_count = button_count;
        const int32_t new_count = old_count == 0 ? 16 : old_count * 2;
        buttons = static_cast<SwitchButton *>(I_Realloc(buttons, size_t(new_count) * sizeof(SwitchButton)));
        memset(buttons + old_count, 0, size_t(new_count - old_count) * sizeof(SwitchButton));
        button_count = new_count;
    }
}

void P_ClearButtons()
{
    if (buttons != nullptr)
        memset(buttons, 0, size_t(button_count) * sizeof(SwitchButton));
}

static int16_t *SideTexture(Side *side, int32_t where)
{
    switch (where)
    {
    case SWITCH_UPPER:
        return &side->top_texture;
    case SWITCH_MIDDLE:
        return &side->mid_texture;
    default:
        return &side->bottom_texture;
    }
}

void P_TickButtons()
{
    for (int32_t i = 0; i < button_count; ++i)
    {
        SwitchButton *button = &buttons[i];
        if (button->timer == 0 || --button->timer != 0)
            continue;
        Line *line = button->line;
        *SideTexture(&sides[line->side_num[0]], button->where) = int16_t(button->texture);
        // A door still moving behind the switch is heard, not the switch.
        if (line->back_sector == nullptr || line->back_sector->special_data == nullptr)
            S_StartObjectSound(button->sound_origin, sfx_switch);
        memset(button, 0, sizeof(*button));
    }
}

/* -------------------------------------------------------------------------
 * The flip
 * ------------------------------------------------------------------------- */

// The height the switch sound comes from: the middle of the part of the wall
// the switch can be on.
static fixed_t SwitchMiddle(const Line *line)
{
    const Sector *front = line->front_sector;
    const Sector *back = line->back_sector;
    if (back != nullptr && back->floor_height > front->floor_height)
        return (front->floor_height + back->floor_height) / 2;
    if (back != nullptr && back->ceiling_height < front->ceiling_height)
        return (front->ceiling_height + back->ceiling_height) / 2;
    return (front->floor_height + front->ceiling_height) / 2;
}

void P_FlipSwitchTextures(Line *line, int32_t repeatable)
{
    if (!repeatable)
        line->special = 0;
    Side *side = &sides[line->side_num[0]];
    const int32_t textures[3] = {side->top_texture, side->mid_texture, side->bottom_texture};
    bool changed = false;
    for (int32_t i = 0; i < 2 * switch_pair_count; ++i)
    {
        int32_t where = -1;
        for (int32_t w = SWITCH_UPPER; w <= SWITCH_LOWER && where < 0; ++w)
            if (switch_list[i] == textures[w])
                where = w;
        if (where < 0)
            continue;
        *SideTexture(side, where) = int16_t(switch_list[i ^ 1]);
        if (repeatable)
            P_StartSwitchTimer(line, where, switch_list[i]);
        changed = true;
    }
    if (!changed)
        return;
    line->sound_origin.z = SwitchMiddle(line);
    S_StartObjectSound(&line->sound_origin, sfx_switch);
}
