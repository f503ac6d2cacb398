// Unlike the first game's blocks: its own stream noting the first bad value, no stopped movers, flickers or buttons.
// Writers and readers of the second game's saved-game blocks. A saved game
// comes from outside: every number a reader indexes with is checked, a
// count is bounded by the bytes left, and the first bad value is recorded
// on the stream so that the caller can put the running game back.
#include "velmora/play/save_archive.h"

#include <cstring>
#include <vector>

#include "engine/play/active_ceilings.h"
#include "engine/play/active_plats.h"
#include "engine/play/block_links.h"
#include "engine/play/level_data.h"
#include "engine/play/lights.h"
#include "engine/play/save_world.h"
#include "engine/play/thinker.h"
#include "velmora/play/ceilings.h"
#include "velmora/play/doors.h"
#include "velmora/play/floors.h"
#include "velmora/play/info.h"
#include "velmora/play/map_object.h"
#include "velmora/play/platforms.h"
#include "velmora/play/play_services.h"
#include "velmora/play/player.h"
#include "velmora/play/save_stream.h"
#include "velmora/play/weapons.h"
#include "core/zone.h"

// The stored target numbers of the map objects read, in list order, until
// P_RestoreTargets turns them into references.
struct StoredTarget
{
    MapObject *mobj;
    // 1-based place in the saved list, kept just as it was read; 0 stands for no target.
    // P_RestoreTargets checks it before indexing with it.
    int32_t target;
};
// Entry n - 1 must be the object that ObjectNumber numbered n when the game was written.
// UnarchiveMobj therefore appends one entry for each object it keeps, in reading order; skipping
// or reordering one would send later targets to the wrong objects.
static std::vector<StoredTarget> stored_targets;

// A reference field the readers ignore (the thinker links, the objects,
// the message) is written as 0, not as the address: the same game gives the
// same bytes in every run and after a restore, and no address leaves the
// program in a file.
static void WriteIgnored(const void *)
{
    // The 0 still takes the room of a long, so the fields after it keep their places and
    // ReadIgnored has a value to test.
    SV_WriteLong(0);
}

static int32_t ReadInt()
{
    return int32_t(SV_ReadLong());
}

// A reference field the writers store as 0: anything else is damage.
static void ReadIgnored()
{
    if (SV_ReadLong() != 0)
        SV_Fail("Bad savegame");
}

// The flags the writers store as 0 or 1.
static bool AreFlags(const int32_t *values, int count)
{
    for (int i = 0; i < count; ++i)
        if (values[i] != 0 && values[i] != 1)
            return false;
    return true;
}

static bool AreNotNegative(const int32_t *values, int count)
{
    for (int i = 0; i < count; ++i)
        if (values[i] < 0)
            return false;
    return true;
}

// Records "Bad savegame" unless low <= value < limit.
static bool InRange(int32_t value, int32_t low, int32_t limit)
{
    if (value >= low && value < limit)
        return true;
    // The failure is only recorded and control comes back, so a caller must test the result before
    // it indexes with the value. The limit itself is outside: for 10 sectors, 9 passes and 10
    // fails.
    SV_Fail("Bad savegame");
    return false;
}

/* ---------------------------------------------------------------------------
 * Compact numbering
 * ------------------------------------------------------------------------- */

int32_t P_StoredStateNumber(const MobjState *state)
{
    // No state and state 0 share the number 0, which P_StateFromStored reads back as null.
    if (state == nullptr)
        return 0;
    const int32_t s = int32_t(state - states);
    // States 495 to 497 have no number of their own: they are stored as 494, and the states above
    // them move down by three. So 494 gives 494, 496 gives 494 and 498 gives 495. Something saved
    // in one of those three states resumes in state 494.
    if (s < 495)
        return s;
    return s <= 497 ? 494 : s - 3;
}

MobjState *P_StateFromStored(int32_t number)
{
    // Opens the gap that P_StoredStateNumber closed: 494 stays 494, 495 becomes 498 and 500
    // becomes 503, so 495 to 497 are not produced. The table bound is put on the shifted number
    // because that is the one used as an index.
    const int32_t s = number > 494 ? number + 3 : number;
    if (number <= 0 || s >= NUMSTATES)
        return nullptr;
    return &states[s];
}

int32_t P_StoredThingType(int32_t type)
{
    // Type 87 is stored under the number of type 86 and the later types move down by one: 86 gives
    // 86, 87 gives 86, 88 gives 87. An object of type 87 is therefore read back as type 86.
    if (type < 87)
        return type;
    return type == 87 ? 86 : type - 1;
}

int32_t P_ThingTypeFromStored(int32_t number)
{
    // 86 stays 86 and 87 becomes 88, so type 87 does not come back. The result is not tested here;
    // UnarchiveMobj holds it against NUMMOBJTYPES before it looks anything up with it.
    return number > 86 ? number + 1 : number;
}

/* ---------------------------------------------------------------------------
 * Players
 * ------------------------------------------------------------------------- */

static void WriteInts(const int32_t *values, int count)
{
    for (int i = 0; i < count; ++i)
        SV_WriteLong(uint32_t(values[i]));
}

static void ReadInts(int32_t *values, int count)
{
    // Does not stop when the stream fails midway. Callers read their whole record first and ask
    // SV_Failed() before they trust any of it.
    for (int i = 0; i < count; ++i)
        values[i] = ReadInt();
}

