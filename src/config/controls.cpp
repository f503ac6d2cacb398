// The common control bindings, the chat keys and the scan-code table.
#include "config/controls.h"

#include "config/config_table.h"
#include "config/config_variant.h"
#include "core/string_helpers.h"

Controls controls;

// Two key codes have two scan codes: 182 (both shift keys, 42 and 54) and 45
// (the minus key 12 and the keypad minus 74); writing picks the first, except
// for shift, which the writer always gives as 54.
const int32_t ScanCodeToKey[128] = {
    0,   27,  49,  50,  51,  52,  53,  54,  55,  56,  57,  48,  45,  61,  127, 9,    // 0-15
    113, 119, 101, 114, 116, 121, 117, 105, 111, 112, 91,  93,  13,  157, 97,  115,  // 16-31
    100, 102, 103, 104, 106, 107, 108, 59,  39,  96,  182, 92,  122, 120, 99,  118,  // 32-47
    98,  110, 109, 44,  46,  47,  182, 253, 184, 32,  186, 187, 188, 189, 190, 191,  // 48-63
    192, 193, 194, 195, 196, 255, 198, 199, 173, 201, 45,  172, 204, 174, 251, 207,  // 64-79
    175, 209, 210, 211, 0,   0,   0,   215, 216, 0,   0,   0,   0,   0,   0,   0,    // 80-95
    0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,    // 96-111
    0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   217, 0,    // 112-127
};

void M_BindControls()
{
#define CONTROL(name, value) M_BindConfigVariable(#name, &controls.name);
#include "config/control_rows.inc"
#undef CONTROL
}

void M_BindChatControls()
{
    M_BindConfigVariable("key_multi_msg", &controls.key_multi_msg);
    M_BindConfigVariable("key_multi_msg2", &controls.key_multi_msg2);
    for (int n = 1; n <= CONFIG_CHAT_PLAYERS; ++n)
    {
        char name[32];
        M_snprintf(name, sizeof(name), "key_multi_msgplayer%i", n);
        M_BindConfigVariable(name, &controls.key_multi_msgplayer[n - 1]);
        M_snprintf(name, sizeof(name), "key_multi_msgplayer%i_2", n);
        M_BindConfigVariable(name, &controls.key_multi_msgplayer_2[n - 1]);
    }
}
