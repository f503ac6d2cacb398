// Recording stand-ins for the line specials, switches and movers.
#include "standins/karn_specials.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "karn/play/level_data.h"
#include "karn/play/map_object.h"
#include "karn/play/player.h"

// Logs special, switch and mover calls as text lines in one shared buffer and answers with fixed
// or preset results, leaving the level untouched. Entry points that take a line pass it through
// LineNumber, which also saves its special and tag, before Record appends the entry. This state is
// global and accumulates, so SpecialsClearCalls has to run between independent checks.
char specials_calls[4096];
int32_t use_special_answer = 1;
int16_t last_special_line_special;
int16_t last_special_line_tag;
int32_t last_special_user_health = -1;

void SpecialsClearCalls()
{
    specials_calls[0] = '\0';
    use_special_answer = 1;
    last_special_line_special = 0;
    last_special_line_tag = 0;
    last_special_user_health = -1;
}

static void Record(const char *format, ...)
{
    char line[128];
    va_list args;
    va_start(args, format);
    vsnprintf(line, sizeof(line), format, args);
    va_end(args);
    const size_t used = strlen(specials_calls);
    // When the buffer is full, snprintf drops the excess but still terminates the text, so used
    // stays below the buffer size and the subtraction cannot wrap.
    snprintf(specials_calls + used, sizeof(specials_calls) - used, "%s\n", line);
}

static long LineNumber(const Line *line)
{
    // Saved before the range check, so a scratch line that yields -1 still leaves its special and
    // tag; a null line keeps the previous values.
    if (line != nullptr)
    {
        last_special_line_special = line->special;
        last_special_line_tag = line->tag;
    }
    // A scratch line of no level is compared by address, never subtracted.
    const uintptr_t at = reinterpret_cast<uintptr_t>(line);
    const uintptr_t first = reinterpret_cast<uintptr_t>(lines);
    if (lines == nullptr || line == nullptr || at < first || at >= first + sizeof(Line) * uintptr_t(numlines))
        return -1;
    return static_cast<long>((at - first) / sizeof(Line));
}

int32_t P_UseLineSpecial(MapObject *thing, Line *line, int32_t side)
{
    Record("use %ld %d", LineNumber(line), side);
    last_special_user_health = thing != nullptr && thing->player != nullptr ? thing->player->health : -1;
    return use_special_answer;
}

void P_CrossLineSpecial(Line *line, int32_t side, MapObject *)
{
    Record("cross %ld %d", LineNumber(line), side);
}

void P_FlipSwitchTexture(Line *line, int32_t use_again)
{
    Record("flip %ld %d", LineNumber(line), use_again);
}

int32_t EV_StartDoor(Line *line, int32_t type)
{
    Record("door %ld %d", LineNumber(line), type);
    return 1;
}

int32_t EV_MoveFloor(Line *line, int32_t type)
{
    Record("floor %ld %d", LineNumber(line), type);
    return 1;
}

int32_t EV_StartPlat(Line *line, int32_t type, int32_t amount)
{
    Record("plat %ld %d %d", LineNumber(line), type, amount);
    return 1;
}

void P_PlayerInSpecialSector(Player *player)
{
    Record("sector %ld", static_cast<long>(player - players));
}