// The order and width of these writes are the record's format: nothing in the stream names a
// field, so UnarchivePlayer must read in exactly this order. A field added, dropped or moved here
// needs the same change there. Of the tic command, the spare fields and the two look sums are left
// out.
void P_ArchivePlayer(const Player *p)
{
    WriteIgnored(p->object);
    SV_WriteLong(uint32_t(p->state));
    SV_WriteByte(uint8_t(p->command.forward_move));
    SV_WriteByte(uint8_t(p->command.side_move));
    SV_WriteWord(uint16_t(p->command.angle_turn));
    // A byte in TicCommand but a word in the record, and written ahead of chat_char, unlike the
    // struct's order. The reader narrows it to a byte again.
    SV_WriteWord(p->command.consistency);
    SV_WriteByte(p->command.chat_char);
    SV_WriteByte(p->command.buttons);
    SV_WriteByte(p->command.look_fly);
    SV_WriteByte(p->command.artifact);
    const int32_t view[] = {p->view_z, p->view_height, p->view_height_delta, p->bob, p->fly_height, p->look,
                            p->centering, p->health, p->armor_points, p->armor_kind};
    WriteInts(view, 10);
    for (const InventorySlot &slot : p->inventory)
    {
        SV_WriteLong(uint32_t(slot.type));
        SV_WriteLong(uint32_t(slot.count));
    }
    SV_WriteLong(uint32_t(p->ready_artifact));
    SV_WriteLong(uint32_t(p->artifact_count));
    SV_WriteLong(uint32_t(p->inventory_slots));
    WriteInts(p->powers, NUMPOWERS);
    WriteInts(p->keys, NUMKEYS);
    SV_WriteLong(uint32_t(p->has_bag));
    WriteInts(p->frags, MAXPLAYERS);
    SV_WriteLong(uint32_t(p->ready_weapon));
    SV_WriteLong(uint32_t(p->pending_weapon));
    WriteInts(p->weapon_owned, NUMWEAPONS);
    WriteInts(p->ammo, NUMAMMO);
    WriteInts(p->max_ammo, NUMAMMO);
    // killed_monsters is a global and not a field of the player, yet it sits in the middle of each
    // player's record. With several players the same value is written several times.
    const int32_t more[] = {p->attack_down, p->use_down, p->cheats, p->refire, p->kills, killed_monsters,
                            p->items, p->secrets};
    WriteInts(more, 8);
    WriteIgnored(p->message);
    SV_WriteLong(uint32_t(p->message_tics));
    SV_WriteLong(uint32_t(p->damage_count));
    SV_WriteLong(uint32_t(p->bonus_count));
    SV_WriteLong(uint32_t(p->flame_count));
    WriteIgnored(p->attacker);
    SV_WriteLong(uint32_t(p->extra_light));
    SV_WriteLong(uint32_t(p->fixed_colormap));
    SV_WriteLong(uint32_t(p->colormap));
    for (const PlayerSprite &sprite : p->weapon_sprites)
    {
        SV_WriteLong(uint32_t(P_StoredStateNumber(sprite.state)));
        SV_WriteLong(uint32_t(sprite.tics));
        SV_WriteLong(uint32_t(sprite.x));
        SV_WriteLong(uint32_t(sprite.y));
    }
    SV_WriteLong(uint32_t(p->visited_secret));
    SV_WriteLong(uint32_t(p->morph_tics));
    SV_WriteLong(uint32_t(p->peck));
    WriteIgnored(p->rain[0]);
    WriteIgnored(p->rain[1]);
}

// The sprites the weapon table's states show, following each chain: a
// weapon overlay never shows another (a thing's state would run its action
// without a thing).
static void WeaponSprites(bool out[NUMSPRITES])
{
    for (int i = 0; i < NUMSPRITES; ++i)
        out[i] = false;
    std::vector<bool> seen(NUMSTATES, false);
    // Walks the states of all weapons in every form of the table. A walk ends at state 0, at a
    // number outside the table or at a state already seen, whose successors were marked by the
    // earlier walk. That also ends chains that loop back on themselves, as each state is entered
    // at most once.
    for (const auto &form : weapon_info)
        for (const WeaponInfo &w : form)
            for (int32_t state : {w.raise_state, w.lower_state, w.ready_state, w.attack_state, w.held_attack_state,
                                  w.flash_state})
                while (state > 0 && state < NUMSTATES && !seen[size_t(state)])
                {
                    seen[size_t(state)] = true;
                    if (states[state].sprite >= 0 && states[state].sprite < NUMSPRITES)
                        out[states[state].sprite] = true;
                    state = states[state].next_state;
                }
}

