// Fuzzes the third game's script lexer on any bytes: the input is the script
// text, read token by token with numbers and push-backs mixed in by the
// tokens themselves. Tokens never pass 63 characters, lines only grow, and
// every refusal is a reported script error.
#include <cstring>

#include "sarvo/flow/script_lexer.h"
#include "sarvo_scripts.h"

static int32_t script_lump = -1;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (script_lump < 0)
        script_lump = sarvo_fuzz::SetUp("FUZZSCR");
    sarvo_fuzz::TakeInput(script_lump, data, size);
    try
    {
        SC_OpenLump("FUZZSCR");
        int32_t line = sc_Line;
        int pushed = 0;
        for (int tokens = 0; SC_GetString(); ++tokens)
        {
            if (strlen(sc_String) >= size_t(kScriptTokenSize) || sc_Line < line || sc_Line > int32_t(size) + 1)
                abort();
            line = sc_Line;
            // A token that begins with a digit asks for the next one as a
            // number; a "#" pushes the token back once.
            if (sc_String[0] >= '0' && sc_String[0] <= '9')
                SC_MustGetNumber();
            else if (sc_String[0] == '#' && !pushed++)
                SC_UnGet();
            if (tokens > int(size) + 1)
                abort();
        }
        SC_Close();
    }
    catch (const sarvo_fuzz::Refusal &refusal)
    {
        const char *m = refusal.what();
        if (strncmp(m, "Script error, \"FUZZSCR\" line ", 29) != 0 &&
            strncmp(m, "SC_GetNumber: Bad numeric constant \"", 36) != 0)
            abort();
        SC_Close();
    }
    return 0;
}
