// Unlike the second game's blocks: the shared byte stream, stopped movers, flickers, buttons, bad values fatal.
// Writers and readers of the saved-game blocks. Saves come from outside:
// every number a reader uses as an index is checked first, so a damaged
// save ends in "Bad savegame", never in a read outside a table.
#include "karn/play/save_records.h"

#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "config/system_variables.h"
#include "karn/play/play_services.h"
#include "karn/play/ceilings.h"
#include "karn/play/doors.h"
#include "karn/play/floors.h"
#include "karn/play/info.h"
#include "engine/play/level_data.h"
#include "engine/play/lights.h"
#include "karn/play/map_object.h"
#include "karn/play/map_utilities.h"
#include "karn/play/mobj_life.h"
#include "karn/play/platforms.h"
#include "karn/play/player.h"
#include "engine/play/random.h"
#include "karn/play/save_stream.h"
#include "engine/play/save_world.h"
#include "karn/play/switches.h"
#include "engine/play/thinker.h"
#include "core/fixed_math.h"
#include "core/system.h"
#include "core/zone.h"

// The stored target and tracer positions of the objects read, in list order.
struct StoredReferences
{
    MapObject *mobj;
    // Places in the stored object list, counted from 1; 0 means no object.
    int32_t target;
    int32_t tracer;
};
// ReadMobj fills this and P_RestoreTargets uses and empties it. The numbers have to wait here
// because an object can refer to one that comes later in the save.
static std::vector<StoredReferences> stored_references;

[[noreturn]] static void BadSave()
{
    I_Error("Bad savegame");
}

// The limit itself is refused: a weapon checked with 0 and NUMWEAPONS may be 0 to 8.
static void CheckRange(int32_t value, int32_t low, int32_t limit)
{
    if (value < low || value >= limit)
        BadSave();
}

// Pointers are stored as 32-bit words to fill their places in the record. The readers drop them or
// test them for zero; they do not turn them back into pointers.
static uint32_t Low32(const void *pointer)
{
    return uint32_t(uintptr_t(pointer));
}

// Thinker words: the node's links and the location of its function field.
// The third word is never 0, since a 0 reads back as a stopped mover.
static void WriteThinkerWords(const Thinker *thinker)
{
    saveg_write32(int32_t(Low32(thinker->previous)));
    saveg_write32(int32_t(Low32(thinker->next)));
    const uint32_t location = Low32(&thinker->function);
    saveg_write32(int32_t(location != 0 ? location : 1));
}

// The third word: non-zero for a running mover.
static int32_t ReadThinkerWords()
{
    saveg_read32();
    saveg_read32();
    return saveg_read32();
}

// A null state and the first state both give 0. ReadPlayer turns 0 back into null for a weapon
// sprite, while ReadMobj takes it as the first state.
static int32_t StateNumber(const MobjState *state)
{
    return state != nullptr ? int32_t(state - states) : 0;
}

/* ---------------------------------------------------------------------------
 * Players
 * ------------------------------------------------------------------------- */

static void WritePlayer(const Player *p)
{
    // The order and width of these writes are the file format. ReadPlayer takes the same fields in
    // the same order, so a change to one needs the same change in the other.
    saveg_write32(int32_t(Low32(p->mo)));
    saveg_write32(p->player_state);
    saveg_write8(uint8_t(p->command.forward_move));
    saveg_write8(uint8_t(p->command.side_move));
    saveg_write16(p->command.angle_turn);
    saveg_write16(int16_t(p->command.consistency));
    saveg_write8(p->command.chat_char);
    saveg_write8(p->command.buttons);
    saveg_write32(p->view_z);
    saveg_write32(p->view_height);
    saveg_write32(p->view_height_delta);
    saveg_write32(p->bob);
    saveg_write32(p->health);
    saveg_write32(p->armor_points);
    saveg_write32(p->armor_type);
    for (int32_t v : p->powers)
        saveg_write32(v);
    for (int32_t v : p->cards)
        saveg_write32(v);
    saveg_write32(p->backpack);
    for (int32_t v : p->frags)
        saveg_write32(v);
    saveg_write32(p->ready_weapon);
    saveg_write32(p->pending_weapon);
    for (int32_t v : p->weapon_owned)
        saveg_write32(v);
    for (int32_t v : p->ammo)
        saveg_write32(v);
    for (int32_t v : p->max_ammo)
        saveg_write32(v);
    saveg_write32(p->attack_down);
    saveg_write32(p->use_down);
    saveg_write32(p->cheats);
    saveg_write32(p->refire);
    saveg_write32(p->kill_count);
    // A level-wide total kept inside each player's record. With several players the same value is
    // written each time, and the last record read sets it.
    saveg_write32(level_totals.kill_count);
    saveg_write32(p->item_count);
    saveg_write32(p->secret_count);
    saveg_write32(int32_t(Low32(p->message)));
    saveg_write32(p->damage_count);
    saveg_write32(p->bonus_count);
    saveg_write32(int32_t(Low32(p->attacker)));
    saveg_write32(p->extra_light);
    saveg_write32(p->fixed_colormap);
    saveg_write32(p->colormap);
    for (const PlayerSprite &sprite : p->psprites)
    {
        saveg_write32(StateNumber(sprite.state));
        saveg_write32(sprite.tics);
        saveg_write32(sprite.x);
        saveg_write32(sprite.y);
    }
    saveg_write32(p->did_secret);
    saveg_write32(p->look);
}