static void UnarchivePlayer(Player *p)
{
    ReadIgnored();
    // The body is not known yet. UnarchiveMobj fills this in when it reads the object that names
    // this player, and P_UnarchiveThinkers fails the load if none does.
    p->object = nullptr;
    p->state = ReadInt();
    p->command.forward_move = int8_t(SV_ReadByte());
    p->command.side_move = int8_t(SV_ReadByte());
    p->command.angle_turn = int16_t(SV_ReadWord());
    p->command.consistency = uint8_t(SV_ReadWord());
    p->command.chat_char = SV_ReadByte();
    p->command.buttons = SV_ReadByte();
    p->command.look_fly = SV_ReadByte();
    p->command.artifact = SV_ReadByte();
    p->view_z = ReadInt();
    p->view_height = ReadInt();
    p->view_height_delta = ReadInt();
    p->bob = ReadInt();
    p->fly_height = ReadInt();
    p->look = ReadInt();
    // The fine look is not in the record, so it is rebuilt from the coarse one at eight steps to
    // the unit: a look of 90 gives 720, and -110 gives -880. Setting the previous value too keeps
    // the view from gliding in from the old angle.
    p->look_fine = p->look_fine_prev = p->look * 8;
    p->centering = ReadInt();
    p->health = ReadInt();
    p->armor_points = ReadInt();
    p->armor_kind = ReadInt();
    for (InventorySlot &slot : p->inventory)
    {
        slot.type = ReadInt();
        slot.count = ReadInt();
    }
    p->ready_artifact = ReadInt();
    p->artifact_count = ReadInt();
    p->inventory_slots = ReadInt();
    ReadInts(p->powers, NUMPOWERS);
    ReadInts(p->keys, NUMKEYS);
    p->has_bag = ReadInt();
    ReadInts(p->frags, MAXPLAYERS);
    p->ready_weapon = ReadInt();
    p->pending_weapon = ReadInt();
    ReadInts(p->weapon_owned, NUMWEAPONS);
    ReadInts(p->ammo, NUMAMMO);
    ReadInts(p->max_ammo, NUMAMMO);
    p->attack_down = ReadInt();
    p->use_down = ReadInt();
    p->cheats = ReadInt();
    p->refire = ReadInt();
    p->kills = ReadInt();
    // Overwrites the global once per player read, so the last player's record decides; the writer
    // put the same number in each.
    killed_monsters = ReadInt();
    p->items = ReadInt();
    p->secrets = ReadInt();
    ReadIgnored();
    p->message = nullptr;
    p->message_tics = ReadInt();
    p->damage_count = ReadInt();
    p->bonus_count = ReadInt();
    p->flame_count = ReadInt();
    ReadIgnored();
    p->attacker = nullptr;
    p->extra_light = ReadInt();
    p->fixed_colormap = ReadInt();
    p->colormap = ReadInt();
    bool sprites_sound = true;
    bool weapon_sprites[NUMSPRITES];
    WeaponSprites(weapon_sprites);
    for (PlayerSprite &sprite : p->weapon_sprites)
    {
        const int32_t number = ReadInt();
        sprite.state = P_StateFromStored(number);
        // Number 0 is an overlay that is switched off and is accepted. Any other number must give
        // a state whose sprite some weapon shows. The outcome is gathered in a flag and judged
        // later, so that the loop still reads both overlays to the end and the fields behind them
        // stay in step.
        sprites_sound = sprites_sound && (number == 0 || (sprite.state != nullptr && sprite.state->sprite >= 0 &&
                                                          sprite.state->sprite < NUMSPRITES &&
                                                          weapon_sprites[sprite.state->sprite]));
        sprite.tics = ReadInt();
        sprite.x = ReadInt();
        sprite.y = ReadInt();
        // The drawn positions are not stored. Starting current and old ones at the position just
        // read leaves nothing of the overlay's place before the load.
        sprite.drawn_x = sprite.old_drawn_x = sprite.x;
        sprite.drawn_y = sprite.old_drawn_y = sprite.y;
    }
    p->visited_secret = ReadInt();
    p->morph_tics = ReadInt();
    p->peck = ReadInt();
    ReadIgnored();
    ReadIgnored();
    p->rain[0] = p->rain[1] = nullptr;
    // After a short or bad read the fields hold no meaningful values, and the first failure is
    // already recorded, so the range checks below would add nothing.
    if (SV_Failed())
        return;

    // What the game indexes tables with: the player's state, weapons, the
    // inventory's kinds and slots, the light-table row.
    bool sound = sprites_sound && p->state >= PST_LIVE && p->state <= PST_REBORN && p->ready_weapon >= 0 &&
                 p->ready_weapon < NUMWEAPONS &&
                 ((p->pending_weapon >= 0 && p->pending_weapon < NUMWEAPONS) || p->pending_weapon == wp_nochange) &&
                 p->ready_artifact >= 0 && p->ready_artifact < NUMARTIFACTS && p->inventory_slots >= 0 &&
                 p->inventory_slots <= NUMINVENTORYSLOTS && p->fixed_colormap >= 0 &&
                 p->fixed_colormap <= INVERSECOLORMAP && p->armor_kind >= 0 && p->armor_kind <= 2;
    // What the game only ever sets to 0 or 1, and the counts that never go
    // below 0.
    const int32_t flags[] = {p->has_bag, p->visited_secret};
    const int32_t counts[] = {p->armor_points, p->artifact_count};
    // These tests are chained, so one bad group is enough to turn the result false and the later
    // groups are then not looked at.
    sound = sound && AreFlags(p->keys, NUMKEYS) && AreFlags(p->weapon_owned, NUMWEAPONS) && AreFlags(flags, 2) &&
            AreNotNegative(counts, 2);
    // The slot count is only a usable bound once it has passed the check against NUMINVENTORYSLOTS
    // above. Testing the result in the loop condition keeps a bad count from running past the
    // array. Slots beyond the count are not checked.
    for (int i = 0; i < p->inventory_slots && sound; ++i)
        sound = p->inventory[i].type >= 0 && p->inventory[i].type < NUMARTIFACTS;
    if (!sound)
        SV_Fail("Bad savegame");
}

void P_UnarchivePlayers()
{
    // The records carry no slot number, so player_in_game must already be set as it was when the
    // game was written; otherwise a record would land in the wrong slot.
    for (int i = 0; i < MAXPLAYERS && !SV_Failed(); ++i)
        if (player_in_game[i])
            UnarchivePlayer(&players[i]);
}

/* ---------------------------------------------------------------------------
 * World
 * ------------------------------------------------------------------------- */

// Full values in the memory forms, whole units in files.
static fixed_t ReadHeight()
{
    if (saveg_full_values)
        return ReadInt();
    // The word is widened with its sign before the shift: 0xFFF0 is -16 and becomes -16 whole
    // units, not 65520. The shift is done on the unsigned value because shifting a negative signed
    // number left was undefined before C++20.
    return int32_t(uint32_t(int32_t(int16_t(SV_ReadWord()))) << FRACBITS);
}

static int16_t ReadPicture(int32_t count)
{
    const int16_t picture = int16_t(SV_ReadWord());
    // A picture outside the table fails the load; 0 is returned meanwhile so that the field never
    // holds an index that is out of range.
    return InRange(picture, 0, count) ? picture : 0;
}

void P_UnarchiveWorld()
{
    for (int32_t i = 0; i < numsectors && !SV_Failed(); ++i)
    {
        Sector *sector = &sectors[i];
        sector->floor_height = ReadHeight();
        sector->ceiling_height = ReadHeight();
        sector->floor_pic = ReadPicture(flat_count);
        sector->ceiling_pic = ReadPicture(flat_count);
        sector->light_level = int16_t(SV_ReadWord());
        sector->special = int16_t(SV_ReadWord());
        sector->tag = int16_t(SV_ReadWord());
        // Both fields may point at things of the level as it was started, which
        // P_UnarchiveThinkers is about to drop. P_UnarchiveSpecials later sets special_data again
        // for sectors with a mover.
        sector->special_data = nullptr;
        sector->sound_target = nullptr;
    }
    for (int32_t i = 0; i < numlines && !SV_Failed(); ++i)
    {
        Line *line = &lines[i];
        line->flags = SV_ReadWord();
        line->special = int16_t(SV_ReadWord());
        line->tag = int16_t(SV_ReadWord());
        for (uint16_t number : line->side_num)
        {
            // The side numbers are those of the loaded level and are not read from the stream.
            // 0xFFFF marks a side the line does not have. A skipped side reads no bytes, so the
            // writer has to skip the same ones or all that follows is out of step.
            if (number == 0xFFFF || number >= numsides)
                continue;
            Side *side = &sides[number];
            side->texture_offset = ReadHeight();
            // The record holds one offset, and it serves as both the current and the base value.
            side->base_texture_offset = side->texture_offset;
            side->row_offset = ReadHeight();
            side->top_texture = ReadPicture(tex_count);
            side->bottom_texture = ReadPicture(tex_count);
            side->mid_texture = ReadPicture(tex_count);
        }
    }
}

/* ---------------------------------------------------------------------------
 * Map objects
 * ------------------------------------------------------------------------- */

// The 1-based place of the object among the map objects of the list, 0 for
// none or one no longer in the list.
static std::vector<const MapObject *> archived_objects;

