// Names of mouse and gamepad buttons on the binding pages.
#include "display/binding_rules.h"

#include "string_helpers.h"

const char *M_ButtonName(int32_t value, int32_t kind, char *buffer, size_t size)
{
    if (value == -1)
        return "---";
    if (kind == 1)
    {
        static const char *const names[5] = {"LEFT", "RIGHT", "MIDDLE", "WHLUP", "WHLDN"};
        if (value >= 0 && value < 5)
            return names[value];
        M_snprintf(buffer, size, "BTN%lld", (long long)value + 1);
        return buffer;
    }
    static const char *const pad_names[15] = {"A",        "B",       "X",       "Y",       "BACK",
                                              "GUIDE",    "START",   "LSTICK",  "RSTICK",  "LSHOULDR",
                                              "RSHOULDR", "DPAD_UP", "DPAD_DN", "DPAD_LT", "DPAD_RT"};
    if (value >= 0 && value < 15)
        return pad_names[value];
    if (value == 21)
        return "LTRIGGER";
    if (value == 22)
        return "RTRIGGER";
    M_snprintf(buffer, size, "PAD%lld", (long long)value + 1);
    return buffer;
}
