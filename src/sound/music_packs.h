// Music packs: digital recordings that replace songs, chosen by the SHA-1
// digest of the song lump, from substitution files and known file names.
#pragma once
#include <cstdint>

struct MusicSubstitution
{
    char *hash_prefix;  // 1 to 40 lower-case hexadecimal digits
    char *filename;
};

// The entries in the order added: configuration files first, then the
// built-in rows whose files exist.
extern MusicSubstitution *subst_music;
extern uint32_t subst_music_len;

// Parses one substitution file's text, appending its entries; errors name
// `path` and the line.
void I_MP_ParseSubstituteConfig(const char *path, const char *text, const char *music_folder);

// Writes the example substitution file listing every song lump, then ends
// the program.
[[noreturn]] void I_MP_DumpSubstituteConfig(const char *path);