static int32_t ObjectNumber(const MapObject *mobj)
{
    if (mobj == nullptr)
        return 0;
    // The search is linear and runs once for each object that has a target, so the cost grows with
    // the square of the number of objects. The place found counts from 1, which keeps 0 free for
    // no target.
    for (size_t i = 0; i < archived_objects.size(); ++i)
        if (archived_objects[i] == mobj)
            return int32_t(i + 1);
    return 0;
}

// Targets are numbered through archived_objects, which P_ArchiveThinkers fills for the length of
// its own run. Called at another time, this writes 0 for the target. UnarchiveMobj reads the same
// sequence, the ignored fields included.
void P_ArchiveMobj(const MapObject *mo)
{
    WriteIgnored(mo->thinker.previous);
    WriteIgnored(mo->thinker.next);
    WriteIgnored(&mo->thinker.function);
    SV_WriteLong(uint32_t(mo->x));
    SV_WriteLong(uint32_t(mo->y));
    SV_WriteLong(uint32_t(mo->z));
    WriteIgnored(mo->sector_next);
    WriteIgnored(mo->sector_previous);
    SV_WriteLong(mo->angle);
    SV_WriteLong(uint32_t(mo->sprite));
    SV_WriteLong(uint32_t(mo->frame));
    WriteIgnored(mo->block_next);
    WriteIgnored(mo->block_previous);
    WriteIgnored(mo->subsector);
    const int32_t sizes[] = {mo->floor_z,    mo->ceiling_z,  mo->radius,     mo->height,
                             mo->momentum_x, mo->momentum_y, mo->momentum_z, mo->valid_count};
    WriteInts(sizes, 8);
    SV_WriteLong(uint32_t(P_StoredThingType(mo->type)));
    WriteIgnored(mo->info);
    SV_WriteLong(uint32_t(mo->tics));
    SV_WriteLong(uint32_t(P_StoredStateNumber(mo->state)));
    SV_WriteLong(uint32_t(mo->damage));
    SV_WriteLong(mo->flags);
    SV_WriteLong(mo->flags2);
    SV_WriteLong(uint32_t(mo->scratch1));
    SV_WriteLong(uint32_t(mo->scratch2));
    SV_WriteLong(uint32_t(mo->health));
    SV_WriteLong(uint32_t(mo->move_dir));
    SV_WriteLong(uint32_t(mo->move_count));
    SV_WriteLong(uint32_t(ObjectNumber(mo->target)));
    SV_WriteLong(uint32_t(mo->reaction_time));
    SV_WriteLong(uint32_t(mo->threshold));
    // The player's slot plus one: the first player gives 1, the fourth gives 4, and 0 means the
    // object is no player's body.
    SV_WriteLong(mo->player != nullptr ? uint32_t(mo->player - players + 1) : 0);
    SV_WriteLong(uint32_t(mo->last_look));
    SV_WriteWord(uint16_t(mo->spawn_point.x));
    SV_WriteWord(uint16_t(mo->spawn_point.y));
    SV_WriteWord(uint16_t(mo->spawn_point.angle));
    SV_WriteWord(uint16_t(mo->spawn_point.type));
    SV_WriteWord(uint16_t(mo->spawn_point.options));
}

void P_ArchiveThinkers()
{
    // The list is complete before the first record is written, because an object's target may
    // stand later in the ring than the object itself. Numbering while writing would lose such
    // targets.
    archived_objects.clear();
    for (const Thinker *th = thinker_ring.next; th != &thinker_ring; th = th->next)
        if (P_IsMapObject(th))
            archived_objects.push_back(reinterpret_cast<const MapObject *>(th));
    for (const MapObject *mo : archived_objects)
    {
        // A 1 announces one more record and a 0 ends the list, so no count is stored.
        // P_UnarchiveThinkers treats any other byte as damage.
        SV_WriteByte(1);
        P_ArchiveMobj(mo);
    }
    SV_WriteByte(0);
    // The pointers would dangle once the game moves on, so the list is not kept between saves.
    archived_objects.clear();
}

// The highest frame number any state shows of each sprite: a stored frame
// above it is not in the sprite and could not be drawn.
static void HighestFrames(int32_t out[NUMSPRITES])
{
    // A sprite that no state shows keeps -1, so a stored thing with that sprite fails the frame
    // test whatever its frame.
    for (int i = 0; i < NUMSPRITES; ++i)
        out[i] = -1;
    for (const MobjState &state : states)
        if (state.sprite >= 0 && state.sprite < NUMSPRITES)
        {
            // Only the number counts here; the frame field's other bits are masked off, as
            // UnarchiveMobj does with the stored frame before it compares.
            const int32_t frame = state.frame & FRAME_NUMBER_MASK;
            if (frame > out[state.sprite])
                out[state.sprite] = frame;
        }
}

