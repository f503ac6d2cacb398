// Recording stand-ins for the line specials, switches and movers.
#include "standins/karn_specials.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "karn/play/level_data.h"
#include "karn/play/player.h"

char specials_calls[4096];

void SpecialsClearCalls()
{
    specials_calls[0] = '\0';
}

static void Record(const char *format, ...)
{
    char line[128];
    va_list args;
    va_start(args, format);
    vsnprintf(line, sizeof(line), format, args);
    va_end(args);
    const size_t used = strlen(specials_calls);
    snprintf(specials_calls + used, sizeof(specials_calls) - used, "%s\n", line);
}

static long LineNumber(const Line *line)
{
    return lines != nullptr && line != nullptr ? static_cast<long>(line - lines) : -1;
}

int32_t P_UseLineSpecial(MapObject *, Line *line, int32_t side)
{
    Record("use %ld %d", LineNumber(line), side);
    return 1;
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
