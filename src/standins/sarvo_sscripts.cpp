// Stand-in for what the level scripts and line specials call before its
// owners land: the play tic (only the thinker pass and the level time),
// script messages (written to standard output until the message line
// exists), sounds and sound sequences by name (nothing plays), the line-ID
// table (no line has an ID), the movers, polyobject moves, thing specials,
// thrust, damage, lightning and the leave-level request (nothing starts, and
// each reports failure). Delete when they land.
#include <cstdio>
#include <cstring>

#include "engine/play/thinker.h"
#include "sarvo/play/damage.h"
#include "sarvo/play/doors.h"
#include "sarvo/play/floors.h"
#include "sarvo/play/flow_services.h"
#include "sarvo/play/lights.h"
#include "sarvo/play/map_object.h"
#include "sarvo/play/map_things.h"
#include "sarvo/play/mobj_motion.h"
#include "sarvo/play/platforms.h"
#include "sarvo/play/play_tick.h"
#include "sarvo/play/polyobjects.h"
#include "sarvo/play/thing_specials.h"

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

bool EV_StartFloor(uint8_t *, int32_t) { return false; }
bool BuildStairs(uint8_t *, int32_t, int32_t) { return true; }
bool EV_StartPillar(uint8_t *, int32_t) { return false; }
bool EV_OpenPillar(uint8_t *) { return false; }
bool EV_WaggleFloor(int32_t, int32_t, int32_t, int32_t, int32_t) { return false; }
bool EV_FloorAndCeilingByValue(uint8_t *, bool) { return false; }
bool EV_StartCeiling(uint8_t *, int32_t) { return false; }
bool EV_StopCrushingCeiling(int32_t) { return false; }
bool EV_StopCrushingFloors() { return false; }
bool EV_StartDoor(uint8_t *, int32_t) { return false; }
bool EV_ManualDoor(Line *) { return false; }
bool EV_StartPlat(uint8_t *, int32_t) { return false; }
void EV_HaltPlat(int32_t) {}
bool EV_StartLight(uint8_t *, int32_t) { return false; }
bool EV_RotatePoly(uint8_t *, int32_t, bool) { return false; }
bool EV_MovePoly(uint8_t *, bool, bool) { return false; }
bool EV_OpenPolyDoor(uint8_t *, int32_t) { return false; }
bool EV_TeleportToSpot(int32_t, MapObject *, bool) { return false; }
bool EV_LaunchFromThings(uint8_t *, bool) { return false; }
bool EV_SpawnAtThings(uint8_t *, bool) { return false; }
bool EV_ThingActivate(int32_t) { return false; }
bool EV_ThingDeactivate(int32_t) { return false; }
bool EV_ThingRemove(int32_t) { return false; }
bool EV_ThingDestroy(int32_t) { return false; }
bool EV_StartQuake(uint8_t *) { return false; }
bool EV_UsePuzzleItem(Line *, MapObject *) { return false; }
void P_ThrustMobj(MapObject *, uint32_t, fixed_t) {}
void P_DamageMobj(MapObject *, MapObject *, MapObject *, int32_t) {}
void P_ForceLightning() {}
void G_LeaveLevel(int32_t, int32_t) {}