// Reads one record into a cleared object; false (the object freed) when it
// holds a value the game cannot use.
static bool UnarchiveMobj(const int32_t highest_frame[NUMSPRITES])
{
    auto *mo = static_cast<MapObject *>(Z_Malloc(sizeof(MapObject), PU_LEVEL, nullptr));
    // The links and other ignored fields are read past without being stored, so clearing the block
    // is what makes them null.
    memset(mo, 0, sizeof(*mo));
    for (int i = 0; i < 3; ++i)
        ReadIgnored();
    mo->x = ReadInt();
    mo->y = ReadInt();
    mo->z = ReadInt();
    ReadIgnored();
    ReadIgnored();
    mo->angle = SV_ReadLong();
    mo->sprite = ReadInt();
    mo->frame = ReadInt();
    for (int i = 0; i < 3; ++i)
        ReadIgnored();
    mo->floor_z = ReadInt();
    mo->ceiling_z = ReadInt();
    mo->radius = ReadInt();
    mo->height = ReadInt();
    mo->momentum_x = ReadInt();
    mo->momentum_y = ReadInt();
    mo->momentum_z = ReadInt();
    mo->valid_count = ReadInt();
    mo->type = P_ThingTypeFromStored(ReadInt());
    ReadIgnored();
    mo->tics = ReadInt();
    mo->state = P_StateFromStored(ReadInt());
    mo->damage = ReadInt();
    mo->flags = SV_ReadLong();
    mo->flags2 = SV_ReadLong();
    mo->scratch1 = ReadInt();
    mo->scratch2 = ReadInt();
    mo->health = ReadInt();
    mo->move_dir = ReadInt();
    mo->move_count = ReadInt();
    // Held as a number for now, since the object it stands for may not have been read yet.
    const int32_t target = ReadInt();
    mo->reaction_time = ReadInt();
    mo->threshold = ReadInt();
    const int32_t player = ReadInt();
    mo->last_look = ReadInt();
    mo->spawn_point.x = int16_t(SV_ReadWord());
    mo->spawn_point.y = int16_t(SV_ReadWord());
    mo->spawn_point.angle = int16_t(SV_ReadWord());
    mo->spawn_point.type = int16_t(SV_ReadWord());
    mo->spawn_point.options = int16_t(SV_ReadWord());

    // A live object always has a state (state 0 removes it).
    const bool sound = !SV_Failed() && mo->type >= 0 && mo->type < NUMMOBJTYPES && mo->state != nullptr &&
                       mo->sprite >= 0 && mo->sprite < NUMSPRITES &&
                       (mo->frame & FRAME_NUMBER_MASK) <= highest_frame[mo->sprite] && mo->move_dir >= 0 &&
                       mo->move_dir <= 8 && mo->last_look >= 0 && mo->last_look < MAXPLAYERS && player >= 0 &&
                       player <= MAXPLAYERS &&
                       (player == 0 || (player_in_game[player - 1] && players[player - 1].object == nullptr));
    // The checks above are ordered: the sprite is tested before it indexes highest_frame, and the
    // player number before it indexes players. A player whose body was already read is refused, so
    // two objects cannot claim one player. At this point the object is in no list and no player
    // refers to it, so freeing it leaves no pointer behind.
    if (!sound)
    {
        Z_Free(mo);
        SV_Fail("Bad savegame");
        return false;
    }
    // These types keep a map object in a scratch value, which a file cannot
    // carry.
    if (P_ScratchHoldsObject(mo->type, 1))
        mo->scratch1 = 0;
    if (P_ScratchHoldsObject(mo->type, 2))
        mo->scratch2 = 0;
    // Ties body and player in both directions. Number 2, for example, is players[1]. Setting the
    // player's object is also what makes a second claim on the same slot fail.
    if (player > 0)
    {
        mo->player = &players[player - 1];
        mo->player->object = mo;
    }
    // The stored info field is just a 0; the pointer is derived again from the type, which was
    // checked against the table above.
    mo->info = &mobjinfo[mo->type];
    P_LinkThing(mo);
    mo->thinker.function = P_MobjThinker;
    P_AddThinker(&mo->thinker);
    stored_targets.push_back({mo, target});
    return true;
}

// Drops every thinker of the freshly started level.
static void DropThinkers()
{
    Thinker *th = thinker_ring.next;
    while (th != &thinker_ring)
    {
        // Taken before the thinker is freed, as its links cannot be read afterwards.
        Thinker *next = th->next;
        if (P_IsMapObject(th))
            P_RemoveMobj(reinterpret_cast<MapObject *>(th));
        Z_Free(th);
        th = next;
    }
    // The ring head still points at freed thinkers, so it is made empty before anything is added.
    P_InitThinkers();
    // The old bodies are gone. The null also matters to the checks that follow: UnarchiveMobj
    // accepts a body only for a player without one, and P_UnarchiveThinkers looks for players that
    // are still null at the end.
    for (Player &p : players)
        p.object = nullptr;
}

// Whether a thing in this state, or in any state it can reach through the
// state table and its type's own states, runs an action that reads one of
// its scratch values as a map object. A file cannot carry a map object, so
// such a value from a file is cleared: a damaged save may put any thing in
// a seeker's state, and the value would be followed as an address.
static bool ReachesAction(int32_t state, int32_t type, StateAction const *actions, int count)
{
    // Being static, the array has to be cleared on each call, and the function must not be entered
    // again while it runs.
    static bool seen[NUMSTATES];
    memset(seen, 0, sizeof(seen));
    int32_t pending[NUMSTATES];
    int32_t top = 0;
    // A state is marked when it is pushed, not when it is taken off, so it enters the stack at
    // most once. NUMSTATES places are therefore enough, and loops in the state table end. State 0
    // and numbers outside the table are ignored.
    auto push = [&](int32_t s) {
        if (s > 0 && s < NUMSTATES && !seen[s])
        {
            seen[s] = true;
            pending[top++] = s;
        }
    };
    push(state);
    if (type >= 0 && type < NUMMOBJTYPES)
    {
        // The type's own states count as reachable because a thing can be put into them from
        // outside its current chain, for example when it is hurt or dies.
        const MobjInfo &info = mobjinfo[type];
        for (int32_t s : {info.spawn_state, info.see_state, info.pain_state, info.melee_state, info.missile_state,
                          info.crash_state, info.death_state, info.extreme_death_state})
            push(s);
    }
    while (top > 0)
    {
        const MobjState &row = states[pending[--top]];
        for (int i = 0; i < count; ++i)
            if (row.action == actions[i])
                return true;
        push(row.next_state);
    }
    return false;
}

static void ClearScratchReferences()
{
    // Actions that take an object from the first scratch value, and below those that take one from
    // the second. The lengths are passed as plain numbers in the calls further down, so an action
    // added here needs its count raised there.
    static const StateAction first[] = {A_FireSkullSeek, A_WhirlwindSeek, A_DeathBallImpact,
                                        A_HellstaffMissileSeek, A_PhoenixPuff};
    static const StateAction second[] = {A_PodRemove};
    for (Thinker *th = thinker_ring.next; th != &thinker_ring; th = th->next)
    {
        if (th->function != P_MobjThinker)
            continue;
        MapObject *mo = reinterpret_cast<MapObject *>(th);
        const int32_t state = mo->state != nullptr ? int32_t(mo->state - states) : 0;
        // This goes beyond the clearing by type in UnarchiveMobj: it looks at what the thing's
        // states may run. A value of 0 needs no clearing, and testing that first spares most of
        // the table walks.
        if (mo->scratch1 != 0 && ReachesAction(state, mo->type, first, 5))
            mo->scratch1 = 0;
        if (mo->scratch2 != 0 && ReachesAction(state, mo->type, second, 1))
            mo->scratch2 = 0;
    }
}

