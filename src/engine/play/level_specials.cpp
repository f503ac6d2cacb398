#include "engine/play/level_specials.h"

#include "engine/play/lights.h"
#include "engine/play/timed_doors.h"

Line *scrolling_lines[MAXLINEANIMS];
int16_t scrolling_line_count;

void P_ListScrollingLines(int16_t reverse_special, void (*list_full)())
{
    scrolling_line_count = 0;
    for (int32_t i = 0; i < numlines; ++i)
    {
        Line *line = &lines[i];
        if (line->special == 48 || line->special == reverse_special)
        {
            if (scrolling_line_count < MAXLINEANIMS)
                scrolling_lines[scrolling_line_count++] = line;
            else if (list_full != nullptr)
                list_full();
        }
        else if (line->special == 271 || line->special == 272)
        {
            for (int32_t s = 0; s < numsectors; ++s)
                if (sectors[s].tag == line->tag)
                    sectors[s].sky_line = uint32_t(i) | 0x80000000u;
        }
    }
}

void P_SpawnSectorSpecials(void (*other)(Sector *sector))
{
    for (int32_t i = 0; i < numsectors; ++i)
    {
        Sector *sector = &sectors[i];
        if (!P_SpawnSectorLight(sector) && !P_SpawnTimedDoor(sector))
            other(sector);
    }
}
