// The statistics dump: copies of the end-of-level record of every finished
// level, written as a plain-text report when the program ends.
#pragma once
#include <cstdint>
#include <cstdio>

struct IntermissionInfo;

constexpr int32_t STAT_DUMP_CAPACITY = 32;
extern IntermissionInfo captured_stats[STAT_DUMP_CAPACITY];
extern int32_t captured_stats_count;
// 0 episodic, 1 numbered maps, 10 not known (yet).
extern int32_t discovered_layout;

void G_CaptureLevelStats();
void D_StatDumpFormat(FILE *stream, int32_t count, int32_t total);
void D_StatDumpReport();
