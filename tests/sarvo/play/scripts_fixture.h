// Levels of the third game with compiled scripts written as text, loaded in
// the test process, and the thinker pass run a tic at a time without the
// rest of the play tic, so that only the scripts (and map objects standing
// still) act.
#pragma once
#include <cstring>
#include <string>

#include "sarvo/play/scripts.h"
#include "world_fixture.h"

namespace fixture {

// TwoRooms with sector 0 tagged 1 and sector 1 tagged 2, line 0 carrying
// special 80, and the scripts assembled from text.
inline SarvoLevel ScriptedTwoRooms(const std::string &scripts)
{
    SarvoLevel level = SarvoTwoRooms();
    level.geometry.sectors[0].tag = 1;
    level.geometry.sectors[1].tag = 2;
    level.lines[0].special = 80;
    level.behavior = AssembleScripts(scripts);
    return level;
}

// Loads the level as MAP01 (and, when given, a second one as MAP05) and
// loads map `map`; the world variables and the store start empty, as at a
// new game.
inline void LoadScripted(const SarvoLevel &level, int32_t map = 1, const SarvoLevel *second = nullptr)
{
    memset(WorldVars, 0, sizeof(WorldVars));
    memset(ACSStore, 0, sizeof(ACSStore));
    WadBuilder b = SarvoLevelArchive();
    AddSarvoLevel(b, "MAP01", level);
    if (second != nullptr)
        AddSarvoLevel(b, "MAP05", *second);
    LoadSarvoLevel(b, map);
}

inline void LoadScripts(const std::string &scripts)
{
    LoadScripted(ScriptedTwoRooms(scripts));
}

// One pass over the thinkers, freeing the removed ones, then the level time.
inline void RunThinkerTics(int count)
{
    for (int i = 0; i < count; ++i)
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
}

// The thinker of the running script with that number, or null.
inline AcsScript *ScriptThinker(int32_t number)
{
    for (Thinker *th = thinker_ring.next; th != &thinker_ring; th = th->next)
        if (th->function == P_ScriptThinker && reinterpret_cast<AcsScript *>(th)->number == number)
            return reinterpret_cast<AcsScript *>(th);
    return nullptr;
}

// The state of the level's script with that number, -1 when it has none.
inline int32_t ScriptState(int32_t number)
{
    for (int32_t i = 0; i < ACScriptCount; ++i)
        if (ACSInfo[i].number == number)
            return ACSInfo[i].state;
    return -1;
}

}  // namespace fixture
