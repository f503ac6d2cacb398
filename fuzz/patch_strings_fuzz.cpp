// Fuzzes the format-safety check: any replacement of a built-in format that
// the check accepts must print with the built-in format's arguments.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "patch/patch_strings.h"
#include "core/zone.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Z_Init();
    // Refusals print a warning line each; keep them off the log.
    FILE *quiet = freopen("/dev/null", "w", stdout);
    (void)quiet;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    static const char *const built_in[] = {
        "fuzz %d %s %c",
        "fuzz %5.2f of %u%%",
        "fuzz %p %ld %hd",
        "fuzz %*d %.*s",
        "fuzz %lld %Lf %zu",
    };
    int which = data[0] % 5;
    std::string replacement(reinterpret_cast<const char *>(data + 1), size - 1);
    replacement = replacement.c_str();  // up to the first zero byte
    // A conversion cut off by the end of the text is refused by the C
    // library (the call fails, nothing is read), but the sanitizer's printf
    // interceptor reads on past the terminator; such texts are left out.
    size_t last = replacement.rfind('%');
    if (last != std::string::npos &&
        replacement.find_first_not_of("%-+ #0'I123456789.*hlLqjzt", last) == std::string::npos)
        return 0;
    DEH_AddStringReplacement(built_in[which], replacement.c_str());

    char out[256];
    switch (which)
    {
        case 0:
            DEH_Snprintf(out, sizeof(out), built_in[0], 7, "text", 'c');
            break;
        case 1:
            DEH_Snprintf(out, sizeof(out), built_in[1], 1.5, 3u);
            break;
        case 2:
            DEH_Snprintf(out, sizeof(out), built_in[2], (void *)out, 9L, (short)2);
            break;
        case 3:
            DEH_Snprintf(out, sizeof(out), built_in[3], 4, 5, 2, "precision");
            break;
        case 4:
            DEH_Snprintf(out, sizeof(out), built_in[4], 1LL, (long double)2.5, (size_t)3);
            break;
    }
    return 0;
}