void P_UnarchiveThinkers()
{
    // The started level's own things go first, whether or not the stream has already failed. From
    // here on the running level is gone, so a failed load cannot simply be left as it is.
    DropThinkers();
    stored_targets.clear();
    int32_t highest_frame[NUMSPRITES];
    HighestFrames(highest_frame);
    while (!SV_Failed())
    {
        // Reading a byte from an exhausted stream must not be taken for the 0 that ends the list,
        // so the failure is tested along with it.
        const int32_t tclass = SV_ReadByte();
        if (SV_Failed() || tclass == 0)
            break;
        if (tclass != 1)
        {
            SV_Fail("Unknown tclass %i in savegame", tclass);
            break;
        }
        if (!UnarchiveMobj(highest_frame))
            break;
    }
    // The game goes on from each present player's body.
    for (int i = 0; i < MAXPLAYERS && !SV_Failed(); ++i)
        if (player_in_game[i] && players[i].object == nullptr)
            SV_Fail("Bad savegame");
    // Needs the whole list linked in, and has to be done before any thinker runs, since an action
    // would follow the stored number as an address.
    if (!SV_Failed())
        ClearScratchReferences();
}

void P_RestoreTargets()
{
    int32_t failures = 0;
    for (const StoredTarget &stored : stored_targets)
    {
        if (stored.target == 0)
        {
            stored.mobj->target = nullptr;
            continue;
        }
        // A number beyond the objects read does not fail the load: the object just loses its
        // target, and the total is reported once at the end. With 40 objects, 40 is accepted and
        // 41 is not.
        if (stored.target < 0 || size_t(stored.target) > stored_targets.size())
        {
            stored.mobj->target = nullptr;
            ++failures;
            continue;
        }
        // Numbers count from 1, so target 3 is the entry at index 2. This works for objects that
        // were read later than the one that targets them, as the whole list is in by now.
        stored.mobj->target = stored_targets[size_t(stored.target) - 1].mobj;
    }
    if (failures > 0)
        fprintf(stderr, "P_RestoreTargets: Failed to restore %d target pointers.\n", failures);
    stored_targets.clear();
}

/* ---------------------------------------------------------------------------
 * Sector specials
 * ------------------------------------------------------------------------- */

enum SpecialClass : uint8_t
{
    // These values are written to the stream and also index the table of lengths in
    // UnarchiveSpecial. Renumbering them would break existing saved games.
    tc_ceiling = 0,
    tc_door = 1,
    tc_floor = 2,
    tc_plat = 3,
    tc_flash = 4,
    tc_strobe = 5,
    tc_glow = 6,
    tc_endspecials = 7,
};

static void Begin(uint8_t tclass, const Thinker *th)
{
    // The class byte comes first so that the reader knows what follows, then three zeros in place
    // of the thinker's links and function, which UnarchiveSpecial skips before it reads the
    // values.
    SV_WriteByte(tclass);
    WriteIgnored(th->previous);
    WriteIgnored(th->next);
    WriteIgnored(&th->function);
}

static void WriteSector(const Sector *sector)
{
    // Sectors are stored by their index, counting from 0; SectorOf checks the number and turns it
    // back into a pointer.
    SV_WriteLong(uint32_t(sector - sectors));
}

void P_ArchiveSpecials()
{
    for (const Thinker *th = thinker_ring.next; th != &thinker_ring; th = th->next)
    {
        // The think function is what tells the kind of a thinker, and the cast relies on the
        // thinker being the first member of each record. Thinkers with a function not named in
        // this chain are passed over; map objects among them have their own block.
        if (th->function == P_CeilingThinker)
        {
            const auto *c = reinterpret_cast<const CeilingMover *>(th);
            Begin(tc_ceiling, th);
            SV_WriteLong(uint32_t(c->type));
            WriteSector(c->sector);
            const int32_t v[] = {c->bottom_height, c->top_height, c->speed, c->crush,
                                 c->direction,     c->tag,        c->old_direction};
            WriteInts(v, 7);
        }
        else if (th->function == P_DoorThinker)
        {
            const auto *d = reinterpret_cast<const DoorMover *>(th);
            Begin(tc_door, th);
            SV_WriteLong(uint32_t(d->type));
            WriteSector(d->sector);
            const int32_t v[] = {d->top_height, d->speed, d->direction, d->top_wait, d->top_countdown};
            WriteInts(v, 5);
        }
        else if (th->function == P_FloorThinker)
        {
            const auto *f = reinterpret_cast<const FloorMover *>(th);
            Begin(tc_floor, th);
            SV_WriteLong(uint32_t(f->type));
            SV_WriteLong(uint32_t(f->crush));
            WriteSector(f->sector);
            SV_WriteLong(uint32_t(f->direction));
            SV_WriteLong(uint32_t(f->new_special));
            // The one value in these records stored as a word. It is why the reader takes floors
            // apart from the other classes.
            SV_WriteWord(uint16_t(f->texture));
            SV_WriteLong(uint32_t(f->destination));
            SV_WriteLong(uint32_t(f->speed));
        }
        else if (th->function == P_PlatThinker)
        {
            const auto *p = reinterpret_cast<const PlatMover *>(th);
            Begin(tc_plat, th);
            WriteSector(p->sector);
            const int32_t v[] = {p->speed, p->low,  p->high, p->wait, p->count, p->status,
                                 p->old_status, p->crush, p->tag, p->type};
            WriteInts(v, 10);
        }
        else if (th->function == P_LightFlashThinker)
        {
            const auto *l = reinterpret_cast<const LightFlash *>(th);
            Begin(tc_flash, th);
            WriteSector(l->sector);
            const int32_t v[] = {l->count, l->max_light, l->min_light, l->max_time, l->min_time};
            WriteInts(v, 5);
        }
        else if (th->function == P_StrobeFlashThinker)
        {
            const auto *s = reinterpret_cast<const StrobeFlash *>(th);
            Begin(tc_strobe, th);
            WriteSector(s->sector);
            const int32_t v[] = {s->count, s->min_light, s->max_light, s->dark_time, s->bright_time};
            WriteInts(v, 5);
        }
        else if (th->function == P_GlowThinker)
        {
            const auto *g = reinterpret_cast<const Glow *>(th);
            Begin(tc_glow, th);
            WriteSector(g->sector);
            const int32_t v[] = {g->min_light, g->max_light, g->direction};
            WriteInts(v, 3);
        }
    }
    SV_WriteByte(tc_endspecials);
}

template <class Record>
static Record *NewRecord()
{
    auto *record = static_cast<Record *>(Z_Malloc(sizeof(Record), PU_LEVEL, nullptr));
    // Fields that the record does not carry, such as the thinker's links, start as zero. Callers
    // set the function and the values themselves.
    memset(record, 0, sizeof(Record));
    return record;
}

