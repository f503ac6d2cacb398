// The level statistics file both games write with "-levelstat": one line
// per completed level in levelstat.txt of the working folder.
#pragma once
#include <cstddef>
#include <cstdint>

// A time of t tics as the statistics line shows it: "%d:%02d:%05.2f" from
// one hour, else "%01d:%05.2f".
void G_FormatLevelStatTime(char *buffer, size_t size, int32_t tics);

struct LevelStatLine
{
    const char *level;  // "E1M1", "MAP01"
    int32_t secret_exit;
    int32_t level_tics;
    int32_t total_tics;  // finished levels plus this one
    int32_t kills, total_kills;
    int32_t items, total_items;
    int32_t secrets, total_secrets;
};
// Appends the line (the first write of the run truncates the file); a file
// that cannot be opened only gets a warning on standard error.
void G_AppendLevelStat(const LevelStatLine &line);
// Forgets that levelstat.txt was written in this run (for tests).
void G_ResetLevelStat();
