// The list of lines that scroll their front side, filled at the level start
// by each game's own choice of scrolling specials.
#include "engine/play/level_specials.h"

Line *scrolling_lines[MAXLINEANIMS];
int16_t scrolling_line_count;

void P_ListScrollingLines(bool (*scrolls)(int16_t special), void (*list_full)())
{
    scrolling_line_count = 0;
    for (int32_t i = 0; i < numlines; ++i)
    {
        Line *line = &lines[i];
        if (scrolls(line->special))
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