// Restores one player in the order of WritePlayer. Fields that the record lacks, such as the key
// blink timers, are left as they were before the load.
static void ReadPlayer(Player *p)
{
    saveg_read32();
    // The stored address means nothing in this run. ReadMobj sets the pointer when it meets the
    // object that carries this player's number.
    p->mo = nullptr;
    const int32_t state = saveg_read32();
    CheckRange(state, PST_LIVE, PST_REBORN + 1);
    p->player_state = state;
    // The cast brings back the sign: a move of -50 is stored as 206 and read as -50.
    p->command.forward_move = int8_t(saveg_read8());
    p->command.side_move = int8_t(saveg_read8());
    p->command.angle_turn = saveg_read16();
    p->command.consistency = uint8_t(saveg_read16());
    p->command.chat_char = saveg_read8();
    p->command.buttons = saveg_read8();
    p->view_z = saveg_read32();
    p->view_height = saveg_read32();
    p->view_height_delta = saveg_read32();
    p->bob = saveg_read32();
    p->health = saveg_read32();
    p->armor_points = saveg_read32();
    p->armor_type = saveg_read32();
    for (int32_t &v : p->powers)
        v = saveg_read32();
    for (int32_t &v : p->cards)
        v = saveg_read32();
    p->backpack = saveg_read32();
    for (int32_t &v : p->frags)
        v = saveg_read32();
    const int32_t ready = saveg_read32();
    const int32_t pending = saveg_read32();
    // Both numbers are read before either is checked. WP_NOCHANGE is 10, outside the weapon range,
    // so the pending weapon needs its own exception.
    CheckRange(ready, 0, NUMWEAPONS);
    if (pending != WP_NOCHANGE)
        CheckRange(pending, 0, NUMWEAPONS);
    p->ready_weapon = ready;
    p->pending_weapon = pending;
    for (int32_t &v : p->weapon_owned)
        v = saveg_read32();
    for (int32_t &v : p->ammo)
        v = saveg_read32();
    for (int32_t &v : p->max_ammo)
        v = saveg_read32();
    p->attack_down = saveg_read32();
    p->use_down = saveg_read32();
    p->cheats = saveg_read32();
    p->refire = saveg_read32();
    p->kill_count = saveg_read32();
    level_totals.kill_count = saveg_read32();
    p->item_count = saveg_read32();
    p->secret_count = saveg_read32();
    saveg_read32();
    // Only the address of the text was stored, so no message is carried over.
    p->message = nullptr;
    p->damage_count = saveg_read32();
    p->bonus_count = saveg_read32();
    saveg_read32();
    // The killer is not restored, so a dead player loaded this way has nobody to turn to in
    // DeathThink and the red fades at once.
    p->attacker = nullptr;
    p->extra_light = saveg_read32();
    // A light-table row: 0 none, 1-31 the dimmer rows, 32 the inverted one.
    const int32_t fixed = saveg_read32();
    CheckRange(fixed, 0, 33);
    p->fixed_colormap = fixed;
    p->colormap = saveg_read32();
    for (PlayerSprite &sprite : p->psprites)
    {
        const int32_t number = saveg_read32();
        // Only a number that is too large counts as damage; 0 and negative numbers mean that the
        // sprite has no state.
        if (number >= NUMSTATES)
            BadSave();
        sprite.state = number > 0 ? &states[number] : nullptr;
        sprite.tics = saveg_read32();
        sprite.x = saveg_read32();
        sprite.y = saveg_read32();
        // The drawn positions are not in the record. Setting the old and new ones alike keeps the
        // weapon from sliding in from a stale place on the first frame.
        sprite.drawn_x = sprite.old_drawn_x = sprite.x;
        sprite.drawn_y = sprite.old_drawn_y = sprite.y;
    }
    p->did_secret = saveg_read32();
    p->look = saveg_read32();
}

void P_ArchivePlayers()
{
    // The slot numbers are not stored. Loading works only if player_in_game already has the values
    // it had at the save, since both loops use it to decide which records exist.
    for (int i = 0; i < MAXPLAYERS; ++i)
    {
        if (!player_in_game[i])
            continue;
        // Each record starts on a multiple of 4; P_UnarchivePlayers skips the same padding.
        saveg_write_pad();
        WritePlayer(&players[i]);
    }
}

void P_UnarchivePlayers()
{
    for (int i = 0; i < MAXPLAYERS; ++i)
    {
        if (!player_in_game[i])
            continue;
        saveg_read_pad();
        ReadPlayer(&players[i]);
    }
}

/* ---------------------------------------------------------------------------
 * World
 * ------------------------------------------------------------------------- */

static fixed_t ReadHeight()
{
    if (saveg_full_values)
        return saveg_read32();
    // The short form holds whole units, and the shift runs on an unsigned value so that negative
    // heights are well defined: -24 becomes 0xFFE80000.
    return int32_t(uint32_t(int32_t(saveg_read16())) << FRACBITS);
}