// Sector numbers of the records read; the whole record is read before any
// is used.
static Sector *SectorOf(int32_t number)
{
    // A bad number has already been recorded as a failure when null comes back, so callers simply
    // give up.
    return InRange(number, 0, numsectors) ? &sectors[number] : nullptr;
}

// Reads one record of the class into a new thinker and starts it; false
// (nothing added) when the record is short or holds a bad value.
static bool UnarchiveSpecial(int32_t tclass, int32_t *plats_added)
{
    for (int i = 0; i < 3; ++i)
        ReadIgnored();
    int32_t v[11];
    // Longs to read for each class, indexed by the class number. A ceiling has its type, its
    // sector and seven values, which makes 9; a platform has its sector and ten values, which
    // makes 11 and sets the size of v. The floor's 0 is not used, because of its word-sized
    // picture. A value added in P_ArchiveSpecials must be counted here.
    static const int counts[] = {9, 7, 0, 11, 6, 6, 4};
    if (tclass == tc_floor)
    {
        v[0] = ReadInt();  // kind
        v[1] = ReadInt();  // crush
        v[2] = ReadInt();  // sector
        v[3] = ReadInt();  // direction
        v[4] = ReadInt();  // new special
        v[5] = int16_t(SV_ReadWord());
        v[6] = ReadInt();  // destination
        v[7] = ReadInt();  // speed
    }
    else
    {
        ReadInts(v, counts[tclass]);
    }
    // Nothing has been allocated or linked so far, so a short record can be dropped by just
    // returning.
    if (SV_Failed())
        return false;

    switch (tclass)
    {
    case tc_ceiling:
    {
        Sector *sector = SectorOf(v[1]);
        if (sector == nullptr)
            return false;
        auto *c = NewRecord<CeilingMover>();
        c->type = v[0];
        c->sector = sector;
        c->bottom_height = v[2];
        c->top_height = v[3];
        c->speed = v[4];
        c->crush = v[5];
        c->direction = v[6];
        c->tag = v[7];
        c->old_direction = v[8];
        // P_UnarchiveWorld cleared this field earlier. The sector points to its mover again, as it
        // did in the saved game.
        sector->special_data = c;
        c->thinker.function = P_CeilingThinker;
        P_AddThinker(&c->thinker);
        P_AddActiveCeiling(c);  // a full table leaves it out
        return true;
    }
    case tc_door:
    {
        Sector *sector = SectorOf(v[1]);
        if (sector == nullptr)
            return false;
        auto *d = NewRecord<DoorMover>();
        d->type = v[0];
        d->sector = sector;
        d->top_height = v[2];
        d->speed = v[3];
        d->direction = v[4];
        d->top_wait = v[5];
        d->top_countdown = v[6];
        sector->special_data = d;
        d->thinker.function = P_DoorThinker;
        P_AddThinker(&d->thinker);
        return true;
    }
    case tc_floor:
    {
        Sector *sector = SectorOf(v[2]);
        // The picture the floor takes when it arrives.
        if (sector == nullptr || !InRange(v[5], 0, flat_count))
            return false;
        auto *f = NewRecord<FloorMover>();
        f->type = v[0];
        f->crush = v[1];
        f->sector = sector;
        f->direction = v[3];
        f->new_special = v[4];
        f->texture = int16_t(v[5]);
        f->destination = v[6];
        f->speed = v[7];
        sector->special_data = f;
        f->thinker.function = P_FloorThinker;
        P_AddThinker(&f->thinker);
        return true;
    }
    case tc_plat:
    {
        Sector *sector = SectorOf(v[0]);
        if (sector == nullptr)
            return false;
        // A full table is the load's failure, not the program's.
        if (*plats_added >= MAXPLATS)
        {
            SV_Fail("P_AddActivePlat: no more plats!");
            return false;
        }
        // The table was emptied before the first record, so this count equals the number of
        // platforms added to it. Testing it beforehand means P_AddActivePlat is not called on a
        // full table, and no record is allocated that would then have no place.
        ++*plats_added;
        auto *p = NewRecord<PlatMover>();
        p->sector = sector;
        p->speed = v[1];
        p->low = v[2];
        p->high = v[3];
        p->wait = v[4];
        p->count = v[5];
        p->status = v[6];
        p->old_status = v[7];
        p->crush = v[8];
        p->tag = v[9];
        p->type = v[10];
        sector->special_data = p;
        p->thinker.function = P_PlatThinker;
        P_AddThinker(&p->thinker);
        P_AddActivePlat(p);
        return true;
    }
    case tc_flash:
    {
        Sector *sector = SectorOf(v[0]);
        if (sector == nullptr)
            return false;
        auto *l = NewRecord<LightFlash>();
        // Unlike the movers, the three light kinds do not touch special_data, so a sector can have
        // a light and a mover at once without one hiding the other.
        l->sector = sector;
        l->count = v[1];
        l->max_light = v[2];
        l->min_light = v[3];
        l->max_time = v[4];
        l->min_time = v[5];
        l->thinker.function = P_LightFlashThinker;
        P_AddThinker(&l->thinker);
        return true;
    }
    case tc_strobe:
    {
        Sector *sector = SectorOf(v[0]);
        if (sector == nullptr)
            return false;
        auto *s = NewRecord<StrobeFlash>();
        s->sector = sector;
        s->count = v[1];
        s->min_light = v[2];
        s->max_light = v[3];
        s->dark_time = v[4];
        s->bright_time = v[5];
        s->thinker.function = P_StrobeFlashThinker;
        P_AddThinker(&s->thinker);
        return true;
    }
    // Only tc_glow gets here: P_UnarchiveSpecials stops at tc_endspecials and rejects anything
    // above it. A new class needs its own case, or it would be read as a glow.
    default:
    {
        Sector *sector = SectorOf(v[0]);
        if (sector == nullptr)
            return false;
        auto *g = NewRecord<Glow>();
        g->sector = sector;
        g->min_light = v[1];
        g->max_light = v[2];
        g->direction = v[3];
        g->thinker.function = P_GlowThinker;
        P_AddThinker(&g->thinker);
        return true;
    }
    }
}

