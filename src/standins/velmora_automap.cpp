// Stand-in for the second game's automap, until it lands: the state a saved
// game keeps, held as it was given; a test may read it.
#include <cstdint>
#include <vector>

#include "velmora/play/play_services.h"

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