// Unlike the floor and ceiling pictures below, a texture number outside the table ends the load.
static int16_t ReadTexture()
{
    const int16_t texture = saveg_read16();
    CheckRange(texture, 0, tex_count);
    return texture;
}

// Overwrites the sectors, lines and sides of the level already loaded. The stream holds no counts,
// so the level must be the one that was saved, or values land in the wrong places. It has to run
// before P_UnarchiveSpecials, because it clears the special_data that the restored movers set
// again.
void P_UnarchiveWorld()
{
    for (int32_t i = 0; i < numsectors; ++i)
    {
        Sector *sector = &sectors[i];
        sector->floor_height = ReadHeight();
        sector->ceiling_height = ReadHeight();
        const int16_t floor_pic = saveg_read16();
        const int16_t ceiling_pic = saveg_read16();
        // Out-of-range pictures keep the level's own.
        if (floor_pic >= 0 && floor_pic < flat_count)
            sector->floor_pic = floor_pic;
        if (ceiling_pic >= 0 && ceiling_pic < flat_count)
            sector->ceiling_pic = ceiling_pic;
        sector->light_level = saveg_read16();
        sector->special = saveg_read16();
        sector->tag = saveg_read16();
        // These may point to movers and objects of the freshly started level, which ClearThinkers
        // frees.
        sector->special_data = nullptr;
        sector->sound_target = nullptr;
    }
    for (int32_t i = 0; i < numlines; ++i)
    {
        Line *line = &lines[i];
        line->flags = uint16_t(saveg_read16());
        line->special = saveg_read16();
        line->tag = saveg_read16();
        for (uint16_t number : line->side_num)
        {
            // 0xFFFF marks a side that the line does not have, and no side data is read for it.
            if (number == 0xFFFF)
                continue;
            if (number >= numsides)
                BadSave();
            Side *side = &sides[number];
            side->texture_offset = ReadHeight();
            // The base offset is not stored separately, so it starts again from the saved offset.
            side->base_texture_offset = side->texture_offset;
            side->row_offset = ReadHeight();
            side->top_texture = ReadTexture();
            side->bottom_texture = ReadTexture();
            side->mid_texture = ReadTexture();
        }
    }
}

/* ---------------------------------------------------------------------------
 * Map objects
 * ------------------------------------------------------------------------- */

// Objects are numbered by their place among the map objects of the list
// (from 1), so that a reader which appends all objects before the specials
// finds the same object again.
static std::unordered_map<const MapObject *, int32_t> object_numbers;

// Gives 0 for null and also for an object that is not on the list under P_MobjThinker, so a
// reference to an object already taken away loads as none. find is used because indexing the map
// would add an entry.
static int32_t ObjectNumber(const MapObject *mobj)
{
    if (mobj == nullptr)
        return 0;
    const auto found = object_numbers.find(mobj);
    return found != object_numbers.end() ? found->second : 0;
}

static void WriteMobj(const MapObject *mo)
{
    // ReadMobj takes these fields in the same order and width. The link, subsector and info words
    // only hold their places: the reader drops them.
    WriteThinkerWords(&mo->thinker);
    saveg_write32(mo->x);
    saveg_write32(mo->y);
    saveg_write32(mo->z);
    saveg_write32(int32_t(Low32(mo->sector_next)));
    saveg_write32(int32_t(Low32(mo->sector_previous)));
    saveg_write32(int32_t(mo->angle));
    saveg_write32(mo->sprite);
    saveg_write32(mo->frame);
    saveg_write32(int32_t(Low32(mo->block_next)));
    saveg_write32(int32_t(Low32(mo->block_previous)));
    saveg_write32(int32_t(Low32(mo->subsector)));
    saveg_write32(mo->floor_z);
    saveg_write32(mo->ceiling_z);
    saveg_write32(mo->radius);
    saveg_write32(mo->height);
    saveg_write32(mo->momentum_x);
    saveg_write32(mo->momentum_y);
    saveg_write32(mo->momentum_z);
    saveg_write32(mo->valid_count);
    saveg_write32(mo->type);
    saveg_write32(int32_t(Low32(mo->info)));
    saveg_write32(mo->tics);
    saveg_write32(StateNumber(mo->state));
    saveg_write32(int32_t(mo->flags));
    saveg_write32(mo->health);
    saveg_write32(mo->move_dir);
    saveg_write32(mo->move_count);
    saveg_write32(ObjectNumber(mo->target));
    saveg_write32(mo->reaction_time);
    saveg_write32(mo->threshold);
    // Slots are stored from 1 so that 0 can mean no player: the third player is written as 3.
    saveg_write32(mo->player != nullptr ? int32_t(mo->player - players) + 1 : 0);
    saveg_write32(mo->last_look);
    saveg_write16(mo->spawn_point.x);
    saveg_write16(mo->spawn_point.y);
    saveg_write16(mo->spawn_point.angle);
    saveg_write16(mo->spawn_point.type);
    saveg_write16(mo->spawn_point.options);
    saveg_write32(ObjectNumber(mo->tracer));
}

