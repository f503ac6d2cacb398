// Stand-in for what the level scripts call before its owners land: the play
// tic (only the thinker pass and the level time), script messages (written
// to standard output until the message line exists), sounds and sound
// sequences by name (nothing plays), the line-ID table (no line has an ID)
// and the line-special dispatcher (nothing starts). Delete when they land.
#include <cstdio>
#include <cstring>

#include "engine/play/thinker.h"
#include "sarvo/play/flow_services.h"
#include "sarvo/play/line_specials.h"
#include "sarvo/play/map_object.h"
#include "sarvo/play/map_things.h"
#include "sarvo/play/play_tick.h"

void P_RunTic()
{
    Thinker *th = thinker_ring.next;
    while (th != &thinker_ring)
    {
        if (P_ThinkerIsRemoved(th))
        {
            th = P_FreeRemovedThinker(th);
            continue;
        }
        th->function(th);
        th = th->next;
    }
    ++level_time;
}

void P_SetUltimateMessage(Player *, const char *message, int32_t, bool)
{
    const size_t length = strlen(message);
    printf("%s%s", message, length > 0 && message[length - 1] == '\n' ? "" : "\n");
    fflush(stdout);
}

int32_t S_GetSoundID(const char *)
{
    return 0;
}

void S_StartSoundAtVolume(MapObject *, int32_t, int32_t) {}
void SN_StartSequenceName(MapObject *, const char *) {}

Line *P_FindLine(int32_t, int32_t *search_position)
{
    *search_position = -1;
    return nullptr;
}

bool P_DoLineSpecial(int32_t, uint8_t *, Line *, int32_t, MapObject *)
{
    return false;
}
