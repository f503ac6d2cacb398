// The level statistics line and its file.
#include "engine/flow/level_stat.h"

#include <cstdio>
#include <cstring>

#include "core/string_helpers.h"

static int32_t level_stat_written = 0;

void G_ResetLevelStat()
{
    level_stat_written = 0;
}

void G_FormatLevelStatTime(char *buffer, size_t size, int32_t tics)
{
    // Hours and then minutes are taken off the seconds in turn: 130000 tics are 3714.29 seconds,
    // which leave 114.29 after 1 hour and 54.29 after 1 minute, shown as "1:01:54.29".
    float seconds = float(tics) / 35.0f;
    int hours = int(seconds / 3600.0f);
    seconds -= float(hours) * 3600.0f;
    int minutes = int(seconds / 60.0f);
    seconds -= float(minutes) * 60.0f;
    if (hours > 0)
        M_snprintf(buffer, size, "%d:%02d:%05.2f", hours, minutes, double(seconds));
    else
        M_snprintf(buffer, size, "%01d:%05.2f", minutes, double(seconds));
}

void G_AppendLevelStat(const LevelStatLine &line)
{
    FILE *file = fopen("levelstat.txt", level_stat_written ? "a" : "w");
    if (file == nullptr)
    {
        fprintf(stderr, "G_WriteLevelStat: Unable to open levelstat.txt for writing!\n");
        return;
    }
    // Set only once the file is open, so after a failed first attempt the next call still starts
    // the file afresh instead of appending to old contents.
    level_stat_written = 1;

    char level_text[32];
    char total_text[32];
    G_FormatLevelStatTime(level_text, sizeof(level_text), line.level_tics);
    G_FormatLevelStatTime(total_text, sizeof(total_text), line.total_tics);
    // The total loses its hundredths by cutting, not rounding: "1:01:54.29" becomes "1:01:54".
    char *dot = strrchr(total_text, '.');
    if (dot != nullptr)
        *dot = '\0';
    fprintf(file, "%s%s - %s (%s)  K: %d/%d  I: %d/%d  S: %d/%d\n", line.level, line.secret_exit ? "s" : "",
            level_text, total_text, line.kills, line.total_kills, line.items, line.total_items, line.secrets,
            line.total_secrets);
    fclose(file);
}