// Goes through the list twice. The first pass numbers the objects, because a target can stand
// later in the list than the object that names it; the second writes them in the same order. Both
// passes must pick the same thinkers, or the numbers would no longer match the places that
// P_RestoreTargets counts.
void P_ArchiveThinkers()
{
    object_numbers.clear();
    int32_t number = 0;
    for (Thinker *th = thinker_ring.next; th != &thinker_ring; th = th->next)
        if (th->function == P_MobjThinker)
            object_numbers[reinterpret_cast<MapObject *>(th)] = ++number;
    for (Thinker *th = thinker_ring.next; th != &thinker_ring; th = th->next)
    {
        if (th->function != P_MobjThinker)
            continue;
        // A 1 announces another object, and the 0 after the loop ends the list.
        saveg_write8(1);
        saveg_write_pad();
        WriteMobj(reinterpret_cast<MapObject *>(th));
    }
    saveg_write8(0);
    // The keys are object addresses, which are of no use once the save is written.
    object_numbers.clear();
}

// Reads one object, checks it, and only then joins it to its player and to the thinker list.
// Target and tracer stay as numbers in stored_references until P_RestoreTargets runs.
static MapObject *ReadMobj()
{
    MapObject *mo = static_cast<MapObject *>(Z_Malloc(sizeof(MapObject), PU_LEVEL, nullptr));
    // Fields that are not in the record, the target and tracer among them, start at zero.
    memset(mo, 0, sizeof(*mo));
    StoredReferences refs{mo, 0, 0};
    ReadThinkerWords();
    mo->x = saveg_read32();
    mo->y = saveg_read32();
    mo->z = saveg_read32();
    // The sector links of the saved run are dropped here, and the block links and subsector a few
    // lines below.
    saveg_read32();
    saveg_read32();
    mo->angle = uint32_t(saveg_read32());
    const int32_t sprite = saveg_read32();
    mo->frame = saveg_read32();
    for (int i = 0; i < 3; ++i)
        saveg_read32();
    mo->floor_z = saveg_read32();
    mo->ceiling_z = saveg_read32();
    mo->radius = saveg_read32();
    mo->height = saveg_read32();
    mo->momentum_x = saveg_read32();
    mo->momentum_y = saveg_read32();
    mo->momentum_z = saveg_read32();
    mo->valid_count = saveg_read32();
    const int32_t type = saveg_read32();
    // The info address is dropped; the pointer is found again from the type once that has been
    // checked.
    saveg_read32();
    mo->tics = saveg_read32();
    const int32_t state = saveg_read32();
    mo->flags = uint32_t(saveg_read32());
    mo->health = saveg_read32();
    const int32_t move_dir = saveg_read32();
    mo->move_count = saveg_read32();
    refs.target = saveg_read32();
    mo->reaction_time = saveg_read32();
    mo->threshold = saveg_read32();
    const int32_t player = saveg_read32();
    mo->last_look = saveg_read32();
    mo->spawn_point.x = saveg_read16();
    mo->spawn_point.y = saveg_read16();
    mo->spawn_point.angle = saveg_read16();
    mo->spawn_point.type = saveg_read16();
    mo->spawn_point.options = saveg_read16();
    refs.tracer = saveg_read32();

    // A bad block is freed before the error so that fuzzing stays leak-free.
    const bool bad = sprite < 0 || sprite >= NUMSPRITES || type < 0 || type >= NUMMOBJTYPES || state < 0 ||
                     state >= NUMSTATES || move_dir < 0 || move_dir > 8 || player < 0 || player > MAXPLAYERS ||
                     (player > 0 && (!player_in_game[player - 1] || players[player - 1].mo != nullptr));
    // A player number must name a slot that is in the game and has no body yet, so a second body
    // for one slot is damage too. That test relies on ClearThinkers having emptied the slots
    // first.
    if (bad)
    {
        Z_Free(mo);
        BadSave();
    }
    mo->sprite = sprite;
    mo->type = type;
    mo->info = &mobjinfo[type];
    mo->state = &states[state];
    mo->move_dir = move_dir;
    if (player > 0)
    {
        Player *p = &players[player - 1];
        mo->player = p;
        p->mo = mo;
        // Must follow the setting of p->mo, since the sound origin is chosen from the player's
        // body.
        P_SelectPlayerSoundOrigin(player - 1);
    }
    // There is no position from an earlier tic to blend from. For a player's body P_PlayerThink
    // stores one and sets the flag again.
    mo->interp_state = 0;
    mo->old_x = mo->old_y = mo->old_z = 0;
    mo->old_angle = 0;
    const uint32_t seed = M_StepEffectSeed();
    // Not taken from the save: each load draws a new phase from 0 to 62.
    mo->bob_phase = int32_t((seed >> 17) % 63);
    P_LinkThing(mo);
    mo->flicker_level = 0;
    mo->flicker_phase = 0;
    mo->floating_z = mo->z;
    mo->old_floating_z = mo->z;
    mo->thinker.function = P_MobjThinker;
    // Objects join the list and stored_references in the same order, which is what makes a stored
    // number valid as a place in that vector.
    P_AddThinker(&mo->thinker);
    stored_references.push_back(refs);
    return mo;
}

