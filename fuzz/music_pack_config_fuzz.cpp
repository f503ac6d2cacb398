// Fuzzes the music-pack substitution file parser: every entry it adds has a
// prefix of 1 to 40 lower-case hexadecimal digits and a file name.
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "sound/music_packs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    const uint32_t before = subst_music_len;
    I_MP_ParseSubstituteConfig("fuzz.cfg", text.c_str(), "/nonexistent/music/");
    for (uint32_t i = before; i < subst_music_len; ++i)
    {
        const char *prefix = subst_music[i].hash_prefix;
        const size_t length = strlen(prefix);
        if (length < 1 || length > 40 || subst_music[i].filename[0] == '\0')
            abort();
        for (size_t j = 0; j < length; ++j)
            if (!isxdigit(uint8_t(prefix[j])) || isupper(uint8_t(prefix[j])))
                abort();
        free(subst_music[i].hash_prefix);
        free(subst_music[i].filename);
    }
    subst_music_len = before;
    return 0;
}
