// Stand-in for the second game's automap until it lands: no picture is
// cached and nothing is drawn; its responder eats an event when a test says
// so (a test may count the re-centrings), and the state a saved game keeps
// is held as it was given (a test may read it).
#include <cstdint>
#include <vector>

#include "standins/velmora_loop_standins.h"
#include "velmora/flow/flow_services.h"
#include "velmora/play/play_services.h"

int32_t standin_automap_eats = 0;
int32_t standin_automap_recentres = 0;
int32_t automap_mark_count = 0;

void AM_LoadPictures()
{
}

void AM_Draw()
{
}

void AM_DrawMinimap()
{
}

void AM_DrawLevelName()
{
}

int32_t AM_HandleEvent(const InputEvent *)
{
    return standin_automap_eats;
}

void AM_ResetToPlayer()
{
    ++standin_automap_recentres;
}

AutomapSavedState standin_automap = {0, 1, 0, 0, 0x10000, 0, 0};
std::vector<int64_t> standin_automap_marks;

void AM_GetSavedState(AutomapSavedState *state, const int64_t **marks, int32_t *mark_count)
{
    *state = standin_automap;
    *marks = standin_automap_marks.data();
    *mark_count = int32_t(standin_automap_marks.size() / 2);
}

void AM_RestoreSavedState(const AutomapSavedState &state, const int64_t *marks, int32_t mark_count)
{
    standin_automap = state;
    standin_automap_marks.assign(marks, marks + 2 * mark_count);
}