// Takes away every thinker of the freshly started level.
static void ClearThinkers()
{
    Thinker *th = thinker_ring.next;
    while (th != &thinker_ring)
    {
        // Read before th is freed, as the node cannot be used afterwards.
        Thinker *next = th->next;
        // An object goes through P_RemoveMobj before its memory is released; other thinkers are
        // simply freed.
        if (th->function == P_MobjThinker)
            P_RemoveMobj(reinterpret_cast<MapObject *>(th));
        Z_Free(th);
        th = next;
    }
    // The nodes were freed without being unlinked one by one, so the ring is set up afresh before
    // anything is added.
    P_InitThinkers();
    // With the slots empty, ReadMobj can detect a second body for a player and P_CheckPlayerBodies
    // a missing one.
    for (int i = 0; i < MAXPLAYERS; ++i)
        players[i].mo = nullptr;
}

// Replaces the thinkers of the freshly started level with the saved objects. P_RestoreTargets must
// follow once all objects are read, to turn the stored numbers into pointers.
void P_UnarchiveThinkers()
{
    ClearThinkers();
    stored_references.clear();
    for (;;)
    {
        const int32_t tclass = saveg_read8();
        if (tclass == 0)
            break;
        // Past the end of the data saveg_read8 returns 255, so a save that was cut short stops
        // here and does not loop for ever.
        if (tclass != 1)
            I_Error("Unknown tclass %i in savegame", tclass);
        saveg_read_pad();
        ReadMobj();
    }
}

// For use after P_UnarchiveThinkers: a player in the game for whom no object was read makes the
// save bad.
void P_CheckPlayerBodies()
{
    for (int i = 0; i < MAXPLAYERS; ++i)
        if (player_in_game[i] && players[i].mo == nullptr)
            BadSave();
}

// Turns the numbers read by ReadMobj into pointers, once every object exists. A number outside the
// list is not fatal here: the reference becomes null and is counted for the message.
void P_RestoreTargets()
{
    std::vector<MapObject *> objects;
    objects.reserve(stored_references.size());
    for (const StoredReferences &refs : stored_references)
        objects.push_back(refs.mobj);
    int32_t failures = 0;
    auto resolve = [&](int32_t position) -> MapObject * {
        if (position == 0)
            return nullptr;
        if (position < 0 || size_t(position) > objects.size())
        {
            ++failures;
            return nullptr;
        }
        // Numbers start at 1 and the vector at 0: with three objects, 3 gives the last one and 4
        // is a failure.
        return objects[size_t(position) - 1];
    };
    for (const StoredReferences &refs : stored_references)
    {
        refs.mobj->target = resolve(refs.target);
        refs.mobj->tracer = resolve(refs.tracer);
    }
    if (failures > 0)
        printf("P_RestoreTargets: Failed to restore %d target thinkers.\n", failures);
    stored_references.clear();
}

/* ---------------------------------------------------------------------------
 * Specials
 * ------------------------------------------------------------------------- */

enum SpecialClass : uint8_t
{
    // These values are the class bytes in the file, so renumbering them would make existing saves
    // unreadable.
    tc_ceiling = 0,
    tc_door = 1,
    tc_floor = 2,
    tc_plat = 3,
    tc_flash = 4,
    tc_strobe = 5,
    tc_glow = 6,
    tc_flicker = 7,
    tc_button = 8,
    tc_endspecials = 9,
};

// The index within the level's sectors; ReadSector checks it and turns it back into a pointer.
static int32_t SectorNumber(const Sector *sector)
{
    return int32_t(sector - sectors);
}

// A stopped mover has no function that tells its kind. The search compares addresses only, so the
// thinker need not be a ceiling for the question to be asked.
static bool InCeilingTable(const Thinker *th)
{
    for (const CeilingMover *slot : active_ceilings)
        if (slot != nullptr && &slot->thinker == th)
            return true;
    return false;
}

static bool InPlatTable(const Thinker *th)
{
    for (const PlatMover *slot : active_plats)
        if (slot != nullptr && &slot->thinker == th)
            return true;
    return false;
}

// Starts a record: the class byte, then zeros up to the next multiple of 4. P_UnarchiveSpecials
// reads the byte and skips the padding before it calls the reader for that class.
static void Begin(uint8_t tclass)
{
    saveg_write8(tclass);
    saveg_write_pad();
}

static void WriteCeiling(const CeilingMover *c)
{
    // Used for running ceilings and for stopped ones that the table still holds. UnarchiveCeiling
    // reads the same order.
    Begin(tc_ceiling);
    WriteThinkerWords(&c->thinker);
    saveg_write32(c->type);
    saveg_write32(SectorNumber(c->sector));
    saveg_write32(c->bottom_height);
    saveg_write32(c->top_height);
    saveg_write32(c->speed);
    saveg_write32(c->crush);
    saveg_write32(c->direction);
    saveg_write32(c->tag);
    saveg_write32(c->old_direction);
}

static void WritePlat(const PlatMover *p)
{
    // The sector comes first and the type last, unlike the ceiling record; UnarchivePlat follows
    // this order.
    Begin(tc_plat);
    WriteThinkerWords(&p->thinker);
    saveg_write32(SectorNumber(p->sector));
    saveg_write32(p->speed);
    saveg_write32(p->low);
    saveg_write32(p->high);
    saveg_write32(p->wait);
    saveg_write32(p->count);
    saveg_write32(p->status);
    saveg_write32(p->old_status);
    saveg_write32(p->crush);
    saveg_write32(p->tag);
    saveg_write32(p->type);
}

