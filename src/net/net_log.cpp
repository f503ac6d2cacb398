// The debug log file: open from NET_StartDebugLog until the program ends.
#include "net/net_log.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <sys/stat.h>

#include "core/arguments.h"
#include "display/timer.h"
#include "core/file_helpers.h"
#include "net/packet.h"
#include "core/system.h"

static FILE *net_debug_file = nullptr;
static int32_t close_registered = 0;

void NET_CloseDebugLog()
{
    if (net_debug_file != nullptr)
        fclose(net_debug_file);
    net_debug_file = nullptr;
}

void NET_StartDebugLog()
{
    const int p = M_CheckParmArgs("-netlog", 1);
    if (p <= 0)
        return;
    const char *path = argument_vector.values[p + 1];
    // Only a plain file is a log: opening a FIFO would wait for a reader for
    // ever, and a folder cannot be written.
    struct stat st;
    const bool other = stat(path, &st) == 0 && !S_ISREG(st.st_mode);
    FILE *file = other ? nullptr : M_fopen(path, "w");
    if (file == nullptr)
        I_Error("Failed to open %s to write debug log.", path);
    NET_CloseDebugLog();
    net_debug_file = file;
    if (!close_registered)
        I_AtExit(NET_CloseDebugLog, 1);
    close_registered = 1;
}

void NET_Log(const char *format, ...)
{
    if (net_debug_file == nullptr)
        return;
    fprintf(net_debug_file, "%8d: ", int(I_GetTimeMS()));
    va_list args;
    va_start(args, format);
    vfprintf(net_debug_file, format, args);
    va_end(args);
    fputc('\n', net_debug_file);
    // Kept on disk line by line: the log is read after a crash or a hang.
    fflush(net_debug_file);
}

void NET_LogPacket(const NetPacket *packet)
{
    if (net_debug_file == nullptr || packet->pos >= uint32_t(packet->len))
        return;
    const uint8_t *first = packet->data + packet->pos;
    const uint32_t count = uint32_t(packet->len) - packet->pos;
    fprintf(net_debug_file, "\t%02x", first[0]);
    for (uint32_t i = 1; i < count; ++i)
        fprintf(net_debug_file, "%s%02x", i % 16 == 0 ? "\n\t" : " ", first[i]);
    fputc('\n', net_debug_file);
    fflush(net_debug_file);
}