void P_UnarchiveSpecials()
{
    // Every thinker of the started level was dropped: so are their entries.
    P_ClearActiveCeilings();
    P_ClearActivePlats();
    int32_t plats_added = 0;
    while (!SV_Failed())
    {
        // Comes from a byte, so it cannot be negative. With the two tests below, what reaches
        // UnarchiveSpecial is between 0 and 6 and fits its table of lengths.
        const int32_t tclass = SV_ReadByte();
        if (SV_Failed() || tclass == tc_endspecials)
            break;
        if (tclass > tc_endspecials)
        {
            SV_Fail("P_UnarchiveSpecials:Unknown tclass %i in savegame", tclass);
            break;
        }
        if (!UnarchiveSpecial(tclass, &plats_added))
            break;
    }
}

/* ---------------------------------------------------------------------------
 * Automap and former specials
 * ------------------------------------------------------------------------- */

void P_ArchiveAutomap()
{
    AutomapSavedState state;
    const int64_t *marks = nullptr;
    int32_t count = 0;
    AM_GetSavedState(&state, &marks, &count);
    // Reduced to 0 or 1, as the reader refuses a larger value.
    SV_WriteWord(uint16_t(state.active != 0));
    SV_WriteLong(uint32_t(state.follow));
    SV_WriteLongLong(uint64_t(state.view_x));
    SV_WriteLongLong(uint64_t(state.view_y));
    SV_WriteLong(uint32_t(state.scale));
    SV_WriteLong(state.rotation);
    SV_WriteLong(uint32_t(count));
    // A mark is two 64-bit numbers, hence twice the count: 3 marks are 6 numbers, or 48 bytes. The
    // grid setting follows the marks, so the reader has to get through all of them to reach it.
    for (int32_t i = 0; i < 2 * count; ++i)
        SV_WriteLongLong(uint64_t(marks[i]));
    SV_WriteLong(uint32_t(state.grid));
}

void P_UnarchiveAutomap()
{
    AutomapSavedState state;
    state.active = SV_ReadWord();
    state.follow = ReadInt();
    state.view_x = int64_t(SV_ReadLongLong());
    state.view_y = int64_t(SV_ReadLongLong());
    state.scale = ReadInt();
    state.rotation = SV_ReadLong();
    const int32_t count = ReadInt();
    // Each mark takes 16 bytes of what is left: a larger count is damage,
    // and never sizes an allocation. Whether the map is open is stored as 0
    // or 1.
    if (SV_Failed() || state.active > 1 || count < 0 || size_t(count) > saveg_remaining() / 16)
    {
        SV_Fail("Bad savegame");
        return;
    }
    // The count was held against the bytes left before this point: with 40 bytes remaining, 40 /
    // 16 allows 2 marks, and 3 would have failed the load.
    std::vector<int64_t> marks(2 * size_t(count));
    for (int64_t &m : marks)
        m = int64_t(SV_ReadLongLong());
    state.grid = ReadInt();
    // Handed over only when the whole block was read, so the map does not take on half of a state.
    if (!SV_Failed())
        AM_RestoreSavedState(state, marks.data(), count);
}

void P_ArchiveSectorExtras()
{
    // A leading 0 marks the block as present. The reader tells it from SV_TERMINATOR by this byte
    // alone, so it must stay first and must differ from the terminator.
    SV_WriteByte(0);
    for (int32_t i = 0; i < numsectors; ++i)
        SV_WriteWord(uint16_t(sectors[i].prior_special));
}

void P_UnarchiveSectorExtras()
{
    const uint8_t first = SV_ReadByte();
    if (SV_Failed())
        return;
    if (first == SV_TERMINATOR)
    {
        // An older layout without this block: the terminator is read again.
        saveg_seek(saveg_position() - 1);
        // Without stored values the sectors must not keep those of the level that was just
        // started.
        for (int32_t i = 0; i < numsectors; ++i)
            sectors[i].prior_special = 0;
        return;
    }
    // The block starts with its 0.
    if (first != 0)
    {
        SV_Fail("Bad savegame");
        return;
    }
    for (int32_t i = 0; i < numsectors; ++i)
        sectors[i].prior_special = int16_t(SV_ReadWord());
}

/* ---------------------------------------------------------------------------
 * The whole body
 * ------------------------------------------------------------------------- */

void P_ArchiveGame()
{
    // The blocks follow each other without names or lengths, so this order is part of the format
    // and P_UnarchiveGame must keep to it.
    for (int i = 0; i < MAXPLAYERS; ++i)
        if (player_in_game[i])
            P_ArchivePlayer(&players[i]);
    P_ArchiveWorld();
    P_ArchiveThinkers();
    P_ArchiveSpecials();
    P_ArchiveAutomap();
    P_ArchiveSectorExtras();
    SV_WriteByte(fast_option ? 1 : 0);
    SV_WriteByte(respawn_monsters ? 1 : 0);
    SV_WriteByte(coop_spawns ? 1 : 0);
    SV_WriteByte(SV_TERMINATOR);
}

int32_t P_UnarchiveGame()
{
    // The order is needed beyond matching the writer. The world drops the sectors' old pointers
    // before the thinkers behind them are freed. Dropping the thinkers must come before the
    // specials are added, or it would take them too. Targets wait until all objects are read. The
    // steps need no test in between, because a failed stream stops their loops and the first
    // failure stays recorded.
    P_UnarchivePlayers();
    P_UnarchiveWorld();
    P_UnarchiveThinkers();
    P_UnarchiveSpecials();
    P_RestoreTargets();
    P_UnarchiveAutomap();
    P_UnarchiveSectorExtras();
    uint8_t options[3];
    SV_Read(options, sizeof(options));
    if (SV_Failed())
        return 1;
    if (options[0] > 1 || options[1] > 1 || options[2] > 1)
    {
        SV_Fail("Bad savegame");
        return 1;
    }
    // The three options are read into a local array and applied together, after all of them proved
    // to be 0 or 1.
    fast_option = options[0] != 0;
    respawn_monsters = options[1] != 0;
    coop_spawns = options[2] != 0;

    // The bar's cursor on the slot that holds the ready artifact.
    const Player &p = players[console_player];
    // Neither cursor value is stored. If no slot holds the ready artifact, as with an empty
    // inventory, the cursor stays at the first slot.
    inventory_cursor = 0;
    for (int32_t i = 0; i < p.inventory_slots; ++i)
        if (p.inventory[i].type == p.ready_artifact)
        {
            inventory_cursor = i;
            break;
        }
    // The position on the bar follows the cursor up to 6 and stays there: cursor 4 gives 4, cursor
    // 9 gives 6.
    inventory_bar_pos = inventory_cursor < 6 ? inventory_cursor : 6;
    return SV_ReadByte() == SV_TERMINATOR && !SV_Failed();
}