// Writes the specials in list order, so they are added again in the same order on load, after the
// objects. Map objects match none of the tests and are passed over, since P_ArchiveThinkers has
// written them. The switch buttons are no thinkers and follow from their own table.
void P_ArchiveSpecials()
{
    for (Thinker *th = thinker_ring.next; th != &thinker_ring; th = th->next)
    {
        if (th->function == nullptr)
        {
            // A stopped mover is kept while one of the tables holds it.
            if (InCeilingTable(th))
                WriteCeiling(reinterpret_cast<CeilingMover *>(th));
            else if (InPlatTable(th))
                WritePlat(reinterpret_cast<PlatMover *>(th));
        }
        else if (th->function == P_CeilingThinker)
        {
            WriteCeiling(reinterpret_cast<CeilingMover *>(th));
        }
        else if (th->function == P_DoorThinker)
        {
            const DoorMover *d = reinterpret_cast<DoorMover *>(th);
            Begin(tc_door);
            WriteThinkerWords(th);
            saveg_write32(d->type);
            saveg_write32(SectorNumber(d->sector));
            saveg_write32(d->top_height);
            saveg_write32(d->speed);
            saveg_write32(d->direction);
            saveg_write32(d->top_wait);
            saveg_write32(d->top_countdown);
        }
        else if (th->function == P_FloorThinker)
        {
            const FloorMover *f = reinterpret_cast<FloorMover *>(th);
            Begin(tc_floor);
            WriteThinkerWords(th);
            saveg_write32(f->type);
            saveg_write32(f->crush);
            saveg_write32(SectorNumber(f->sector));
            saveg_write32(f->direction);
            saveg_write32(f->new_special);
            // The one 16-bit field among these records. The two values after it are off the 4-byte
            // grid, and the padding in Begin brings the next record back onto it.
            saveg_write16(f->texture);
            saveg_write32(f->destination);
            saveg_write32(f->speed);
        }
        else if (th->function == P_PlatThinker)
        {
            WritePlat(reinterpret_cast<PlatMover *>(th));
        }
        else if (th->function == P_LightFlashThinker)
        {
            const LightFlash *l = reinterpret_cast<LightFlash *>(th);
            Begin(tc_flash);
            WriteThinkerWords(th);
            saveg_write32(SectorNumber(l->sector));
            saveg_write32(l->count);
            saveg_write32(l->max_light);
            saveg_write32(l->min_light);
            saveg_write32(l->max_time);
            saveg_write32(l->min_time);
        }
        else if (th->function == P_StrobeFlashThinker)
        {
            const StrobeFlash *s = reinterpret_cast<StrobeFlash *>(th);
            Begin(tc_strobe);
            WriteThinkerWords(th);
            saveg_write32(SectorNumber(s->sector));
            saveg_write32(s->count);
            // The darker light comes first here, the reverse of the flash and flicker records, and
            // UnarchiveStrobeFlash reads it that way round.
            saveg_write32(s->min_light);
            saveg_write32(s->max_light);
            saveg_write32(s->dark_time);
            saveg_write32(s->bright_time);
        }
        else if (th->function == P_GlowThinker)
        {
            const Glow *g = reinterpret_cast<Glow *>(th);
            Begin(tc_glow);
            WriteThinkerWords(th);
            saveg_write32(SectorNumber(g->sector));
            saveg_write32(g->min_light);
            saveg_write32(g->max_light);
            saveg_write32(g->direction);
        }
        else if (th->function == P_FireFlickerThinker)
        {
            const FireFlicker *f = reinterpret_cast<FireFlicker *>(th);
            Begin(tc_flicker);
            // This record has no thinker words, so its reader must not skip any.
            saveg_write32(SectorNumber(f->sector));
            saveg_write32(f->count);
            saveg_write32(f->max_light);
            saveg_write32(f->min_light);
        }
    }
    for (int32_t i = 0; i < button_count; ++i)
    {
        const SwitchButton *b = &buttons[i];
        // A timer of 0 means that the slot is not in use, so nothing is written for it.
        if (b->timer == 0)
            continue;
        Begin(tc_button);
        // The line is stored as its index in the level, which UnarchiveButton checks before use.
        saveg_write32(int32_t(b->line - lines));
        saveg_write32(b->position);
        saveg_write32(b->texture);
        saveg_write32(b->timer);
    }
    // The end mark is a bare byte without padding, and the reader returns on it before it would
    // skip any.
    saveg_write8(tc_endspecials);
}

// A zeroed level block for a special record.
template <class Record>
static Record *NewRecord()
{
    Record *record = static_cast<Record *>(Z_Malloc(sizeof(Record), PU_LEVEL, nullptr));
    // Fields that a record does not store start at zero.
    memset(record, 0, sizeof(Record));
    return record;
}

