// The null sector's memory-value tables and the seg lengths pass.
#include "karn/play/map_record_services.h"
#include "karn/play/null_sector.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "core/arguments.h"
#include "config/system_variables.h"
#include "karn/play/play_maths.h"
#include "core/fixed_math.h"

// ----------------------------------------------------------------------
// Memory-value tables
// ----------------------------------------------------------------------

// Bytes 0-3 the floor height, 4-7 the ceiling height (little-endian, used as
// fixed point as they are); 8-9 are not read here.
static const uint8_t mem_default[10] = {0x57, 0x92, 0x19, 0x00, 0xF4, 0x06, 0x70, 0x00, 0x16, 0x00};
static const uint8_t mem_later_system[10] = {0x9E, 0x0F, 0xC9, 0x00, 0x65, 0x04, 0x70, 0x00, 0x16, 0x00};
static const uint8_t mem_emulator[10] = {0x00, 0x00, 0x00, 0xF1, 0x00, 0x00, 0x00, 0x00, 0x07, 0x00};
static uint8_t mem_custom[10];

// Chosen at the first use and kept for the run, like the null sector.
static const uint8_t *mem_table = nullptr;
// One object shared by all callers of P_GetNullSector, so a change made through the returned
// pointer is seen by the others.
static Sector null_sector;

// " 0x%x", " 0X%x", " 0%o", " %d" in turn; the first that reads a value wins.
static bool ReadMemValue(const char *text, unsigned int *value)
{
    // "0x1F" gives 31, "010" is octal and gives 8, and "10" falls through to decimal. A lone "0"
    // leaves no digit for %o, so %d reads it.
    if (sscanf(text, " 0x%x", value) == 1 || sscanf(text, " 0X%x", value) == 1 ||
        sscanf(text, " 0%o", value) == 1)
        return true;
    int signed_value;
    if (sscanf(text, " %d", &signed_value) == 1)
    {
        *value = unsigned(signed_value);
        return true;
    }
    return false;
}

static const uint8_t *ChooseMemTable()
{
    const int count = argument_vector.count;
    int found = 0;
    if (count >= 3)
    {
        // Stops before the last argument, so a -setmem that is found has a word after it to read.
        for (int i = 1; i < count - 1 && argument_vector.values[i] != nullptr; ++i)
        {
            if (strcasecmp(argument_vector.values[i], "-setmem") == 0)
            {
                found = i;
                break;
            }
        }
    }
    // Index 0 can stand for "not given" because the search starts at 1.
    if (found == 0)
        return mem_default;

    const char *word = argument_vector.values[found + 1];
    if (strcasecmp(word, "dos622") == 0)
        return mem_default;
    if (strcasecmp(word, "dos71") == 0)
        return mem_later_system;
    if (strcasecmp(word, "dosbox") == 0)
        return mem_emulator;

    // An unreadable first word counts as 0, later ones repeat the one before.
    unsigned int value = 0;
    for (int n = 0; n < 5; ++n)
    {
        const int at = found + 1 + n;
        // A word starting with a minus sign is taken as the next option, so a negative number ends
        // the list as well.
        if (at >= count || argument_vector.values[at] == nullptr || argument_vector.values[at][0] == '-')
            break;
        unsigned int read;
        if (ReadMemValue(argument_vector.values[at], &read))
            value = read;
        // Only the low byte is kept: 300 is stored as 44.
        mem_custom[2 * n] = uint8_t(value & 0xFF);
    }
    return mem_custom;
}

static int32_t TableWord(const uint8_t *table, int at)
{
    // The lowest byte comes first: 01 02 00 00 gives 0x0201, or 513. Widening to unsigned before
    // the shift keeps a high top byte from being shifted into the sign of an int.
    return int32_t(uint32_t(table[at]) | uint32_t(table[at + 1]) << 8 | uint32_t(table[at + 2]) << 16 |
                   uint32_t(table[at + 3]) << 24);
}

// mem_table doubles as the mark that the sector has been built: the first call picks the table and
// sets the heights, and later calls only return the same address.
Sector *P_GetNullSector()
{
    if (mem_table == nullptr)
    {
        mem_table = ChooseMemTable();
        memset(&null_sector, 0, sizeof(null_sector));
        null_sector.floor_height = TableWord(mem_table, 0);
        null_sector.ceiling_height = TableWord(mem_table, 4);
    }
    return &null_sector;
}

// ----------------------------------------------------------------------
// Seg lengths
// ----------------------------------------------------------------------

static int32_t FakeContrast(const Seg *seg, int32_t a, int32_t c)
{
    // Uses render_angle, so a contrast-only pass depends on an earlier full pass of P_SegLengths
    // having set it.
    const int index = int(seg->render_angle >> ANGLETOFINESHIFT);
    const int32_t s = std::abs(FineSine[index]);
    const int32_t k = std::abs(FineCosine[index]);
    if (seg->start_vertex->render_y == seg->end_vertex->render_y)
        return -a;
    // Walls within about 30 degrees of horizontal. With c = 16, s = 16380 gives 8 - 16 = -8,
    // fading to 0 as s nears 32760.
    if (s < 32760)
        return (c * s) / 32760 - c;
    if (seg->start_vertex->render_x == seg->end_vertex->render_x)
        return a;
    if (k >= 32760)
        return 0;
    // The mirror case near vertical: c = 16 and k = 16380 give 16 - 8 = 8. Walls between about 30
    // and 60 degrees have already returned 0.
    return c - (c * k) / 32760;
}

void P_SegLengths(int32_t contrast_only)
{
    const int32_t step = light_bright;
    const int32_t a = system_variables.vis_fake_contrast ? step : 0;
    // Slanted walls get contrast only in true colour; otherwise c is 0 and only exactly horizontal
    // or vertical walls differ.
    const int32_t c = system_variables.vis_fake_contrast && system_variables.vid_truecolor ? step : 0;

    for (int32_t i = 0; i < numsegs; ++i)
    {
        Seg *seg = &segs[i];
        if (!contrast_only)
        {
            const Vertex *v1 = seg->start_vertex;
            const Vertex *v2 = seg->end_vertex;
            const double dx = double(int32_t(uint32_t(v2->render_x) - uint32_t(v1->render_x)));
            const double dy = double(int32_t(uint32_t(v2->render_y) - uint32_t(v1->render_y)));
            // Stores half the distance in fixed point: a wall of 64 units (4194304) gets 2097152.
            seg->length = uint32_t(int64_t(std::sqrt(dx * dx + dy * dy) * 0.5));

            // The view position serves as the origin for the angle call and is not restored, so
            // after a full pass it holds the last seg's start.
            view_x = v1->render_x;
            view_y = v1->render_y;
            const uint32_t angle = R_ViewAngleToPointSafe(v2->render_x, v2->render_y);
            const uint32_t d1 = angle - seg->angle;
            const uint32_t d2 = seg->angle - angle;
            // The smaller of the two wrapped differences is the shorter way round: 0xFFFFFFF0 and
            // 0x10 are 0x20 apart. 0x15555555 is a twelfth of the circle, 30 degrees; beyond it
            // the seg's own angle is kept.
            const uint32_t distance = d1 < d2 ? d1 : d2;
            seg->render_angle = distance <= 0x15555555u ? angle : seg->angle;
        }
        seg->fake_contrast = FakeContrast(seg, a, c);
    }
}
