// The instrument map of the GUS emulation (the DMXGUS lump) and the Timidity
// configuration written from it, or from a general-MIDI configuration, for
// the mixer's built-in MIDI player.
#pragma once
#include <cstddef>
#include <cstdint>

// The patch tables, indexed by instrument number 0..255.
struct GusPatchTable
{
    char *names[256];     // null when no line named the instrument
    int32_t mapping[256]; // -1 when no line named the instrument
};

void GUS_InitPatchTable(GusPatchTable *table);
void GUS_FreePatchTable(GusPatchTable *table);
// Parses the lump text (len bytes; no terminator needed). The mapping of each
// line is its column for the memory size: ram_kb / 256 when that is 1..4,
// 1 below 256 KB and 4 from 1024 KB on.
void GUS_ParseConfig(const char *text, size_t len, int32_t ram_kb, GusPatchTable *table);
// Writes the GUS configuration to path; false when it cannot (no patch path,
// a file that cannot be written). Needs the DMXGUS or DMXGUSC lump.
bool GUS_WriteConfig(const char *path, const char *patch_path, int32_t ram_kb);
// Writes the general-MIDI configuration that sources `cfg_path`.
bool GUS_WriteGeneralMidiConfig(const char *path, const char *cfg_path);