// The sector of a record: a number outside the level frees the record
// being read and ends the load.
static Sector *ReadSector(void *record)
{
    const int32_t number = saveg_read32();
    if (number < 0 || number >= numsectors)
    {
        // The record is not yet on the thinker list and no sector points to it, so it can be freed
        // directly. A reader must therefore call this before it links its record anywhere.
        Z_Free(record);
        BadSave();
    }
    return &sectors[number];
}

// Each reader takes one record of its kind, its fields in the order they were
// written, and starts the special again.
static void UnarchiveCeiling()
{
    CeilingMover *c = NewRecord<CeilingMover>();
    const int32_t running = ReadThinkerWords();
    c->type = saveg_read32();
    c->sector = ReadSector(c);
    c->bottom_height = saveg_read32();
    c->top_height = saveg_read32();
    c->speed = saveg_read32();
    c->crush = saveg_read32();
    c->direction = saveg_read32();
    c->tag = saveg_read32();
    c->old_direction = saveg_read32();
    // P_UnarchiveWorld cleared this pointer; it ties the sector to its mover again.
    c->sector->special_data = c;
    c->thinker.function = running != 0 ? P_CeilingThinker : nullptr;
    P_AddThinker(&c->thinker);
    // InCeilingTable searches this table at the next save, so the ceiling has to be back in it.
    P_AddActiveCeiling(c);
}

// Takes the door's fields in the order P_ArchiveSpecials wrote them. The third thinker word is
// ignored, so a door comes back running, and it has no table to join.
static void UnarchiveDoor()
{
    DoorMover *d = NewRecord<DoorMover>();
    ReadThinkerWords();
    d->type = saveg_read32();
    d->sector = ReadSector(d);
    d->top_height = saveg_read32();
    d->speed = saveg_read32();
    d->direction = saveg_read32();
    d->top_wait = saveg_read32();
    d->top_countdown = saveg_read32();
    d->sector->special_data = d;
    d->thinker.function = P_DoorThinker;
    P_AddThinker(&d->thinker);
}

static void UnarchiveFloor()
{
    FloorMover *f = NewRecord<FloorMover>();
    ReadThinkerWords();
    f->type = saveg_read32();
    f->crush = saveg_read32();
    f->sector = ReadSector(f);
    f->direction = saveg_read32();
    f->new_special = saveg_read32();
    // Must stay a 16-bit read to match the writer, or the two values after it would be taken from
    // the wrong bytes.
    f->texture = saveg_read16();
    f->destination = saveg_read32();
    f->speed = saveg_read32();
    // The picture the floor takes when it arrives.
    if (f->texture < 0 || f->texture >= flat_count)
    {
        Z_Free(f);
        BadSave();
    }
    // Set only after the texture check, so that no sector is left pointing to a freed record.
    f->sector->special_data = f;
    f->thinker.function = P_FloorThinker;
    P_AddThinker(&f->thinker);
}

static void UnarchivePlat()
{
    PlatMover *p = NewRecord<PlatMover>();
    const int32_t running = ReadThinkerWords();
    p->sector = ReadSector(p);
    p->speed = saveg_read32();
    p->low = saveg_read32();
    p->high = saveg_read32();
    p->wait = saveg_read32();
    p->count = saveg_read32();
    p->status = saveg_read32();
    p->old_status = saveg_read32();
    p->crush = saveg_read32();
    p->tag = saveg_read32();
    p->type = saveg_read32();
    p->sector->special_data = p;
    p->thinker.function = running != 0 ? P_PlatThinker : nullptr;
    P_AddThinker(&p->thinker);
    // Puts the platform back into the table that InPlatTable searches.
    P_AddActivePlat(p);
}

static void UnarchiveLightFlash()
{
    // Unlike the movers, the light effects do not set the sector's special_data, so they do not
    // replace a mover that the same sector has.
    LightFlash *l = NewRecord<LightFlash>();
    ReadThinkerWords();
    l->sector = ReadSector(l);
    l->count = saveg_read32();
    l->max_light = saveg_read32();
    l->min_light = saveg_read32();
    l->max_time = saveg_read32();
    l->min_time = saveg_read32();
    l->thinker.function = P_LightFlashThinker;
    P_AddThinker(&l->thinker);
}

static void UnarchiveStrobeFlash()
{
    StrobeFlash *s = NewRecord<StrobeFlash>();
    ReadThinkerWords();
    s->sector = ReadSector(s);
    s->count = saveg_read32();
    // Minimum before maximum, as the strobe writer has it.
    s->min_light = saveg_read32();
    s->max_light = saveg_read32();
    s->dark_time = saveg_read32();
    s->bright_time = saveg_read32();
    s->thinker.function = P_StrobeFlashThinker;
    P_AddThinker(&s->thinker);
}

static void UnarchiveGlow()
{
    Glow *g = NewRecord<Glow>();
    ReadThinkerWords();
    g->sector = ReadSector(g);
    g->min_light = saveg_read32();
    g->max_light = saveg_read32();
    g->direction = saveg_read32();
    g->thinker.function = P_GlowThinker;
    P_AddThinker(&g->thinker);
}

static void UnarchiveFireFlicker()
{
    FireFlicker *f = NewRecord<FireFlicker>();
    // Starts straight with the sector, because the flicker record carries no thinker words.
    f->sector = ReadSector(f);
    f->count = saveg_read32();
    f->max_light = saveg_read32();
    f->min_light = saveg_read32();
    f->thinker.function = P_FireFlickerThinker;
    P_AddThinker(&f->thinker);
}

