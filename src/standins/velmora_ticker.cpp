// Stand-in for the second game's game ticker, until v-ticker lands: a play
// tic runs the thinkers and counts the level's time; the title loop shows
// its first page and stays there.
#include <cstdint>
#include <cstring>

#include "karn/play/thinker.h"
#include "standins/velmora_loop_standins.h"
#include "system.h"
#include "velmora/play/play_services.h"

char title_page_name[9] = "TITLE";
int32_t title_sequence_step = 0;

// Watch point for tests: the tics run.
int32_t standin_tics_run = 0;

void D_BeginTitleLoop()
{
    game_action = 0;
    game_state = 3;
    strcpy(title_page_name, "TITLE");
    title_sequence_step = 0;
}

void G_RunTic(TicCommand *, int32_t *)
{
    ++standin_tics_run;
    if (G_DemoPlaybackPending())
        I_Quit();
    if (game_state != 0 || paused)
        return;
    interp_frame_tic = play_tic_count;
    for (Thinker *t = thinker_ring.next; t != &thinker_ring;)
    {
        Thinker *next = t->next;
        if (P_ThinkerIsRemoved(t))
            P_UnlinkThinker(t);
        else if (t->function != nullptr)
            t->function(t);
        t = next;
    }
    ++level_time;
    ++play_tic_count;
}
