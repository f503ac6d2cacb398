// The world block both games write alike: per sector the two heights and
// the pictures, light, special and tag; per line its flags, special and tag
// and each side's offsets and textures. Heights and offsets are full values
// in the memory forms and whole units in files.
#include "karn/play/save_world.h"

#include "core/fixed_math.h"
#include "karn/play/level_data.h"
#include "karn/play/save_bytes.h"

static void WriteHeight(fixed_t value)
{
    if (saveg_full_values)
        saveg_write32(value);
    else
        saveg_write16(int16_t(value >> FRACBITS));
}

void P_ArchiveWorld()
{
    for (int32_t i = 0; i < numsectors; ++i)
    {
        const Sector *sector = &sectors[i];
        WriteHeight(sector->floor_height);
        WriteHeight(sector->ceiling_height);
        saveg_write16(sector->floor_pic);
        saveg_write16(sector->ceiling_pic);
        saveg_write16(sector->light_level);
        saveg_write16(sector->special);
        saveg_write16(sector->tag);
    }
    for (int32_t i = 0; i < numlines; ++i)
    {
        const Line *line = &lines[i];
        saveg_write16(int16_t(line->flags));
        saveg_write16(line->special);
        saveg_write16(line->tag);
        for (uint16_t number : line->side_num)
        {
            if (number == 0xFFFF)
                continue;
            const Side *side = &sides[number];
            WriteHeight(side->texture_offset);
            WriteHeight(side->row_offset);
            saveg_write16(side->top_texture);
            saveg_write16(side->bottom_texture);
            saveg_write16(side->mid_texture);
        }
    }
}