static void UnarchiveButton()
{
    const int32_t line = saveg_read32();
    const int32_t position = saveg_read32();
    const int32_t texture = saveg_read32();
    const int32_t timer = saveg_read32();
    // The numbers are used as a line, a switch part and a texture, so each is checked before the
    // button is made. SWITCH_BOTTOM itself is allowed, hence the + 1.
    CheckRange(line, 0, numlines);
    CheckRange(position, SWITCH_TOP, SWITCH_BOTTOM + 1);
    CheckRange(texture, 0, tex_count);
    P_AddButton(&lines[line], position, texture, timer);
}

// Reads records until the end mark, each starting its special again. P_UnarchiveThinkers must have
// run before, because it frees every thinker on the list, and P_UnarchiveWorld too, because it
// clears special_data.
void P_UnarchiveSpecials()
{
    for (;;)
    {
        const int32_t tclass = saveg_read8();
        if (tclass == tc_endspecials)
            return;
        // The 255 that a read past the end returns is above the end mark, so a cut-off save stops
        // with this error.
        if (tclass > tc_endspecials)
            I_Error("P_UnarchiveSpecials:Unknown tclass %i in savegame", tclass);
        saveg_read_pad();
        switch (tclass)
        {
        case tc_ceiling:
            UnarchiveCeiling();
            break;
        case tc_door:
            UnarchiveDoor();
            break;
        case tc_floor:
            UnarchiveFloor();
            break;
        case tc_plat:
            UnarchivePlat();
            break;
        case tc_flash:
            UnarchiveLightFlash();
            break;
        case tc_strobe:
            UnarchiveStrobeFlash();
            break;
        case tc_glow:
            UnarchiveGlow();
            break;
        case tc_flicker:
            UnarchiveFireFlicker();
            break;
        case tc_button:
            UnarchiveButton();
            break;
        }
    }
}

/* ---------------------------------------------------------------------------
 * Total time, automap, sector extras
 * ------------------------------------------------------------------------- */

void P_ArchiveTotalTime()
{
    // Three bytes with the high one first, unlike the other values of the stream: 100000 becomes
    // 1, 134, 160. Only the low 24 bits are kept.
    saveg_write8(uint8_t(finished_levels_time >> 16));
    saveg_write8(uint8_t(finished_levels_time >> 8));
    saveg_write8(uint8_t(finished_levels_time));
}

void P_UnarchiveTotalTime()
{
    const int32_t a = saveg_read8();
    const int32_t b = saveg_read8();
    const int32_t c = saveg_read8();
    // Three bytes of 255 are also what reading past the end gives, so data that ends before this
    // block loads as a time of 0.
    finished_levels_time = (a == 255 && b == 255 && c == 255) ? 0 : (a << 16) | (b << 8) | c;
}

void P_ArchiveAutomap()
{
    // The map code states the size of its block and fills it; here it is only passed on byte by
    // byte, without a length in front.
    std::vector<uint8_t> block(AM_SavedBlockSize());
    AM_WriteSavedBlock(block.data());
    for (uint8_t byte : block)
        saveg_write8(byte);
}

void P_UnarchiveAutomap()
{
    // Open, follow, window x and y, scale and rotation, then the mark count.
    constexpr size_t kBeforeMarks = 1 + 4 + 8 + 8 + 4 + 4 + 4;
    // The block's length is not stored, so the fixed part, 33 bytes, is read first to learn how
    // many marks follow.
    std::vector<uint8_t> block(kBeforeMarks);
    for (uint8_t &byte : block)
        byte = saveg_read8();
    // The mark count is the last field of the fixed part, at bytes 29 to 32, low byte first.
    const int32_t count = int32_t(uint32_t(block[29]) | uint32_t(block[30]) << 8 | uint32_t(block[31]) << 16 |
                                  uint32_t(block[32]) << 24);
    // Each mark takes 16 bytes of what is left: a larger count is damage.
    if (count < 0 || size_t(count) > saveg_remaining() / 16)
        BadSave();
    // 16 bytes for each mark and 4 more at the end: with two marks the block is 33 + 32 + 4 = 69
    // bytes.
    block.resize(kBeforeMarks + 16 * size_t(count) + 4);
    for (size_t i = kBeforeMarks; i < block.size(); ++i)
        block[i] = saveg_read8();
    // The map code judges the contents; a result of 0 means that it refused the block.
    if (AM_ReadSavedBlock(block.data(), block.size()) == 0)
        BadSave();
}

void P_ArchiveSectorExtras()
{
    // One 16-bit value per sector in level order, with no count, so the reader depends on the same
    // level being loaded.
    for (int32_t i = 0; i < numsectors; ++i)
        saveg_write16(sectors[i].prior_special);
}

void P_UnarchiveSectorExtras()
{
    // Only 9 is kept. Any other value becomes 0, including the -1 that a read past the end gives.
    for (int32_t i = 0; i < numsectors; ++i)
        sectors[i].prior_special = saveg_read16() == 9 ? 9 : 0;
}
