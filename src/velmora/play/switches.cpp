// The second game's switches. The switch list is the first game's; the rest
// differs: one episode limit for every version, a flip that changes at most
// one of a side's textures per list position, a switch sound heard from the
// middle of the switch, and buttons that take a record even for a line
// already waiting and flip back without asking what is playing.
#include "velmora/play/switches.h"

#include <cstring>

#include "core/system.h"
#include "velmora/play/play_services.h"
#include "velmora/play/sound_table.h"

/* -------------------------------------------------------------------------
 * The switch list
 * ------------------------------------------------------------------------- */

namespace {

// Records with a higher episode are for versions this game never had.
constexpr int32_t kEpisodeLimit = 2;

constexpr SwitchPairName builtin_switches[] = {
    {"SW1OFF", "SW1ON", 1},
    {"SW2OFF", "SW2ON", 1},
};

}  // namespace

void P_InitSwitchList()
{
    P_BuildSwitchList(kEpisodeLimit, builtin_switches, sizeof(builtin_switches) / sizeof(builtin_switches[0]));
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
            buttons[i] = {line, where, texture, BUTTONTIME, &line->sound_origin};
            return;
        }
        const int32_t old_count = button_count;
        const int32_t new_count = old_count == 0 ? 16 : old_count * 2;
        buttons = static_cast<SwitchButton *>(I_Realloc(buttons, size_t(new_count) * sizeof(SwitchButton)));
        memset(buttons + old_count, 0, size_t(new_count - old_count) * sizeof(SwitchButton));
        button_count = new_count;
    }
}

static int16_t *SideTexture(Side *side, int32_t where)
{
    switch (where)
    {
    case SWITCH_TOP:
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
        *SideTexture(&sides[line->side_num[0]], button->position) = int16_t(button->texture);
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
        for (int32_t w = SWITCH_TOP; w <= SWITCH_BOTTOM && where < 0; ++w)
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
