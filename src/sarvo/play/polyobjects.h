// Polyobjects of the third game: building them from the level's start
// spots, anchors and outline lines, the outline walk, their own blockmap,
// and moving and turning them, pushing and crushing what is in the way,
// with the slide, rotation and door movers that the line specials start.
#pragma once
#include <cstdint>

#include "engine/play/thinker.h"
#include "sarvo/play/world.h"

// Counts (segs null) or stores (segs the list after the first seg) the segs
// of the outline that starts at start_x, start_y and goes on from x, y,
// each the first seg of the level starting where the last one ended.
void IterFindPolySegs(fixed_t start_x, fixed_t start_y, fixed_t x, fixed_t y, int32_t *count, Seg **segs);

// Enters the polyobject in every cell of the polyobject blockmap its first
// vertices' box covers, and keeps the box.
void PO_LinkToBlockmap(Polyobject *po);

// Builds the level's po_spot_count polyobjects from the things lump of the
// map whose marker is map: outlines from start lines or explicit lines,
// moved from their anchors to their start spots, then linked.
void PO_Init(int32_t map);

// Movers: a rotation or slide (speed an angle or fixed distance per tic,
// distance still to go, 0xFFFFFFFF for a rotation for ever; angle the fine
// index of a slide's way) and a door that slides or swings open, waits and
// closes. Saved games write the fields one by one, in this order.
struct PolyMover
{
    Thinker thinker;
    int32_t polyobj;
    int32_t speed;
    uint32_t distance;
    int32_t angle;
    fixed_t x_speed, y_speed;
};

enum PolyDoorKind : int32_t
{
    PODOOR_NONE = 0,
    PODOOR_SLIDE = 1,
    PODOOR_SWING = 2,
};

struct PolyDoor
{
    Thinker thinker;
    int32_t polyobj;
    int32_t speed;
    int32_t distance;
    int32_t total_distance;
    int32_t direction;  // a fine angle for a slide, 1 or -1 for a swing
    fixed_t x_speed, y_speed;
    int32_t tics;  // the wait before moving
    int32_t wait_tics;
    int32_t kind;
    int32_t closing;
};

// The polyobject of the number, or null.
Polyobject *PO_Find(int32_t number);
void PO_UnlinkFromBlockmap(Polyobject *po);

// Moves or turns the polyobject of the number unless a thing is in the way
// (pushing it either way); from_mover tells that a mover's step may be
// drawn between tics. An unknown number stops the program.
bool PO_MovePolyobj(int32_t number, fixed_t dx, fixed_t dy, bool from_mover);
bool PO_RotatePolyobj(int32_t number, uint32_t angle, bool from_mover);
// Pushes the solid things across the seg's line; true when there was one.
bool PO_PushThings(Seg *seg, Polyobject *po);
// Whether seg `index`'s first vertex is also the first vertex of an earlier
// seg of the list (a move has shifted it already).
bool PO_VertexSeenBefore(const Polyobject *po, int32_t index);

// args are a special's five bytes; args[0] is the polyobject number. A
// polyobject busy with a mover refuses unless override; its mirrors follow,
// each turning or sliding the other way.
bool EV_RotatePoly(const uint8_t *args, int32_t direction, bool override);
bool EV_MovePoly(const uint8_t *args, bool times_eight, bool override);
bool EV_OpenPolyDoor(const uint8_t *args, int32_t kind);

void PO_RotateThinker(Thinker *thinker);
void PO_MoveThinker(Thinker *thinker);
void PO_DoorThinker(Thinker *thinker);
