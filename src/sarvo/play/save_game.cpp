// Saved games of the third game: the slots' game and map files, their
// copies between slots, and the key frames of rewinding, all through the
// save stream both games share. A file or frame is read whole into records
// and checked before any of it touches the running game, so that a damaged
// one is refused with its message and changes nothing (a game whose map
// file is refused goes back to the game that was running). Files are
// written to a temporary name and renamed over the old one only when
// complete. A key frame is a game file's head and a map file at full
// precision, with the random indexes and the thinker ring's order after.
#include "sarvo/play/save_game.h"
#include "sarvo/play/weapons.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/directory_glob.h"
#include "core/file_helpers.h"
#include "core/string_helpers.h"
#include "core/system.h"
#include "core/zone.h"
#include "engine/play/automap_saved.h"
#include "engine/play/play_maths.h"
#include "engine/play/random.h"
#include "engine/play/rewind_list.h"
#include "engine/play/save_bytes.h"
#include "engine/play/thinker.h"
#include "net/tic_loop.h"
#include "sarvo/play/floors.h"
#include "sarvo/play/flow_services.h"
#include "sarvo/play/info.h"
#include "sarvo/play/level_setup.h"
#include "sarvo/play/lights.h"
#include "sarvo/play/map_object.h"
#include "sarvo/play/map_utilities.h"
#include "sarvo/play/platforms.h"
#include "sarvo/play/player.h"
#include "sarvo/play/polyobjects.h"
#include "sarvo/play/render_services.h"
#include "sarvo/play/scripts.h"
#include "sarvo/play/sound_table.h"
#include "sarvo/play/world.h"
#include "sarvo/play/world_objects.h"
#include "w_wad/archive.h"
#include "w_wad/lump_directory.h"

// Turns the running game into a byte stream and back, as slot files with heights cut to whole
// units or as memory frames with full ones. The writers walk the live arrays in a fixed order, and
// each reader must take the same fields in the same order, since little but the segment numbers
// marks the layout. Readers fill a GameImage or MapImage and note the first fault; only then does
// ApplyMap rebuild the level. NumberMobjs must run before the map segments are written, because
// pointers to objects are saved as its numbers. Reading a map needs its level set up first, whose
// arrays size the records.
constexpr const char *SAVE_VERSION = "SQV Ver 2.37";
constexpr size_t DESCRIPTION_SIZE = 24;
constexpr size_t VERSION_SIZE = 16;
constexpr size_t WAD_NAME_SIZE = 260;
constexpr int32_t PREVIEW_SIZE = 72 * 45;
constexpr int32_t LAST_SLOT_MAP = 98;
// Limits how many references to a player's object a map file may hold, counted in ReadMobjs.
constexpr int32_t MAX_TARGET_PLAYERS = 512;

// These numbers are stored in the files, so changing one makes existing saves fail CheckSegment.
// The players' segment belongs to the game file and the key frame's head, although its number lies
// among those of the map.
enum Segment : int32_t
{
    ASEG_GAME_HEADER = 101,
    ASEG_MAP_HEADER = 102,
    ASEG_WORLD = 103,
    ASEG_POLYOBJS = 104,
    ASEG_MOBJS = 105,
    ASEG_THINKERS = 106,
    ASEG_SCRIPTS = 107,
    ASEG_PLAYERS = 108,
    ASEG_SOUNDS = 109,
    ASEG_MISC = 110,
    ASEG_END = 111,
};

// The preview picture of the next save (zeros when none was captured).

/* ---------------------------------------------------------------------------
 * Reading with checks: the first fault is kept and every later read gives
 * zeros, so a reader runs to its end and the caller looks once.
 * ------------------------------------------------------------------------- */

static char read_fault[128];

// An empty read_fault means no fault so far, which is why each load clears its first character
// before reading. Later faults are mostly results of the first one, so they do not replace it.
static void Fail(const char *format, int32_t value)
{
    if (read_fault[0] == '\0')
        M_snprintf(read_fault, sizeof(read_fault), format, value);
}

// Also turns an error of the stream itself into a message, so a short file is noticed at the next
// read or check after it ran out.
static bool Faulty()
{
    if (read_fault[0] == '\0' && saveg_error)
        M_snprintf(read_fault, sizeof(read_fault), "Incomplete read in SV_Read: the file ends early");
    return read_fault[0] != '\0';
}

static int32_t ReadLong()
{
    return Faulty() ? 0 : saveg_read32();
}

// Callers that store a signed 16-bit field cast the result to int16_t to get its sign back.
static int32_t ReadWord()
{
    return Faulty() ? 0 : saveg_read16();
}

static int64_t ReadLongLong()
{
    return Faulty() ? 0 : saveg_read64();
}

static uint8_t ReadByte()
{
    return Faulty() ? 0 : saveg_read8();
}

static void ReadBytes(void *out, size_t n)
{
    // The output is cleared after a fault, so fixed arrays filled from here hold defined bytes.
    if (Faulty())
        memset(out, 0, n);
    else
        saveg_read_data(out, n);
}

static void CheckSegment(int32_t expected)
{
    // After an earlier fault ReadLong gives 0, which matches no segment, but Fail then keeps the
    // earlier message.
    if (ReadLong() != expected)
        Fail("Corrupt save game: Segment [%d] failed alignment check", expected);
}

// A count read from the stream that must lie within 0..limit.
static int32_t ReadCount(int32_t limit, const char *what)
{
    const int32_t n = ReadLong();
    if (n < 0 || n > limit)
    {
        // Formats the message itself, because Fail takes only a number and this one needs a text
        // as well. The 0 returned makes the caller's container empty, so a damaged count does not
        // size an allocation.
        if (read_fault[0] == '\0')
            M_snprintf(read_fault, sizeof(read_fault), "Corrupt save game: %d %s", n, what);
        return 0;
    }
    return n;
}

// Without saveg_full_values only the whole units are kept, in two bytes: 24.5 units (0x188000) is
// written as 24 and comes back as 0x180000. Writer and reader must agree on the flag, since the
// field is four bytes long with it.
static void WriteHeight(fixed_t value)
{
    if (saveg_full_values)
        saveg_write32(value);
    else
        saveg_write16(int16_t(value >> FRACBITS));
}

static fixed_t ReadHeight()
{
    if (saveg_full_values)
        return ReadLong();
    // The cast to int16_t restores the sign and the shift is done unsigned: 0xFFF0 becomes -16 and
    // then 0xFFF00000.
    return fixed_t(uint32_t(int32_t(int16_t(ReadWord()))) << FRACBITS);
}

/* ---------------------------------------------------------------------------
 * Map-object references: archive numbers while saving.
 * ------------------------------------------------------------------------- */

static int32_t numbered_mobjs = 0;
// Read by LeftOut and ReferenceNumber. SaveMapFile sets it for one write and puts it back to true;
// a key frame is taken with it true.
static bool saving_players = true;

static bool LeftOut(const MapObject *mo)
{
    return !saving_players && mo->player != nullptr;
}

static void NumberMobjs()
{
    // Gives each object the place it will have in the written list. WriteMobjs walks the same ring
    // and leaves out the same objects, so nothing may be added or removed in between.
    numbered_mobjs = 0;
    for (Thinker *t = thinker_ring.next; t != &thinker_ring; t = t->next)
    {
        if (!P_IsMapObject(t))
            continue;
        auto *mo = reinterpret_cast<MapObject *>(t);
        // An object left out takes no number, so the numbers of the others stay without gaps and
        // can index the restored list.
        mo->archive_number = LeftOut(mo) ? -1 : numbered_mobjs++;
    }
}

static int32_t ReferenceNumber(const MapObject *mo)
{
    // The codes are -1 for no object and -2 for a player's object that this file leaves out; from
    // 0 up they are archive numbers. An object already removed counts as none.
    if (mo == nullptr || P_ThinkerIsRemoved(&mo->thinker))
        return -1;
    if (mo->player != nullptr && !saving_players)
        return -2;
    return mo->archive_number;
}

/* ---------------------------------------------------------------------------
 * The records read before anything is applied.
 * ------------------------------------------------------------------------- */

struct SavedSector
{
    // Heights are held at full width here whichever form the stream has, because ReadHeight widens
    // the short one.
    fixed_t floor, ceiling;
    int16_t floor_pic, ceiling_pic, light, special, tag, sequence;
};

struct SavedSide
{
    fixed_t texture_offset, row_offset;
    int16_t top, bottom, mid;
};

struct SavedLine
{
    int16_t flags;
    uint8_t special;
    uint8_t args[5];
    // A side the line does not have stays zero and is not applied; which sides exist comes from
    // the level, not the file.
    SavedSide sides[2];
};

struct SavedPolyobj
{
    int32_t tag;
    // Angle and position are absolute; ApplyMap turns them into a turn and a move from where the
    // polyobject stands.
    uint32_t angle;
    fixed_t x, y;
};

struct SavedMobj
{
    fixed_t x, y, z;
    uint32_t angle;
    int32_t sprite, frame;
    // Both heights are read to keep the stream in step, but ApplyMap takes them from the sector
    // the object is put in.
    fixed_t floor_z, ceiling_z;
    int32_t floor_pic;
    fixed_t radius, height, mx, my, mz;
    int32_t valid_count, type, tics, state, damage;
    uint32_t flags, flags2;
    // special1, special2 and target may be archive numbers in the codes of ReferenceNumber. player
    // is one more than the index, so 0 means that no player owns the object.
    int32_t special1, special2, health, move_dir, move_count, target, reaction, threshold, player;
    int32_t last_look;
    fixed_t floor_clip;
    int32_t archive;
    int16_t tid;
    uint8_t special;
    uint8_t args[5];
};

// A thinker of segment 106: its class's record in a zeroed block of the
// thinker's size, its references kept as numbers until the whole file is
// checked.
struct SavedThinker
{
    // Picks the row of thinker_classes that ApplyThinkers uses for the size, the function and the
    // relinking.
    int32_t class_id = 0;
    int32_t sector = -1;     // index, -1 none
    int32_t activator = -1;  // a script's activator: an archive number
    int32_t line = -1;       // a script's line: an index, -1 none
    // Holds the whole thinker struct as bytes, its header and pointers still zero.
    std::vector<uint8_t> record;
};

struct SavedSequence
{
    SequenceRecord record;
    int32_t polyobj_origin;
    // Indexes the polyobjects when polyobj_origin is 1 and the sectors when it is 0.
    int32_t index;
};

struct MapImage
{
    // The image holds indexes and numbers where the level holds pointers into itself, so a refused
    // image can be dropped without undoing anything.
    int32_t level_time = 0;
    std::vector<SavedSector> sectors;
    std::vector<SavedLine> lines;
    std::vector<SavedPolyobj> polyobjs;
    std::vector<SavedMobj> mobjs;
    // Both run parallel to ACSInfo of the level that is set up.
    std::vector<int32_t> script_state, script_wait;
    std::vector<SavedThinker> thinkers;
    int32_t map_vars[ACS_MAP_VARS] = {};
    std::vector<SavedSequence> sequences;
    int32_t quake[MAXPLAYERS_SARVO] = {};
    AutomapSavedState automap = {};
    std::vector<int64_t> marks;  // x and y of each in turn
};

/* ---------------------------------------------------------------------------
 * The map segments
 * ------------------------------------------------------------------------- */

static void WriteWorld()
{
    // No counts are written: the reader relies on the same map being set up and takes numsectors
    // and numlines from it.
    saveg_write32(ASEG_WORLD);
    for (int32_t i = 0; i < numsectors; ++i)
    {
        const Sector &s = sectors[i];
        WriteHeight(s.floor_height);
        WriteHeight(s.ceiling_height);
        saveg_write16(s.floor_pic);
        saveg_write16(s.ceiling_pic);
        saveg_write16(s.light_level);
        saveg_write16(s.special);
        saveg_write16(s.tag);
        saveg_write16(int16_t(sector_extras[i].sequence_type));
    }
    for (int32_t i = 0; i < numlines; ++i)
    {
        saveg_write16(int16_t(lines[i].flags));
        saveg_write8(line_specials[i].special);
        saveg_write_data(line_specials[i].args, 5);
        for (uint16_t number : lines[i].side_num)
        {
            // A missing side writes no bytes at all, so a line's record length depends on its
            // sides. ReadWorld skips by the same test, and the two must stay alike.
            if (number == 0xFFFF)
                continue;
            // The world's offsets: a scrolling wall's drawn ones run ahead of
            // them between tics by the frame's fraction.
            const Side &side = sides[number];
            WriteHeight(side.base_texture_offset);
            WriteHeight(side.base_row_offset);
            saveg_write16(side.top_texture);
            saveg_write16(side.bottom_texture);
            saveg_write16(side.mid_texture);
        }
    }
}

static void ReadWorld(MapImage *image)
{
    // Taken once for the range checks below; the saved numbers later index flats and textures, so
    // one past the end must not reach the level.
    const int32_t numflats = R_FlatCount();
    const int32_t numtextures = R_TextureCount();
    CheckSegment(ASEG_WORLD);
    image->sectors.resize(size_t(numsectors));
    for (SavedSector &s : image->sectors)
    {
        s.floor = ReadHeight();
        s.ceiling = ReadHeight();
        s.floor_pic = int16_t(ReadWord());
        s.ceiling_pic = int16_t(ReadWord());
        s.light = int16_t(ReadWord());
        s.special = int16_t(ReadWord());
        s.tag = int16_t(ReadWord());
        s.sequence = int16_t(ReadWord());
        // The casts above bring signs back, so a damaged value can be negative as well as too
        // large. Zeros delivered after a fault may fail or pass here without effect on the message
        // kept.
        if (s.floor_pic < 0 || s.floor_pic >= numflats || s.ceiling_pic < 0 || s.ceiling_pic >= numflats)
            Fail("Corrupt save game: a sector's flat is not one of the %d", numflats);
    }
    image->lines.resize(size_t(numlines));
    for (int32_t i = 0; i < numlines; ++i)
    {
        SavedLine &l = image->lines[size_t(i)];
        l.flags = int16_t(ReadWord());
        l.special = ReadByte();
        ReadBytes(l.args, 5);
        for (int32_t k = 0; k < 2; ++k)
        {
            if (lines[i].side_num[k] == 0xFFFF)
                continue;
            SavedSide &side = l.sides[k];
            side.texture_offset = ReadHeight();
            side.row_offset = ReadHeight();
            side.top = int16_t(ReadWord());
            side.bottom = int16_t(ReadWord());
            side.mid = int16_t(ReadWord());
            // Texture 0 is accepted, being the number that the name \"-\" stands for.
            if (side.top < 0 || side.top >= numtextures || side.bottom < 0 || side.bottom >= numtextures ||
                side.mid < 0 || side.mid >= numtextures)
                Fail("Corrupt save game: a side's texture is not one of the %d", numtextures);
        }
    }
}

static void WritePolyobjs()
{
    saveg_write32(ASEG_POLYOBJS);
    saveg_write32(po_count);
    for (int32_t i = 0; i < po_count; ++i)
    {
        saveg_write32(polyobjs[i].tag);
        saveg_write32(int32_t(polyobjs[i].angle));
        saveg_write32(polyobjs[i].start_spot.x);
        saveg_write32(polyobjs[i].start_spot.y);
    }
}

static void ReadPolyobjs(MapImage *image)
{
    CheckSegment(ASEG_POLYOBJS);
    // The count must equal that of the level set up, not merely fit a limit, since the records are
    // matched to polyobjects by position. The return below comes before the resize, so a wrong
    // count allocates nothing.
    const int32_t count = ReadLong();
    if (!Faulty() && count != po_count)
        Fail("UnarchivePolyobjs: Bad polyobj count %d", count);
    if (Faulty())
        return;
    image->polyobjs.resize(size_t(count));
    for (int32_t i = 0; i < count; ++i)
    {
        SavedPolyobj &p = image->polyobjs[size_t(i)];
        p.tag = ReadLong();
        p.angle = uint32_t(ReadLong());
        p.x = ReadLong();
        p.y = ReadLong();
        // A differing tag in the same place means that the file was made for other map data.
        // ApplyMap relies on the match, as it compares by index but turns and moves by tag.
        if (!Faulty() && p.tag != polyobjs[i].tag)
            Fail("UnarchivePolyobjs: Invalid polyobj tag %d", p.tag);
    }
}

static void WriteMobj(const MapObject *mo)
{
    // Zero words in this record hold places that ReadMobjs reads and drops; taking one out here
    // without its partner there shifts each field after it.
    saveg_write32(0);
    saveg_write32(0);
    saveg_write32(0);
    saveg_write32(mo->x);
    saveg_write32(mo->y);
    saveg_write32(mo->z);
    saveg_write32(0);
    saveg_write32(0);
    saveg_write32(int32_t(mo->angle));
    saveg_write32(mo->sprite);
    saveg_write32(mo->frame);
    saveg_write32(0);
    saveg_write32(0);
    saveg_write32(0);
    saveg_write32(mo->floor_z);
    saveg_write32(mo->ceiling_z);
    saveg_write32(mo->floor_pic);
    saveg_write32(mo->radius);
    saveg_write32(mo->height);
    saveg_write32(mo->momentum_x);
    saveg_write32(mo->momentum_y);
    saveg_write32(mo->momentum_z);
    saveg_write32(mo->valid_count);
    saveg_write32(mo->type);
    saveg_write32(0);
    saveg_write32(mo->tics);
    // Pointers into the tables are saved as indexes, which stay meaningful in another run of the
    // program.
    saveg_write32(mo->state != nullptr ? int32_t(mo->state - states) : 0);
    saveg_write32(mo->damage);
    saveg_write32(int32_t(mo->flags));
    saveg_write32(int32_t(mo->flags2));
    // A corpse's references are saved as none, both its target and the specials that hold objects.
    const bool corpse = (mo->flags & MF_CORPSE) != 0;
    for (int32_t which = 1; which <= 2; ++which)
    {
        const int64_t value = which == 1 ? mo->special1 : mo->special2;
        if (which == 1 && mo->type == 384)
            saveg_write32(0);
        else if (P_SpecialHoldsObject(mo->type, which))
            saveg_write32(corpse ? -1 : ReferenceNumber(reinterpret_cast<const MapObject *>(intptr_t(value))));
        else
            saveg_write32(int32_t(value));
    }
    saveg_write32(mo->health);
    saveg_write32(mo->move_dir);
    saveg_write32(mo->move_count);
    saveg_write32(corpse ? -1 : ReferenceNumber(mo->target));
    saveg_write32(mo->reaction_time);
    saveg_write32(mo->threshold);
    // Stored one higher than the index: player 0 is written as 1, leaving 0 for objects without a
    // player.
    saveg_write32(mo->player != nullptr ? int32_t(mo->player - players) + 1 : 0);
    saveg_write32(mo->last_look);
    saveg_write32(mo->floor_clip);
    saveg_write32(mo->archive_number);
    saveg_write16(mo->tid);
    saveg_write8(mo->special);
    saveg_write_data(mo->args, 5);
}

static void WriteMobjs()
{
    saveg_write32(ASEG_MOBJS);
    // The count was fixed by NumberMobjs before this segment began, which lets it stand ahead of
    // the records.
    saveg_write32(numbered_mobjs);
    int32_t written = 0;
    for (Thinker *t = thinker_ring.next; t != &thinker_ring; t = t->next)
    {
        if (!P_IsMapObject(t))
            continue;
        const auto *mo = reinterpret_cast<const MapObject *>(t);
        if (LeftOut(mo))
            continue;
        WriteMobj(mo);
        ++written;
    }
    // A difference means that the ring changed after numbering. The archive numbers would then
    // point at the wrong objects, so the program stops instead of completing the file.
    if (written != numbered_mobjs)
        I_Error("ArchiveMobjs: bad mobj count");
}

// The smallest map-object record: what a count may claim at most.
constexpr size_t MOBJ_RECORD_SIZE = 48 * 4 + 2 + 1 + 5;

static void ReadMobjs(MapImage *image)
{
    CheckSegment(ASEG_MOBJS);
    const int32_t limit = int32_t(saveg_remaining() / MOBJ_RECORD_SIZE);
    const int32_t count = ReadCount(limit, "map objects claimed by a file too short for them");
    image->mobjs.resize(size_t(count));
    for (SavedMobj &m : image->mobjs)
    {
        for (int32_t i = 0; i < 3; ++i)
            ReadLong();
        m.x = ReadLong();
        m.y = ReadLong();
        m.z = ReadLong();
        ReadLong();
        ReadLong();
        m.angle = uint32_t(ReadLong());
        m.sprite = ReadLong();
        m.frame = ReadLong();
        for (int32_t i = 0; i < 3; ++i)
            ReadLong();
        m.floor_z = ReadLong();
        m.ceiling_z = ReadLong();
        m.floor_pic = ReadLong();
        m.radius = ReadLong();
        m.height = ReadLong();
        m.mx = ReadLong();
        m.my = ReadLong();
        m.mz = ReadLong();
        m.valid_count = ReadLong();
        m.type = ReadLong();
        ReadLong();
        m.tics = ReadLong();
        m.state = ReadLong();
        m.damage = ReadLong();
        m.flags = uint32_t(ReadLong());
        m.flags2 = uint32_t(ReadLong());
        m.special1 = ReadLong();
        m.special2 = ReadLong();
        m.health = ReadLong();
        m.move_dir = ReadLong();
        m.move_count = ReadLong();
        m.target = ReadLong();
        m.reaction = ReadLong();
        m.threshold = ReadLong();
        m.player = ReadLong();
        m.last_look = ReadLong();
        m.floor_clip = ReadLong();
        m.archive = ReadLong();
        m.tid = int16_t(ReadWord());
        m.special = ReadByte();
        ReadBytes(m.args, 5);
        // Leaves at the first fault, so the range checks below see only values that were really
        // read and the remaining records stay zero.
        if (Faulty())
            return;
        // ApplyMap indexes mobjinfo by the type, states by the state and players by the player
        // number less one without further tests, so the ranges have to be settled here.
        if (m.type < 0 || m.type >= NUMMOBJTYPES)
            Fail("Corrupt save game: map object of unknown type %d", m.type);
        else if (m.state <= 0 || m.state >= NUMSTATES)  // a thing in no state has left the world
            Fail("Corrupt save game: map object in unknown state %d", m.state);
        else if (m.player < 0 || m.player > MAXPLAYERS_SARVO)
            Fail("Corrupt save game: map object of player %d", m.player);
        else if (m.sprite < 0 || m.sprite >= NUMSPRITES)
            Fail("Corrupt save game: map object of unknown sprite %d", m.sprite);
    }
    int32_t player_references = 0;
    for (const SavedMobj &m : image->mobjs)
    {
        // A special counts only for types that keep an object in it; for the others -2 is an
        // ordinary value and no reference.
        player_references += (m.target == -2) + (P_SpecialHoldsObject(m.type, 1) && m.special1 == -2) +
                             (P_SpecialHoldsObject(m.type, 2) && m.special2 == -2);
        if (player_references > MAX_TARGET_PLAYERS)
        {
            Fail("RestoreMobj: exceeded MAX_TARGET_PLAYERS (%d)", MAX_TARGET_PLAYERS);
            break;
        }
    }
    // The thing-ID list is built from the objects once they are linked;
    // one too many would stop the game half restored.
    int32_t tids = 0;
    // Only objects with a thing ID take a place in that list, so those with tid 0 are not counted.
    for (const SavedMobj &m : image->mobjs)
        if (m.tid != 0 && ++tids > MAX_TID_COUNT)
        {
            Fail("P_CreateTIDList: MAX_TID_COUNT (%d) exceeded.", MAX_TID_COUNT);
            break;
        }
}

static MapObject *Referenced(const std::vector<MapObject *> &objects, int32_t number)
{
    // A number below 0 or past the list gives null, so a damaged reference turns into no reference
    // without refusing the file.
    return number >= 0 && size_t(number) < objects.size() ? objects[size_t(number)] : nullptr;
}

// References a map file written without the players held to a player's
// object: each points at the first present player's new object once the
// players are spawned (SV_ResolveTargetPlayers).
static std::vector<MapObject **> target_players;
// The special fields are 64-bit numbers and not pointers, so their addresses need a list of their
// own.
static std::vector<int64_t *> target_player_specials;

static MapObject *ReferencedOrPlayer(const std::vector<MapObject *> &objects, int32_t number, MapObject **where)
{
    // The address of the field is kept, not of the object referred to, so the field must stay
    // where it is until SV_ResolveTargetPlayers has run. Until then it holds null, as Referenced
    // gives for -2.
    if (number == -2)
        target_players.push_back(where);
    return Referenced(objects, number);
}

static int64_t SpecialReferenced(const std::vector<MapObject *> &objects, int32_t number, int64_t *where)
{
    if (number == -2)
        target_player_specials.push_back(where);
    return int64_t(intptr_t(Referenced(objects, number)));
}

void SV_ResolveTargetPlayers()
{
    // Each noted field gets the same object, that of the lowest-numbered player in the game, or
    // null when no player is present. Call it once the players have their new objects.
    MapObject *first = nullptr;
    for (int32_t i = 0; i < MAXPLAYERS_SARVO && first == nullptr; ++i)
        if (playeringame[i])
            first = players[i].mo;
    for (MapObject **where : target_players)
        *where = first;
    for (int64_t *where : target_player_specials)
        *where = int64_t(intptr_t(first));
    // Emptied so that a second call does not write through the same addresses again.
    target_players.clear();
    target_player_specials.clear();
}

/* ---------------------------------------------------------------------------
 * Thinkers other than map objects: the saved classes, searched in row
 * order by the thinker's function. A class's record is read into a zeroed
 * block of its thinker's size, its references kept as numbers until the
 * whole file is checked; then the block is copied into the level.
 * ------------------------------------------------------------------------- */

struct ThinkerClass
{
    int32_t id;
    ThinkerFunction function;
    // Must equal the size of the struct that the read function passes to Block, because
    // ApplyThinkers copies this many bytes from the record.
    size_t size;
    // write and read handle the fields after the class byte and the three header words, which
    // WriteThinkers and ReadThinkers deal with.
    void (*write)(const Thinker *);
    void (*read)(SavedThinker *);
    // Runs after the thinker is linked and its sector pointer set; null for classes that need
    // nothing more.
    void (*relink)(Thinker *);
};

static int32_t SectorNumber(const Sector *sector)
{
    return int32_t(sector - sectors);
}

static void ReadSectorNumber(SavedThinker *saved)
{
    // The number goes into the SavedThinker and not into the record, whose sector pointer stays
    // zero until ApplyThinkers fills it in.
    saved->sector = ReadLong();
    if (!Faulty() && (saved->sector < 0 || saved->sector >= numsectors))
        Fail("Corrupt save game: a mover of sector %d", saved->sector);
}

template <typename Record>
static Record *Block(SavedThinker *saved)
{
    // Clearing the block leaves defined zeros in the fields the file does not hold. The pointer
    // returned stays good while the reader runs, as the vector is not resized again.
    saved->record.assign(sizeof(Record), 0);
    return reinterpret_cast<Record *>(saved->record.data());
}

static void WriteFloor(const Thinker *t)
{
    const auto *f = reinterpret_cast<const FloorMove *>(t);
    saveg_write32(SectorNumber(f->sector));
    // The fields go out in the order of this list, and ReadFloor lists the same ones by address.
    // The pairs of functions below follow the same pattern, so a change to one list needs the same
    // change in the other.
    for (int32_t v : {f->kind, f->crush, f->direction, f->new_special})
        saveg_write32(v);
    saveg_write16(f->texture);
    for (int32_t v : {f->destination, f->speed, f->delay_count, f->delay_total, f->step_pause_height,
                      f->step_pause_delta, f->reset_height})
        saveg_write32(v);
    // These two fields and the texture take two bytes each and the flag below takes one, so
    // ReadFloor must use the matching widths.
    saveg_write16(f->reset_delay);
    saveg_write16(f->reset_delay_count);
    saveg_write8(uint8_t(f->texture_change));
}

static void ReadFloor(SavedThinker *saved)
{
    auto *f = Block<FloorMove>(saved);
    ReadSectorNumber(saved);
    for (int32_t *v : {&f->kind, &f->crush, &f->direction, &f->new_special})
        *v = ReadLong();
    f->texture = int16_t(ReadWord());
    for (int32_t *v : {&f->destination, &f->speed, &f->delay_count, &f->delay_total, &f->step_pause_height,
                       &f->step_pause_delta, &f->reset_height})
        *v = ReadLong();
    f->reset_delay = int16_t(ReadWord());
    f->reset_delay_count = int16_t(ReadWord());
    // Cast through int8_t, so that a negative value saved as a byte comes back negative.
    f->texture_change = int8_t(ReadByte());
}

static void WritePlat(const Thinker *t)
{
    const auto *p = reinterpret_cast<const PlatMover *>(t);
    saveg_write32(SectorNumber(p->sector));
    for (int32_t v : {p->speed, p->low, p->high, p->wait, p->count, p->status, p->old_status, p->crush, p->tag,
                      p->type})
        saveg_write32(v);
}

static void ReadPlat(SavedThinker *saved)
{
    auto *p = Block<PlatMover>(saved);
    // The sector comes first in the stream wherever the struct itself keeps it, which lets the
    // sector movers share this reader.
    ReadSectorNumber(saved);
    for (int32_t *v : {&p->speed, &p->low, &p->high, &p->wait, &p->count, &p->status, &p->old_status, &p->crush,
                       &p->tag, &p->type})
        *v = ReadLong();
}

static void WriteCeiling(const Thinker *t)
{
    const auto *c = reinterpret_cast<const CeilingMover *>(t);
    saveg_write32(SectorNumber(c->sector));
    for (int32_t v : {c->type, c->bottom_height, c->top_height, c->speed, c->crush, c->direction, c->tag,
                      c->old_direction})
        saveg_write32(v);
}

static void ReadCeiling(SavedThinker *saved)
{
    auto *c = Block<CeilingMover>(saved);
    ReadSectorNumber(saved);
    for (int32_t *v : {&c->type, &c->bottom_height, &c->top_height, &c->speed, &c->crush, &c->direction, &c->tag,
                       &c->old_direction})
        *v = ReadLong();
}

static void WriteLight(const Thinker *t)
{
    const auto *l = reinterpret_cast<const LightEffect *>(t);
    saveg_write32(SectorNumber(l->sector));
    for (int32_t v : {l->kind, l->value1, l->value2, l->tics1, l->tics2, l->count})
        saveg_write32(v);
}

static void ReadLight(SavedThinker *saved)
{
    auto *l = Block<LightEffect>(saved);
    ReadSectorNumber(saved);
    for (int32_t *v : {&l->kind, &l->value1, &l->value2, &l->tics1, &l->tics2, &l->count})
        *v = ReadLong();
}

static void WriteDoor(const Thinker *t)
{
    const auto *d = reinterpret_cast<const DoorMover *>(t);
    saveg_write32(SectorNumber(d->sector));
    for (int32_t v : {d->type, d->top_height, d->speed, d->direction, d->top_wait, d->top_countdown})
        saveg_write32(v);
}

static void ReadDoor(SavedThinker *saved)
{
    auto *d = Block<DoorMover>(saved);
    ReadSectorNumber(saved);
    for (int32_t *v : {&d->type, &d->top_height, &d->speed, &d->direction, &d->top_wait, &d->top_countdown})
        *v = ReadLong();
}

static void WritePhase(const Thinker *t)
{
    const auto *p = reinterpret_cast<const PhasedLight *>(t);
    saveg_write32(SectorNumber(p->sector));
    saveg_write32(p->index);
    saveg_write32(p->base);
}

static void ReadPhase(SavedThinker *saved)
{
    auto *p = Block<PhasedLight>(saved);
    ReadSectorNumber(saved);
    p->index = ReadLong();
    p->base = ReadLong();
    // The index picks a row of the 64-row cycle.
    if (!Faulty() && (p->index < 0 || p->index > 63))
        Fail("Corrupt save game: a phased light at step %d", p->index);
}

static void WriteScript(const Thinker *t)
{
    const auto *s = reinterpret_cast<const AcsScript *>(t);
    // May be -2 when the players are left out of the file; ApplyThinkers then puts the script's
    // activator on the list to be resolved.
    saveg_write32(ReferenceNumber(s->activator));
    saveg_write32(s->line != nullptr ? int32_t(s->line - lines) : -1);
    for (int32_t v : {s->side, s->number, s->info_index, s->delay_count})
        saveg_write32(v);
    // The whole stack is written whatever its depth, as are the variables, so each script's record
    // has the same length.
    for (int32_t v : s->stack)
        saveg_write32(v);
    saveg_write32(s->stack_depth);
    for (int32_t v : s->vars)
        saveg_write32(v);
    saveg_write32(s->code_position);
}

static void ReadScript(SavedThinker *saved)
{
    auto *s = Block<AcsScript>(saved);
    // The activator and the line stay numbers beside the record, as the new objects do not exist
    // yet.
    saved->activator = ReadLong();
    saved->line = ReadLong();
    for (int32_t *v : {&s->side, &s->number, &s->info_index, &s->delay_count})
        *v = ReadLong();
    for (int32_t &v : s->stack)
        v = ReadLong();
    s->stack_depth = ReadLong();
    for (int32_t &v : s->vars)
        v = ReadLong();
    s->code_position = ReadLong();
    if (Faulty())
        return;
    // What the interpreter indexes with: the script table, the stack, the
    // lump and the line.
    if (s->info_index < 0 || s->info_index >= ACScriptCount)
        Fail("Corrupt save game: a running script of table entry %d", s->info_index);
    else if (s->stack_depth < 0 || s->stack_depth > ACS_STACK_DEPTH)
        Fail("Corrupt save game: a script stack %d deep", s->stack_depth);
    else if (s->code_position < 0 || s->code_position >= acs_lump_length)
        Fail("Corrupt save game: a script at byte %d of its lump", s->code_position);
    else if (saved->line < -1 || saved->line >= numlines)
        Fail("Corrupt save game: a script started by line %d", saved->line);
    else if (s->side != 0 && s->side != 1)
        Fail("Corrupt save game: a script started from side %d", s->side);
}

static void WritePolyMover(const Thinker *t)
{
    const auto *m = reinterpret_cast<const PolyMover *>(t);
    // distance is unsigned, with 0xFFFFFFFF for a rotation without end; the cast to int32_t and
    // the one back keep its bits.
    for (int32_t v : {m->polyobj, m->speed, int32_t(m->distance), m->angle, m->x_speed, m->y_speed})
        saveg_write32(v);
}

static void CheckPolyobjNumber(int32_t number)
{
    // Moving or turning an unknown polyobject stops the program, so the file is refused here while
    // the running game is still untouched. The search goes through the level set up, which must be
    // that of the file.
    if (!Faulty() && PO_Find(number) == nullptr)
        Fail("Corrupt save game: a mover of polyobject %d", number);
}

static void ReadPolyMover(SavedThinker *saved)
{
    auto *m = Block<PolyMover>(saved);
    m->polyobj = ReadLong();
    m->speed = ReadLong();
    m->distance = uint32_t(ReadLong());
    m->angle = ReadLong();
    m->x_speed = ReadLong();
    m->y_speed = ReadLong();
    CheckPolyobjNumber(m->polyobj);
    // A slide's angle indexes the sine table when it is cut short.
    if (!Faulty() && (m->angle < 0 || m->angle >= FINEANGLES))
        Fail("Corrupt save game: a polyobject moving at fine angle %d", m->angle);
}

static void WritePolyDoor(const Thinker *t)
{
    const auto *d = reinterpret_cast<const PolyDoor *>(t);
    for (int32_t v : {d->polyobj, d->speed, d->distance, d->total_distance, d->direction, d->x_speed, d->y_speed,
                      d->tics, d->wait_tics, d->kind, d->closing})
        saveg_write32(v);
}

static void ReadPolyDoor(SavedThinker *saved)
{
    // The direction is either a fine angle or a sign, depending on kind, and is saved as the same
    // number in both cases.
    auto *d = Block<PolyDoor>(saved);
    for (int32_t *v : {&d->polyobj, &d->speed, &d->distance, &d->total_distance, &d->direction, &d->x_speed,
                       &d->y_speed, &d->tics, &d->wait_tics, &d->kind, &d->closing})
        *v = ReadLong();
    CheckPolyobjNumber(d->polyobj);
}

static void WriteWaggle(const Thinker *t)
{
    const auto *w = reinterpret_cast<const FloorWaggle *>(t);
    saveg_write32(SectorNumber(w->sector));
    for (int32_t v : {w->original_height, w->accumulator, w->accumulator_delta, w->target_scale, w->scale,
                      w->scale_delta, w->ticker, w->state})
        saveg_write32(v);
}

static void ReadWaggle(SavedThinker *saved)
{
    auto *w = Block<FloorWaggle>(saved);
    ReadSectorNumber(saved);
    for (int32_t *v : {&w->original_height, &w->accumulator, &w->accumulator_delta, &w->target_scale, &w->scale,
                       &w->scale_delta, &w->ticker, &w->state})
        *v = ReadLong();
}

static void WritePillar(const Thinker *t)
{
    const auto *p = reinterpret_cast<const PillarMove *>(t);
    saveg_write32(SectorNumber(p->sector));
    for (int32_t v : {p->ceiling_speed, p->floor_speed, p->floor_destination, p->ceiling_destination, p->direction,
                      p->crush})
        saveg_write32(v);
}

static void ReadPillar(SavedThinker *saved)
{
    auto *p = Block<PillarMove>(saved);
    ReadSectorNumber(saved);
    for (int32_t *v : {&p->ceiling_speed, &p->floor_speed, &p->floor_destination, &p->ceiling_destination,
                       &p->direction, &p->crush})
        *v = ReadLong();
}

// The sector movers own their sector again, as when they started; the
// platforms and ceilings go back into their tables.
template <typename Mover>
static void MarkSectorBusy(Thinker *t)
{
    // The sector pointer must be in place already. ApplyMap has set special_data to null in each
    // sector, so only sectors with a restored mover end up marked.
    Mover *mover = reinterpret_cast<Mover *>(t);
    mover->sector->special_data = mover;
}

static void RelinkPlat(Thinker *t)
{
    // Platforms need both: the mark on the sector and the entry in the table of active ones.
    // RemoveAllThinkers emptied that table, so the restored entries do not add to old ones.
    MarkSectorBusy<PlatMover>(t);
    P_AddActivePlat(reinterpret_cast<PlatMover *>(t));
}

static void RelinkCeiling(Thinker *t)
{
    MarkSectorBusy<CeilingMover>(t);
    P_AddActiveCeiling(reinterpret_cast<CeilingMover *>(t));
}

// An id is written as one byte ahead of each record and 0 ends the list, so 0 cannot be used for a
// class. Like the segment numbers they are part of the file's format.
enum ThinkerClassId : int32_t
{
    TC_CEILING = 1,
    TC_DOOR = 2,
    TC_FLOOR = 3,
    TC_PLAT = 4,
    TC_INTERPRET_ACS = 5,
    TC_FLOOR_WAGGLE = 6,
    TC_LIGHT = 7,
    TC_PHASE = 8,
    TC_BUILD_PILLAR = 9,
    TC_ROTATE_POLY = 10,
    TC_MOVE_POLY = 11,
    TC_POLY_DOOR = 12,
};

// One row for each class of thinker that is saved. Rotations and slides share the PolyMover record
// and its two functions, so only the id tells which thinker function a record gets back. Adding a
// class takes an id, a row, and a case in ApplyThinkers when it has a sector.
static const ThinkerClass thinker_classes[] = {
    {TC_FLOOR, P_FloorThinker, sizeof(FloorMove), WriteFloor, ReadFloor, MarkSectorBusy<FloorMove>},
    {TC_PLAT, P_PlatThinker, sizeof(PlatMover), WritePlat, ReadPlat, RelinkPlat},
    {TC_CEILING, P_CeilingThinker, sizeof(CeilingMover), WriteCeiling, ReadCeiling, RelinkCeiling},
    {TC_LIGHT, P_LightThinker, sizeof(LightEffect), WriteLight, ReadLight, nullptr},
    {TC_DOOR, P_DoorThinker, sizeof(DoorMover), WriteDoor, ReadDoor, MarkSectorBusy<DoorMover>},
    {TC_PHASE, P_PhaseThinker, sizeof(PhasedLight), WritePhase, ReadPhase, nullptr},
    {TC_INTERPRET_ACS, P_ScriptThinker, sizeof(AcsScript), WriteScript, ReadScript, nullptr},
    {TC_ROTATE_POLY, PO_RotateThinker, sizeof(PolyMover), WritePolyMover, ReadPolyMover, nullptr},
    {TC_BUILD_PILLAR, P_PillarThinker, sizeof(PillarMove), WritePillar, ReadPillar, MarkSectorBusy<PillarMove>},
    {TC_MOVE_POLY, PO_MoveThinker, sizeof(PolyMover), WritePolyMover, ReadPolyMover, nullptr},
    {TC_POLY_DOOR, PO_DoorThinker, sizeof(PolyDoor), WritePolyDoor, ReadPolyDoor, nullptr},
    {TC_FLOOR_WAGGLE, P_FloorWaggleThinker, sizeof(FloorWaggle), WriteWaggle, ReadWaggle,
     MarkSectorBusy<FloorWaggle>},
};

// Null stands for a thinker that this table does not save. Map objects are among them, as
// P_MobjThinker has no row; they have their own segment.
static const ThinkerClass *ClassOfFunction(ThinkerFunction function)
{
    for (const ThinkerClass &c : thinker_classes)
        if (c.function == function)
            return &c;
    return nullptr;
}

static const ThinkerClass *ClassOfId(int32_t id)
{
    for (const ThinkerClass &c : thinker_classes)
        if (c.id == id)
            return &c;
    // Reached only for an id that the file should not hold; ReadThinkers refuses it, so
    // ApplyThinkers can use the result of its own lookup without a test.
    return nullptr;
}

static void WriteThinkers()
{
    saveg_write32(ASEG_THINKERS);
    for (const Thinker *t = thinker_ring.next; t != &thinker_ring; t = t->next)
    {
        const ThinkerClass *c = ClassOfFunction(t->function);
        if (c == nullptr)
            continue;
        saveg_write8(uint8_t(c->id));
        // The header: the links and function, never read back.
        saveg_write32(0);
        saveg_write32(0);
        saveg_write32(0);
        c->write(t);
    }
    // The zero byte marks the end where other segments carry a count in front.
    saveg_write8(0);
}

static void ReadThinkers(MapImage *image)
{
    CheckSegment(ASEG_THINKERS);
    int32_t plats = 0;
    while (!Faulty())
    {
        // Without a length to skip by, an unknown id leaves no way to find the next record, so
        // reading ends there.
        const uint8_t id = ReadByte();
        if (Faulty() || id == 0)
            break;
        const ThinkerClass *c = ClassOfId(id);
        if (c == nullptr)
        {
            Fail("UnarchiveThinkers: Unknown tClass %d in savegame", id);
            break;
        }
        SavedThinker saved;
        saved.class_id = id;
        for (int32_t i = 0; i < 3; ++i)
            ReadLong();
        c->read(&saved);
        // The platform table has room for so many; the file is refused
        // before the level is touched rather than stopping the game.
        if (id == TC_PLAT && ++plats > MAXPLATS)
            Fail("P_AddActivePlat: no more plats! (%d)", plats);
        image->thinkers.push_back(std::move(saved));
    }
}

// The thinkers read, linked after the map objects (their references are
// the objects' archive numbers).
static void ApplyThinkers(const MapImage &image, const std::vector<MapObject *> &objects)
{
    // Works in file order, which is the order these thinkers had in the ring when saved.
    // ApplyRingOrder depends on it, as it finds them by their place after the map objects.
    for (const SavedThinker &saved : image.thinkers)
    {
        const ThinkerClass *c = ClassOfId(saved.class_id);
        auto *block = static_cast<uint8_t *>(Z_Malloc(c->size, PU_LEVSPEC, nullptr));
        memcpy(block, saved.record.data(), c->size);
        auto *thinker = reinterpret_cast<Thinker *>(block);
        // The record's header is zero, so the function has to come from the class row.
        thinker->function = c->function;
        if (saved.class_id == TC_INTERPRET_ACS)
        {
            auto *script = reinterpret_cast<AcsScript *>(block);
            // The address passed lies in the new block and not in the saved record, since it is
            // written to later, when the image may be gone.
            script->activator = ReferencedOrPlayer(objects, saved.activator, &script->activator);
            script->line = saved.line >= 0 ? &lines[saved.line] : nullptr;
        }
        else if (saved.sector >= 0)
        {
            // Each record keeps its sector where its own layout has it
            // (the shared ceiling and door records lead with their kind).
            Sector *sector = &sectors[saved.sector];
            switch (saved.class_id)
            {
            case TC_CEILING: reinterpret_cast<CeilingMover *>(block)->sector = sector; break;
            case TC_DOOR: reinterpret_cast<DoorMover *>(block)->sector = sector; break;
            case TC_FLOOR: reinterpret_cast<FloorMove *>(block)->sector = sector; break;
            case TC_PLAT: reinterpret_cast<PlatMover *>(block)->sector = sector; break;
            case TC_FLOOR_WAGGLE: reinterpret_cast<FloorWaggle *>(block)->sector = sector; break;
            case TC_LIGHT: reinterpret_cast<LightEffect *>(block)->sector = sector; break;
            case TC_PHASE: reinterpret_cast<PhasedLight *>(block)->sector = sector; break;
            case TC_BUILD_PILLAR: reinterpret_cast<PillarMove *>(block)->sector = sector; break;
            default: break;
            }
        }
        // The sector is set before linking and relinking, because the relink functions write
        // through the mover's sector pointer.
        P_AddThinker(thinker);
        if (c->relink != nullptr)
            c->relink(thinker);
    }
}

/* ---------------------------------------------------------------------------
 * Sound sequences: each on a sector's sound origin or a polyobject's start
 * spot, written by the index of that sector or polyobject.
 * ------------------------------------------------------------------------- */

static void WriteSounds()
{
    saveg_write32(ASEG_SOUNDS);
    // Asked first without a buffer for the number alone, then again to fill a vector of that size.
    const int32_t count = SN_ActiveSequenceRecords(nullptr, 0);
    std::vector<SequenceRecord> records(static_cast<size_t>(count));
    SN_ActiveSequenceRecords(records.data(), count);
    saveg_write32(count);
    for (const SequenceRecord &r : records)
    {
        int32_t polyobj_origin = 0;
        int32_t index = 0;
        for (int32_t i = 0; i < po_count; ++i)
            if (r.origin == reinterpret_cast<const MapObject *>(&polyobjs[i].start_spot))
            {
                polyobj_origin = 1;
                index = i;
            }
        if (!polyobj_origin)
        {
            // Otherwise the origin is a point on the map, and the sector found at that point is
            // the one whose index is saved.
            const SoundOrigin *origin = reinterpret_cast<const SoundOrigin *>(r.origin);
            index = SectorNumber(R_SubsectorAtPoint(origin->x, origin->y)->sector);
        }
        for (int32_t v : {r.sequence, r.delay, r.volume, r.position, r.current_sound, polyobj_origin, index})
            saveg_write32(v);
    }
}

// The smallest sequence record.
constexpr size_t SEQUENCE_RECORD_SIZE = 7 * 4;

static void ReadSounds(MapImage *image)
{
    CheckSegment(ASEG_SOUNDS);
    // A record is seven words, 28 bytes, so 280 bytes left allow a count of at most 10. Larger
    // claims are refused before the vector is sized.
    const int32_t limit = int32_t(saveg_remaining() / SEQUENCE_RECORD_SIZE);
    const int32_t count = ReadCount(limit, "sound sequences claimed by a file too short for them");
    image->sequences.resize(size_t(count));
    for (SavedSequence &s : image->sequences)
    {
        // The origin is a pointer into the level and is filled in by ApplySounds.
        s.record.origin = nullptr;
        for (int32_t *v : {&s.record.sequence, &s.record.delay, &s.record.volume, &s.record.position,
                           &s.record.current_sound, &s.polyobj_origin, &s.index})
            *v = ReadLong();
        if (Faulty())
            return;
        // The kind of origin is tested before the index, because it decides whether the index is
        // held against the polyobjects or the sectors.
        if (!SN_SequencePositionValid(s.record.sequence, s.record.position))
            Fail("Corrupt save game: sound sequence %d at a word it has not", s.record.sequence);
        else if (s.polyobj_origin != 0 && s.polyobj_origin != 1)
            Fail("Corrupt save game: sound sequence of origin kind %d", s.polyobj_origin);
        else if (s.index < 0 || s.index >= (s.polyobj_origin ? po_count : numsectors))
            Fail("Corrupt save game: sound sequence on origin %d", s.index);
        else if (s.record.current_sound < 0 || s.record.current_sound >= NUMSFX)
            Fail("Corrupt save game: sound sequence playing sound %d", s.record.current_sound);
    }
}

static void ApplySounds(const MapImage &image)
{
    for (const SavedSequence &s : image.sequences)
    {
        // A copy, as the image is const and the origin has to be added before the record is handed
        // over.
        SequenceRecord record = s.record;
        record.origin = reinterpret_cast<MapObject *>(s.polyobj_origin ? &polyobjs[s.index].start_spot
                                                                         : &sectors[s.index].sound_origin);
        SN_RestoreSequence(record);
    }
}

static void WriteScripts()
{
    saveg_write32(ASEG_SCRIPTS);
    for (int32_t i = 0; i < ACScriptCount; ++i)
    {
        // The entries follow the order of ACSInfo and carry no script number or count, so they fit
        // only a level with the same scripts.
        saveg_write16(int16_t(ACSInfo[i].state));
        saveg_write16(int16_t(ACSInfo[i].wait_value));
    }
    for (int32_t v : MapVars)
        saveg_write32(v);
}

static void ReadScripts(MapImage *image)
{
    CheckSegment(ASEG_SCRIPTS);
    image->script_state.resize(size_t(ACScriptCount));
    image->script_wait.resize(size_t(ACScriptCount));
    for (int32_t i = 0; i < ACScriptCount; ++i)
    {
        image->script_state[size_t(i)] = ReadWord();
        image->script_wait[size_t(i)] = ReadWord();
        // Refused with the first bad state named; the rest of the table is still read, as zeros.
        if (!Faulty() && (image->script_state[size_t(i)] < 0 || image->script_state[size_t(i)] > 6))
            Fail("Corrupt save game: script in unknown state %d", image->script_state[size_t(i)]);
    }
    for (int32_t &v : image->map_vars)
        v = ReadLong();
}

// The automap: open (a word), follow, the window's corner, the scale, the
// rotation, the marks and the grid. Read into the image like the segments
// (the second game's reader applies as it reads).
static void WriteAutomap()
{
    AutomapSavedState state;
    const int64_t *marks = nullptr;
    int32_t count = 0;
    AM_GetSavedState(&state, &marks, &count);
    // Writes 1 for anything but 0, which is what lets ReadAutomap treat other values as damage.
    saveg_write16(int16_t(state.active != 0));
    saveg_write32(state.follow);
    saveg_write64(state.view_x);
    saveg_write64(state.view_y);
    saveg_write32(state.scale);
    saveg_write32(int32_t(state.rotation));
    saveg_write32(count);
    // marks holds x and y in turn, so count marks are 2 * count numbers of 64 bits.
    for (int32_t i = 0; i < 2 * count; ++i)
        saveg_write64(marks[i]);
    saveg_write32(state.grid);
}

static void ReadAutomap(MapImage *image)
{
    AutomapSavedState &state = image->automap;
    state.active = ReadWord();
    if (state.active != 0 && state.active != 1)
    {
        // Returns with no marks in the image; the fault recorded keeps the image from being
        // applied.
        Fail("Corrupt save game: automap open flag %d", state.active);
        return;
    }
    state.follow = ReadLong();
    state.view_x = ReadLongLong();
    state.view_y = ReadLongLong();
    state.scale = ReadLong();
    state.rotation = uint32_t(ReadLong());
    // Each mark takes 16 bytes of what is left: a larger count is damage,
    // and never sizes an allocation.
    const size_t room = saveg_remaining() / 16;
    const int32_t count = ReadCount(room > 0x7FFFFFFF ? 0x7FFFFFFF : int32_t(room), "automap marks");
    image->marks.resize(2 * size_t(count));
    for (int64_t &m : image->marks)
        m = ReadLongLong();
    state.grid = ReadLong();
}

static void WriteMapSegments()
{
    // ReadMapSegments takes the segments in this same order. The thinkers come after the objects,
    // whose numbers their references use, and the numbers must have been given by NumberMobjs.
    saveg_write32(ASEG_MAP_HEADER);
    saveg_write32(level_time);
    WriteWorld();
    WritePolyobjs();
    WriteMobjs();
    WriteThinkers();
    WriteScripts();
    WriteSounds();
    saveg_write32(ASEG_MISC);
    for (int32_t intensity : quake_intensity)
        saveg_write32(intensity);
    WriteAutomap();
    saveg_write32(ASEG_END);
}

static void ReadMapSegments(MapImage *image)
{
    // Runs to the end even after a fault, with zeros for what is left; the caller looks at Faulty
    // once before using the image. The level's sector, line, polyobject and script counts must be
    // those of the saved map.
    CheckSegment(ASEG_MAP_HEADER);
    image->level_time = ReadLong();
    ReadWorld(image);
    ReadPolyobjs(image);
    ReadMobjs(image);
    ReadThinkers(image);
    ReadScripts(image);
    ReadSounds(image);
    CheckSegment(ASEG_MISC);
    for (int32_t &q : image->quake)
        q = ReadLong();
    ReadAutomap(image);
    CheckSegment(ASEG_END);
}

/* ---------------------------------------------------------------------------
 * Applying a checked map image
 * ------------------------------------------------------------------------- */

// Every thinker of the level removed and freed: map objects through their
// removal, so that thing IDs and sounds are released.
static void RemoveAllThinkers()
{
    // The bodies go too: no player holds one while the level is emptied.
    for (Player &p : players)
        p.mo = nullptr;
    // The next link is taken before the thinker is freed, since its memory cannot be read
    // afterwards. Map objects need P_RemoveMobj first, which does more than unlinking them from
    // the ring.
    Thinker *t = thinker_ring.next;
    while (t != &thinker_ring)
    {
        Thinker *next = t->next;
        if (P_IsMapObject(t))
            P_RemoveMobj(reinterpret_cast<MapObject *>(t));
        P_UnlinkThinker(t);
        Z_Free(t);
        t = next;
    }
    // Makes the ring empty and ready for P_AddThinker. The tables below are cleared after it
    // because they still hold pointers to movers that are freed by now.
    P_InitThinkers();
    // The tables of movers and the sequences' origins pointed into what
    // went.
    P_ClearActivePlats();
    P_ClearActiveCeilings();
    SN_StopAllSequences();
    // The objects come back with the map, or the game flow spawns them.
    for (Player &p : players)
        p.mo = nullptr;
}

static void ApplyMap(const MapImage &image)
{
    // Needs a checked image, the thinkers removed and the same map set up. Sectors, lines and
    // polyobjects come first, then the objects that stand among them, then the thinkers and sounds
    // that refer to those. The two lists are emptied because their addresses would lie in objects
    // of an earlier load.
    target_players.clear();
    target_player_specials.clear();
    level_time = image.level_time;
    for (int32_t i = 0; i < numsectors; ++i)
    {
        const SavedSector &s = image.sectors[size_t(i)];
        Sector &sector = sectors[i];
        sector.floor_height = s.floor;
        sector.ceiling_height = s.ceiling;
        sector.floor_pic = s.floor_pic;
        sector.ceiling_pic = s.ceiling_pic;
        sector.light_level = s.light;
        sector.special = s.special;
        sector.tag = s.tag;
        sector_extras[i].sequence_type = s.sequence;
        // The movers that held these sectors are gone; MarkSectorBusy sets the field again for the
        // restored ones.
        sector.special_data = nullptr;
        // The sound target is not in the file, and the pointer left from before would lead to a
        // freed object.
        sector.sound_target = nullptr;
    }
    for (int32_t i = 0; i < numlines; ++i)
    {
        const SavedLine &l = image.lines[size_t(i)];
        // The flags were read as a signed number; the cast gives back the same 16 bits without
        // spreading the top one.
        lines[i].flags = uint16_t(l.flags);
        line_specials[i].special = l.special;
        memcpy(line_specials[i].args, l.args, 5);
        for (int32_t k = 0; k < 2; ++k)
        {
            if (lines[i].side_num[k] == 0xFFFF)
                continue;
            Side &side = sides[lines[i].side_num[k]];
            // Drawn and world offsets start equal, so a scrolling wall does not jump in the first
            // frame.
            side.texture_offset = side.base_texture_offset = l.sides[k].texture_offset;
            side.row_offset = side.base_row_offset = l.sides[k].row_offset;
            side.top_texture = l.sides[k].top;
            side.bottom_texture = l.sides[k].bottom;
            side.mid_texture = l.sides[k].mid;
        }
    }
    for (int32_t i = 0; i < po_count; ++i)
    {
        const SavedPolyobj &p = image.polyobjs[size_t(i)];
        // Turned and moved from where it stands (a level just set up has
        // every polyobject at angle 0), with no object left in the way. A
        // turn by nothing is not made: the sine table's first entry is not
        // 0, so it would shift the outline off the place it was saved in.
        if (p.angle != polyobjs[i].angle)
            PO_RotatePolyobj(p.tag, p.angle - polyobjs[i].angle, false);
        if (p.x != polyobjs[i].start_spot.x || p.y != polyobjs[i].start_spot.y)
            PO_MovePolyobj(p.tag, p.x - polyobjs[i].start_spot.x, p.y - polyobjs[i].start_spot.y, false);
    }
    // When the flat is absent this is -1, which matches no ceiling, as ReadWorld refused negative
    // flats.
    const int32_t sky_flat = R_CheckFlatNumForName("F_SKY");
    for (int32_t i = 0; i < numsectors; ++i)
        if (sectors[i].ceiling_pic == sky_flat || sectors[i].special == 198 || sectors[i].special == 199)
            sector_extras[i].base_light = sectors[i].light_level;

    // Every object exists before any is read, so references may point
    // forward.
    std::vector<MapObject *> objects(image.mobjs.size());
    for (MapObject *&mo : objects)
        mo = static_cast<MapObject *>(Z_Malloc(sizeof(MapObject), PU_LEVEL, nullptr));
    for (size_t n = 0; n < objects.size(); ++n)
    {
        const SavedMobj &m = image.mobjs[n];
        MapObject *mo = objects[n];
        // Clears the block before filling, so links and fields that the file does not hold begin
        // as zero.
        memset(mo, 0, sizeof(*mo));
        mo->x = m.x;
        mo->y = m.y;
        mo->z = m.z;
        mo->angle = m.angle;
        mo->sprite = m.sprite;
        mo->frame = m.frame;
        mo->floor_pic = m.floor_pic;
        mo->radius = m.radius;
        mo->height = m.height;
        mo->momentum_x = m.mx;
        mo->momentum_y = m.my;
        mo->momentum_z = m.mz;
        mo->valid_count = m.valid_count;
        mo->type = m.type;
        // Found again from the type, since the file does not keep the pointer.
        mo->info = &mobjinfo[m.type];
        mo->tics = m.tics;
        mo->state = m.state != 0 ? &states[m.state] : nullptr;
        mo->damage = m.damage;
        mo->flags = m.flags;
        mo->flags2 = m.flags2;
        // Where the special holds an object, its number becomes the address of the new one; a
        // plain value is only widened.
        mo->special1 = P_SpecialHoldsObject(m.type, 1) ? SpecialReferenced(objects, m.special1, &mo->special1)
                                                        : int64_t(m.special1);
        mo->special2 = P_SpecialHoldsObject(m.type, 2) ? SpecialReferenced(objects, m.special2, &mo->special2)
                                                        : int64_t(m.special2);
        mo->health = m.health;
        mo->move_dir = m.move_dir;
        mo->move_count = m.move_count;
        mo->target = ReferencedOrPlayer(objects, m.target, &mo->target);
        mo->reaction_time = m.reaction;
        mo->threshold = m.threshold;
        if (m.player > 0)
        {
            // Linked both ways, as the player's pointer was set to null when the old level was
            // emptied.
            mo->player = &players[m.player - 1];
            mo->player->mo = mo;
        }
        mo->last_look = m.last_look;
        mo->floor_clip = m.floor_clip;
        mo->archive_number = m.archive;
        mo->tid = m.tid;
        mo->special = m.special;
        memcpy(mo->args, m.args, 5);
        // The earlier position equals the present one, so drawing between tics does not slide the
        // object in from 0, 0.
        mo->old_x = mo->x;
        mo->old_y = mo->y;
        mo->old_z = mo->z;
        mo->old_angle = mo->angle;
        // Sets the subsector that the next two lines read. It uses the position and the flags, so
        // both must be filled in by now.
        P_SetThingPosition(mo);
        mo->floor_z = mo->subsector->sector->floor_height;
        mo->ceiling_z = mo->subsector->sector->ceiling_height;
        mo->thinker.function = P_MobjThinker;
        // Linked in the order of the saved list, so the ring begins with the objects by archive
        // number, as ApplyRingOrder expects.
        P_AddThinker(&mo->thinker);
    }
    // Waits for the loop to end, because the list is gathered from the objects in the ring.
    P_CreateTIDList();
    corpse_queue_slot = 0;
    memset(corpse_queue, 0, sizeof(corpse_queue));
    // The queue is not saved; it is filled again with corpses in list order until it is full, and
    // further ones stay out of it.
    for (MapObject *mo : objects)
        if ((mo->flags & MF_CORPSE) && corpse_queue_slot < CORPSE_QUEUE_SIZE)
            corpse_queue[corpse_queue_slot++] = mo;

    for (int32_t i = 0; i < ACScriptCount; ++i)
    {
        ACSInfo[i].state = image.script_state[size_t(i)];
        ACSInfo[i].wait_value = image.script_wait[size_t(i)];
    }
    memcpy(MapVars, image.map_vars, sizeof(MapVars));
    // The objects exist by now, so a script's activator can be found by its number.
    ApplyThinkers(image, objects);
    // No polyobject is marked busy by a restored mover, as a level just
    // set up has none marked.
    for (int32_t i = 0; i < po_count; ++i)
        polyobjs[i].special_data = nullptr;
    ApplySounds(image);
    memcpy(quake_intensity, image.quake, sizeof(quake_intensity));
    // The vector holds two numbers for each mark, hence the half.
    AM_RestoreSavedState(image.automap, image.marks.data(), int32_t(image.marks.size() / 2));
}

/* ---------------------------------------------------------------------------
 * Files and slots
 * ------------------------------------------------------------------------- */

static std::string GameFileName(int32_t slot)
{
    char name[512];
    // No separator is added, so savegamedir must end in one. Slot 3 gives sarv3.sav, and its map 5
    // gives sarv305.sav below.
    M_snprintf(name, sizeof(name), "%ssarv%d.sav", savegamedir != nullptr ? savegamedir : "", slot);
    return name;
}

// The map is written with at least two digits, which SlotFileName relies on to tell a slot's map
// files from its game file.
static std::string MapFileName(int32_t slot, int32_t map)
{
    char name[512];
    M_snprintf(name, sizeof(name), "%ssarv%d%02d.sav", savegamedir != nullptr ? savegamedir : "", slot, map);
    return name;
}

// The whole of a regular file (a FIFO or device is never opened: it could
// block or never end); false when there is none.
static bool ReadWholeFile(const std::string &path, std::vector<uint8_t> *bytes)
{
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    FILE *f = fopen(path.c_str(), "rb");
    if (f == nullptr)
        return false;
    bytes->resize(size_t(st.st_size));
    // An empty vector may have no storage, so fread is not called for a file of size 0; such a
    // file still counts as read.
    const size_t got = bytes->empty() ? 0 : fread(bytes->data(), 1, bytes->size(), f);
    fclose(f);
    bytes->resize(got);
    // A file that gave fewer bytes than stat reported counts as not read, though the bytes
    // received are left in the vector.
    return got == size_t(st.st_size);
}

// Writes the body to a temporary file and renames it over the target, so
// that a failed write keeps the old file; false (the reason on standard
// error) when it could not.
static bool WriteFileThrough(const std::string &path, void (*body)())
{
    // body takes no arguments, so what it writes reaches it through file-level variables such as
    // save_description, saving_players and copy_bytes, which must be set before the call.
    const std::string temporary = path + ".tmp";
    if (!saveg_path_writable(path.c_str()) || !saveg_path_writable(temporary.c_str()))
    {
        fprintf(stderr, "SV_Write: %s is not a regular file\n", path.c_str());
        return false;
    }
    FILE *f = fopen(temporary.c_str(), "wb");
    if (f == nullptr)
    {
        fprintf(stderr, "SV_Write: cannot create %s: %s\n", temporary.c_str(), strerror(errno));
        return false;
    }
    // The replacement is tried only after the write succeeded; if either fails the temporary file
    // is removed and the target is left alone.
    if (!saveg_write_file(f, body) || !saveg_replace(temporary.c_str(), path.c_str()))
    {
        fprintf(stderr, "SV_Write: cannot write %s: %s\n", path.c_str(), strerror(errno));
        remove(temporary.c_str());
        return false;
    }
    return true;
}

// Whether a file of the save folder is one of the slot's: its game file or
// a map file, by the names they are written under.
static bool SlotFileName(int32_t slot, const char *name)
{
    char game[32];
    M_snprintf(game, sizeof(game), "sarv%d.sav", slot);
    if (strcmp(name, game) == 0)
        return true;
    // For slot 3 the prefix is the 5 characters of sarv3, and a map file has 11: prefix, two
    // digits and .sav.
    const size_t prefix = strlen(game) - 4;  // "sarv" and the slot
    // The length test keeps slots apart: the search pattern of slot 1 also finds sarv10.sav, but
    // that has 10 characters where a map file of slot 1 has 11.
    if (strncmp(name, game, prefix) != 0 || strlen(name) != prefix + 6)
        return false;
    const char *digits = name + prefix;
    if (digits[0] < '0' || digits[0] > '9' || digits[1] < '0' || digits[1] > '9' || strcmp(digits + 2, ".sav") != 0)
        return false;
    return (digits[0] - '0') * 10 + (digits[1] - '0') <= LAST_SLOT_MAP;
}

void SV_ClearSaveSlot(int32_t slot)
{
    // Only the files that are there are removed: a new game clears the base
    // slot, and asking for every map file by name was most of starting one.
    const char *folder = savegamedir != nullptr && savegamedir[0] != '\0' ? savegamedir : ".";
    char pattern[32];
    M_snprintf(pattern, sizeof(pattern), "sarv%d*.sav", slot);
    GlobState *glob = I_GlobOpen(folder, 0, pattern, nullptr);
    // When the folder cannot be searched, each possible name is tried; removing a file that is not
    // there does no harm.
    if (glob == nullptr)
    {
        for (int32_t map = 0; map <= LAST_SLOT_MAP; ++map)
            remove(MapFileName(slot, map).c_str());
        remove(GameFileName(slot).c_str());
        return;
    }
    // Names are collected first and removed after the search is closed, so the folder does not
    // change while it is being read.
    std::vector<std::string> found;
    while (const char *path = I_GlobNext(glob))
    {
        const char *slash = strrchr(path, '/');
        if (SlotFileName(slot, slash != nullptr ? slash + 1 : path))
            found.push_back(path);
    }
    I_GlobClose(glob);
    for (const std::string &path : found)
        remove(path.c_str());
}

// Carries the file's contents from CopyFile to WriteCopyBytes, which WriteFileThrough calls
// without arguments.
static std::vector<uint8_t> copy_bytes;

static void WriteCopyBytes()
{
    saveg_write_data(copy_bytes.data(), copy_bytes.size());
}

static void CopyFile(const std::string &from, const std::string &to)
{
    // Either failure stops the program, so a slot with a missing part is not taken for a complete
    // copy.
    if (!ReadWholeFile(from, &copy_bytes))
        I_Error("Couldn't read file %s", from.c_str());
    if (!WriteFileThrough(to, WriteCopyBytes))
        I_Error("Couldn't write to file %s", to.c_str());
    copy_bytes.clear();
}

void SV_CopySaveSlot(int32_t from, int32_t to)
{
    // Copies only the map files that exist and leaves others already in the target slot.
    // SV_SaveGame and SV_LoadGame therefore clear the target first, or maps of an older game would
    // mix with this one.
    for (int32_t map = 0; map <= LAST_SLOT_MAP; ++map)
    {
        const std::string source = MapFileName(from, map);
        if (M_FileExists(source.c_str()))
            CopyFile(source, MapFileName(to, map));
    }
    const std::string game = GameFileName(from);
    // Maps may be missing, as not each one has been visited, but a slot without its game file
    // cannot be used.
    if (!M_FileExists(game.c_str()))
        I_Error("Could not load savegame %s", game.c_str());
    CopyFile(game, GameFileName(to));
}

int32_t SV_RebornSlotAvailable()
{
    std::vector<uint8_t> bytes;
    // Reads the whole file and not only its name, so one that cannot be read counts as not
    // available.
    return ReadWholeFile(GameFileName(REBORN_SLOT), &bytes) ? 1 : 0;
}

/* ---------------------------------------------------------------------------
 * The map file
 * ------------------------------------------------------------------------- */

static void WriteMapFile()
{
    // Numbering comes right before writing, because the archive numbers describe the ring as it is
    // at this moment.
    NumberMobjs();
    WriteMapSegments();
}

static bool SaveMapFile(bool save_players)
{
    saving_players = save_players;
    saveg_full_values = 0;
    // Map files go to the working slot under the current map's number; SV_SaveGame copies them on
    // from there.
    const bool written = WriteFileThrough(MapFileName(BASE_SLOT, gamemap), WriteMapFile);
    // Put back whether or not the write succeeded, so the choice does not leak into a later save.
    saving_players = true;
    return written;
}

void SV_SaveMap(bool save_players)
{
    SaveMapFile(save_players);
}

// Reads the working slot's file of the current map over the level just set
// up; false (with the message on standard error) when it is missing or
// damaged, the level then left as set up.
// A player's body in a state whose frames run into no state would be
// removed while its player still moves it, and linked again as it is freed.
// The player's own states never end so; the only ones that do are those of
// a head or skull whose player is being reborn, which lets it go.
static bool StateLeadsToNoState(int32_t state)
{
    // Follows next_state for at most NUMSTATES steps. A longer chain must have come back to a
    // state it had already passed, so it never ends.
    for (int32_t steps = 0; steps < NUMSTATES; ++steps)
    {
        if (state <= 0 || state >= NUMSTATES)
            return true;
        // A state of -1 tics lasts for good, so the chain stops there without reaching no state.
        if (states[state].tics == -1)
            return false;
        state = states[state].next_state;
    }
    return false;  // a loop
}

static void CheckPlayerBodies(const MapImage &image, const Player *owners)
{
    for (const SavedMobj &m : image.mobjs)
        if (!Faulty() && m.player > 0 && owners[m.player - 1].player_state != PST_REBORN &&
            StateLeadsToNoState(m.state))
            Fail("Corrupt save game: a player's body in state %d, whose frames end it", m.state);
}

// owners: the players the map's bodies belong to once it is loaded.
static bool LoadMapFile(const Player *owners)
{
    std::vector<uint8_t> bytes;
    const std::string path = MapFileName(BASE_SLOT, gamemap);
    // A missing file is reported and refused here, before the thinkers of the level are touched.
    if (!ReadWholeFile(path, &bytes))
    {
        fprintf(stderr, "SV_LoadMap: cannot read %s\n", path.c_str());
        return false;
    }
    saveg_open_read(bytes.data(), bytes.size());
    // Slot files hold short heights; read with the flag set, the fields would have the wrong
    // length.
    saveg_full_values = 0;
    read_fault[0] = '\0';
    MapImage image;
    ReadMapSegments(&image);
    saveg_close();
    CheckPlayerBodies(image, owners);
    // Everything up to here filled only the image. Past this point the level is emptied and cannot
    // be given back by this function.
    if (Faulty())
    {
        fprintf(stderr, "%s: %s\n", path.c_str(), read_fault);
        return false;
    }
    RemoveAllThinkers();
    ApplyMap(image);
    return true;
}

void SV_LoadMap()
{
    // The level comes first, since the reader takes its counts and limits from it. If the file is
    // then refused, the level stays as it was set up.
    P_SetupLevel();
    LoadMapFile(players);
}

/* ---------------------------------------------------------------------------
 * The game file: header, world variables, deferred starts and players
 * ------------------------------------------------------------------------- */

static void WritePlayer(const Player &p)
{
    // A place holder that ReadPlayer drops. The field order from here on is the format of the file
    // and has to change in both functions together.
    saveg_write32(0);
    saveg_write32(p.player_state);
    saveg_write8(uint8_t(p.cmd.forward_move));
    saveg_write8(uint8_t(p.cmd.side_move));
    saveg_write16(p.cmd.angle_turn);
    saveg_write16(p.cmd.consistency);
    saveg_write8(p.cmd.chat_char);
    saveg_write8(p.cmd.buttons);
    saveg_write8(p.cmd.look_fly);
    saveg_write8(p.cmd.artifact);
    for (int32_t v : {p.player_class, p.view_z, p.view_height, p.view_height_delta, p.bob, p.fly_height,
                      p.look_dir, p.centering, p.health})
        saveg_write32(v);
    for (fixed_t a : p.armor_points)
        saveg_write32(a);
    for (const InventorySlot &slot : p.inventory)
    {
        saveg_write32(slot.type);
        saveg_write32(slot.count);
    }
    for (int32_t v : {p.ready_artifact, p.artifact_count, p.inventory_slot_num})
        saveg_write32(v);
    for (int32_t v : p.powers)
        saveg_write32(v);
    saveg_write32(p.keys);
    saveg_write32(p.pieces);
    for (int32_t v : p.frags)
        saveg_write32(v);
    saveg_write32(p.ready_weapon);
    saveg_write32(p.pending_weapon);
    for (int32_t v : p.weapon_owned)
        saveg_write32(v);
    for (int32_t v : p.mana)
        saveg_write32(v);
    for (int32_t v : {p.attack_down, p.use_down, p.cheats, p.refire, p.kill_count, p.item_count, p.secret_count})
        saveg_write32(v);
    saveg_write_data(p.message, sizeof(p.message));
    saveg_write32(p.message_tics);
    saveg_write16(p.ultimate_message);
    saveg_write16(p.yellow_message);
    // The two zeros stand for values that are not kept; ReadPlayer skips two words at the same
    // place.
    for (int32_t v : {p.damage_count, p.bonus_count, p.poison_count, 0, 0, p.extra_light, p.fixed_colormap,
                      p.colormap})
        saveg_write32(v);
    for (const PlayerSprite &sprite : p.psprites)
    {
        // Weapon sprites save their state as an index, with 0 for none.
        saveg_write32(sprite.state != nullptr ? int32_t(sprite.state - states) : 0);
        saveg_write32(sprite.tics);
        saveg_write32(sprite.x);
        saveg_write32(sprite.y);
    }
    saveg_write32(p.morph_tics);
    saveg_write32(p.jump_tics);
    saveg_write32(p.world_timer);
}

// One player's record onto a copy of the running one (fields the file
// does not hold keep their values); false when a number that indexes a
// table is out of its range.
static void ReadPlayer(Player *p)
{
    ReadLong();
    p->player_state = ReadLong();
    p->cmd.forward_move = int8_t(ReadByte());
    p->cmd.side_move = int8_t(ReadByte());
    p->cmd.angle_turn = int16_t(ReadWord());
    // Written as two bytes but kept in one, so the word has to be read whole to stay in step.
    p->cmd.consistency = uint8_t(ReadWord());
    p->cmd.chat_char = ReadByte();
    p->cmd.buttons = ReadByte();
    p->cmd.look_fly = ReadByte();
    p->cmd.artifact = ReadByte();
    for (int32_t *v : {&p->player_class, &p->view_z, &p->view_height, &p->view_height_delta, &p->bob,
                       &p->fly_height, &p->look_dir, &p->centering, &p->health})
        *v = ReadLong();
    // These finer look values are not in the file; they are derived from look_dir, so a look_dir
    // of 10 sets the three to 80.
    p->old_look_dir = p->fine_look = p->old_fine_look = 8 * p->look_dir;
    for (fixed_t &a : p->armor_points)
        a = ReadLong();
    for (InventorySlot &slot : p->inventory)
    {
        slot.type = ReadLong();
        slot.count = ReadLong();
    }
    for (int32_t *v : {&p->ready_artifact, &p->artifact_count, &p->inventory_slot_num})
        *v = ReadLong();
    for (int32_t &v : p->powers)
        v = ReadLong();
    p->keys = ReadLong();
    p->pieces = ReadLong();
    for (int32_t &v : p->frags)
        v = ReadLong();
    p->ready_weapon = ReadLong();
    p->pending_weapon = ReadLong();
    for (int32_t &v : p->weapon_owned)
        v = ReadLong();
    for (int32_t &v : p->mana)
        v = ReadLong();
    for (int32_t *v : {&p->attack_down, &p->use_down, &p->cheats, &p->refire, &p->kill_count, &p->item_count,
                       &p->secret_count})
        *v = ReadLong();
    ReadBytes(p->message, sizeof(p->message));
    // The text comes from a file and may lack its end, so the last byte is set in any case.
    p->message[sizeof(p->message) - 1] = '\0';
    p->message_tics = ReadLong();
    p->ultimate_message = int16_t(ReadWord());
    p->yellow_message = int16_t(ReadWord());
    p->damage_count = ReadLong();
    p->bonus_count = ReadLong();
    p->poison_count = ReadLong();
    p->holy_flash = p->scourge_flash = 0;
    ReadLong();
    ReadLong();
    // Pointers to objects cannot come from the file, and the copies taken from the running player
    // would lead into the level being replaced.
    p->poisoner = p->attacker = nullptr;
    p->extra_light = ReadLong();
    p->fixed_colormap = ReadLong();
    p->colormap = ReadLong();
    for (PlayerSprite &sprite : p->psprites)
    {
        const int32_t state = ReadLong();
        if (!Faulty() && (state < 0 || state >= NUMSTATES))
            Fail("Corrupt save game: weapon sprite in unknown state %d", state);
        // Being in the table is not enough: a state meant for a thing must not run on a weapon
        // sprite, so it is refused too.
        if (!Faulty() && state > 0 && !P_IsWeaponViewState(state))
            Fail("Corrupt save game: weapon sprite in state %d of a thing", state);
        // The index becomes a pointer only when it is in range and nothing has failed; state 0
        // becomes null.
        sprite.state = state > 0 && state < NUMSTATES && !Faulty() ? &states[state] : nullptr;
        sprite.tics = ReadLong();
        // The drawn positions start at the real one, so the weapon does not glide in from
        // elsewhere.
        sprite.x = sprite.drawn_x = sprite.old_drawn_x = ReadLong();
        sprite.y = sprite.drawn_y = sprite.old_drawn_y = ReadLong();
    }
    p->morph_tics = ReadLong();
    p->jump_tics = ReadLong();
    p->world_timer = ReadLong();
    p->bob_copy = p->bob;
    if (Faulty())
        return;
    if (p->player_class < 0 || p->player_class > PCLASS_PIG)
        Fail("Corrupt save game: player of unknown class %d", p->player_class);
    else if (p->ready_weapon < 0 || p->ready_weapon >= NUMWEAPONS)
        Fail("Corrupt save game: unknown ready weapon %d", p->ready_weapon);
    else if (p->pending_weapon != WP_NOCHANGE && (p->pending_weapon < 0 || p->pending_weapon >= NUMWEAPONS))
        Fail("Corrupt save game: unknown pending weapon %d", p->pending_weapon);
    else if (p->inventory_slot_num < 0 || p->inventory_slot_num > NUMINVENTORYSLOTS)
        Fail("Corrupt save game: %d inventory slots", p->inventory_slot_num);
    else if (p->ready_artifact < 0 || p->ready_artifact > NUMINVENTORYSLOTS)
        Fail("Corrupt save game: unknown ready artifact %d", p->ready_artifact);
    // Looks at each slot of the inventory, also those past inventory_slot_num, since they are all
    // restored.
    for (const InventorySlot &slot : p->inventory)
        if (slot.type < 0 || slot.type > NUMINVENTORYSLOTS)
            Fail("Corrupt save game: unknown artifact %d", slot.type);
}

static void WritePlayers()
{
    saveg_write32(ASEG_PLAYERS);
    // Presence flags for all the players come first, so the reader knows which records follow;
    // absent players have none.
    for (int32_t i = 0; i < MAXPLAYERS_SARVO; ++i)
        saveg_write8(uint8_t(playeringame[i] ? 1 : 0));
    for (int32_t i = 0; i < MAXPLAYERS_SARVO; ++i)
    {
        if (!playeringame[i])
            continue;
        // The class is repeated inside the record. ReadGameBody drops this byte and uses the later
        // one, which is range checked.
        saveg_write8(uint8_t(players[i].player_class));
        WritePlayer(players[i]);
    }
}

struct GameImage
{
    int32_t map = 0, skill = 0;
    char wad[WAD_NAME_SIZE] = {};
    int32_t world_vars[ACS_WORLD_VARS] = {};
    // One entry more than MAX_ACS_STORE, the last of which ReadGameBody closes.
    AcsStoreEntry store[MAX_ACS_STORE + 1] = {};
    int32_t in_game[MAXPLAYERS_SARVO] = {};
    Player players[MAXPLAYERS_SARVO];
};

// Only the pointer is kept, so the text must live until WriteGameHead has copied it.
static const char *save_description = "";

// The game file up to its players' segment, which a key frame begins with
// too.
static void WriteGameHead()
{
    // Each text field has a fixed size and is cleared first, so the bytes after a short text are
    // zeros.
    char text[DESCRIPTION_SIZE] = {};
    M_StringCopy(text, save_description, sizeof(text));
    saveg_write_data(text, sizeof(text));
    char version[VERSION_SIZE] = {};
    M_StringCopy(version, SAVE_VERSION, sizeof(version));
    saveg_write_data(version, sizeof(version));
    saveg_write32(ASEG_GAME_HEADER);
    saveg_write8(uint8_t(gamemap));
    saveg_write8(uint8_t(gameskill));
    saveg_write_data("PWAD", 4);
    char wad[WAD_NAME_SIZE] = {};
    char lump[9];
    M_snprintf(lump, sizeof(lump), "MAP%02d", gamemap);
    // Records which archive supplies the current map, or an empty name when none does; CompareWad
    // uses it to notice a game saved with other data.
    const char *holder = saveg_wad_file_name(lump);
    M_StringCopy(wad, holder != nullptr ? holder : "", sizeof(wad));
    saveg_write_data(wad, sizeof(wad));
    for (int32_t v : WorldVars)
        saveg_write32(v);
    for (const AcsStoreEntry &entry : ACSStore)
    {
        saveg_write32(entry.map);
        saveg_write32(entry.script);
        saveg_write_data(entry.args, 4);
    }
    WritePlayers();
}

static void WriteGameFile()
{
    WriteGameHead();
    saveg_write32(ASEG_END);
    // The picture and what follows it stand after the end marker, where SV_LoadGame stops reading,
    // so they do not affect a load. The last word is the picture's size, 72 * 45 = 3240 bytes.
    saveg_write_data(save_preview, sizeof(save_preview));
    saveg_write_data("ISVP", 4);
    const uint8_t sizes[4] = {1, 72, 45, 0};
    saveg_write_data(sizes, 4);
    saveg_write32(PREVIEW_SIZE);
}

// The header up to the archive name; 0 when it is this game's, else the
// answer of SV_CheckSaveGameWAD for an unreadable file.
static int32_t ReadGameHeader(GameImage *image)
{
    char text[DESCRIPTION_SIZE];
    // The description is read only to move past it and is not put in the image.
    ReadBytes(text, sizeof(text));
    char version[VERSION_SIZE];
    ReadBytes(version, sizeof(version));
    version[VERSION_SIZE - 1] = '\0';
    // The tests run from left to right, so the segment number is read only after the version has
    // matched.
    if (Faulty() || strcmp(version, SAVE_VERSION) != 0 || ReadLong() != ASEG_GAME_HEADER)
        return 3;
    image->map = ReadByte();
    image->skill = ReadByte();
    char pwad[4];
    ReadBytes(pwad, 4);
    ReadBytes(image->wad, sizeof(image->wad));
    // Ends the name in any case, as it is compared and copied as a string later.
    image->wad[WAD_NAME_SIZE - 1] = '\0';
    if (Faulty() || memcmp(pwad, "PWAD", 4) != 0)
        return 3;
    return 0;
}

// What follows the header: the world variables, the deferred starts and
// the players, then in a file the end marker.
static void ReadGameBody(GameImage *image, bool end_marker)
{
    // The map number goes on to choose the level and a file name, so it is limited before either
    // is used.
    if (image->map < 1 || image->map > 99 || image->skill > 4)
        Fail("Corrupt save game: map or skill %d out of range", image->map);
    for (int32_t &v : image->world_vars)
        v = ReadLong();
    for (AcsStoreEntry &entry : image->store)
    {
        entry.map = ReadLong();
        entry.script = ReadLong();
        ReadBytes(entry.args, 4);
    }
    // The extra entry gets map 0 whatever the file holds there.
    image->store[MAX_ACS_STORE].map = 0;
    CheckSegment(ASEG_PLAYERS);
    for (int32_t &flag : image->in_game)
        flag = ReadByte() != 0;
    for (int32_t i = 0; i < MAXPLAYERS_SARVO; ++i)
    {
        // Starts from the running player, so fields that the file does not hold keep their values.
        // A player absent from the file stays a plain copy.
        image->players[i] = players[i];
        if (!image->in_game[i])
            continue;
        ReadByte();
        ReadPlayer(&image->players[i]);
    }
    // In a key frame the map segments follow directly, without an end marker between.
    if (end_marker)
        CheckSegment(ASEG_END);
}

// 0 same data, 1 another file holds the map, 2 no file holds it.
static int32_t CompareWad(const GameImage &image, char *current, size_t size)
{
    char lump[9];
    M_snprintf(lump, sizeof(lump), "MAP%02d", image.map);
    const char *holder = saveg_wad_file_name(lump);
    // Filled in whatever the answer turns out to be, so the caller can show which archive holds
    // the map now, or an empty text for none.
    if (current != nullptr && size > 0)
        M_StringCopy(current, holder != nullptr ? holder : "", size);
    if (holder == nullptr)
        return 2;
    // An empty recorded name is not compared, and upper and lower case count as equal.
    if (image.wad[0] != '\0' && strcasecmp(image.wad, holder) != 0)
        return 1;
    return 0;
}

// Reads only the header, so it needs no level and changes none. Besides the answers of CompareWad
// it gives 3 for a file that cannot be read or is not of this game. description receives the
// archive name stored in the save, and wad the one that holds the map now.
int32_t SV_CheckSaveGameWAD(int32_t slot, char *description, char *wad, char *map, size_t size)
{
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(GameFileName(slot), &bytes))
        return 3;
    saveg_open_read(bytes.data(), bytes.size());
    read_fault[0] = '\0';
    GameImage image;
    const int32_t header = ReadGameHeader(&image);
    saveg_close();
    if (header != 0)
        return header;
    if (description != nullptr && size > 0)
        M_StringCopy(description, image.wad, size);
    if (map != nullptr && size > 0)
        M_snprintf(map, size, "MAP%02d", image.map);
    return CompareWad(image, wad, size);
}

bool SV_SaveGame(int32_t slot, const char *description)
{
    // Set before the write, since WriteGameHead picks the text up from here.
    save_description = description != nullptr ? description : "";
    saveg_full_values = 0;
    // The map file is written only when the game file succeeded, and the chosen slot is not
    // cleared unless both did.
    if (!WriteFileThrough(GameFileName(BASE_SLOT), WriteGameFile) || !SaveMapFile(true))
        return false;
    if (slot != BASE_SLOT)
    {
        SV_ClearSaveSlot(slot);
        // The copy also brings the files of maps visited earlier, which lie in the working slot
        // beside the current one.
        SV_CopySaveSlot(BASE_SLOT, slot);
    }
    return true;
}

void SV_LoadGame(int32_t slot, bool skip_wad_check)
{
    if (slot != BASE_SLOT)
    {
        // The working slot is emptied and refilled, so maps visited later are loaded from the
        // chosen game and not from the one before.
        SV_ClearSaveSlot(BASE_SLOT);
        SV_CopySaveSlot(slot, BASE_SLOT);
    }
    std::vector<uint8_t> bytes;
    const std::string path = GameFileName(BASE_SLOT);
    if (!ReadWholeFile(path, &bytes))
        I_Error("Could not load savegame %s", path.c_str());
    saveg_open_read(bytes.data(), bytes.size());
    saveg_full_values = 0;
    read_fault[0] = '\0';
    static GameImage image;
    // The static image keeps what the last call left, so it is reset before reading.
    image = GameImage();
    // skip_wad_check waives a differing archive name, but a map that no archive holds is refused
    // in either case.
    if (ReadGameHeader(&image) != 0 || (!skip_wad_check && CompareWad(image, nullptr, 0) != 0) ||
        CompareWad(image, nullptr, 0) == 2)
    {
        saveg_close();
        return;
    }
    ReadGameBody(&image, true);
    saveg_close();
    if (Faulty())
    {
        fprintf(stderr, "%s: %s\n", path.c_str(), read_fault);
        return;
    }
    // The game file is whole; the map file can be checked only against
    // its level set up. The running game is kept in a frame to go back
    // to when the map file is refused.
    const int32_t kept_map = gamemap;
    const int32_t kept_skill = gameskill;
    // With no sectors there is no level running and so nothing to go back to.
    KeyFrame *kept = numsectors > 0 ? G_TakeKeyFrame() : nullptr;
    // Both must be set before the next calls: P_SetupLevel builds this map, and LoadMapFile makes
    // the file name from gamemap.
    gamemap = image.map;
    gameskill = image.skill;
    P_SetupLevel();
    // The bodies are checked against the players of the save, because those will own them; the
    // running ones are not replaced yet.
    if (!LoadMapFile(image.players))
    {
        gamemap = kept_map;
        gameskill = kept_skill;
        if (kept != nullptr)
        {
            // A frame is accepted only for its own map and skill, so both are put back and the old
            // level is set up before restoring.
            P_SetupLevel();
            G_RestoreKeyFrame(kept);
        }
        G_FreeKeyFrame(kept);
        return;
    }
    G_FreeKeyFrame(kept);
    memcpy(WorldVars, image.world_vars, sizeof(WorldVars));
    memcpy(ACSStore, image.store, sizeof(ACSStore));
    for (int32_t i = 0; i < MAXPLAYERS_SARVO; ++i)
    {
        playeringame[i] = image.in_game[i];
        // ApplyMap has just linked each player to the new object, while the image still has the
        // pointer copied from the old level. It is therefore carried over the assignment.
        MapObject *mo = players[i].mo;
        players[i] = image.players[i];
        players[i].mo = mo;
        players[i].message_tics = 0;
    }
    // The cursor stands on the slot of the ready artifact.
    const Player &console = players[consoleplayer];
    // Stays at 0 when no slot holds the ready artifact; when several do, the last one is taken.
    inventory_cursor = 0;
    for (int32_t i = 0; i < console.inventory_slot_num; ++i)
        if (console.inventory[i].type == console.ready_artifact)
            inventory_cursor = i;
}

/* ---------------------------------------------------------------------------
 * Key frames
 * ------------------------------------------------------------------------- */

static size_t key_frame_hint = 0;


/* The thinker ring's order, which only a frame keeps: a map object by its
 * archive number, another saved thinker as -1 less its place among them.
 * A replay from the frame then runs the thinkers in the order the game did. */

static void WriteRingOrder()
{
    // Counts with the same test as the loop below, so unsaved thinkers are left out of both. The
    // first saved thinker that is no map object is written as -1 and the third as -3.
    int32_t count = 0;
    for (const Thinker *t = thinker_ring.next; t != &thinker_ring; t = t->next)
        if (P_IsMapObject(t) || ClassOfFunction(t->function) != nullptr)
            ++count;
    saveg_write32(count);
    int32_t others = 0;
    for (const Thinker *t = thinker_ring.next; t != &thinker_ring; t = t->next)
    {
        if (P_IsMapObject(t))
            saveg_write32(reinterpret_cast<const MapObject *>(t)->archive_number);
        else if (ClassOfFunction(t->function) != nullptr)
            saveg_write32(-1 - others++);
    }
}

static void ReadRingOrder(const MapImage &image, std::vector<int32_t> *order)
{
    // The restored ring will hold the map objects and then the other thinkers, so a place is an
    // index into that joined list. With 10 objects, code 4 is place 4 and code -3 is place 12.
    const size_t mobjs = image.mobjs.size();
    const size_t total = mobjs + image.thinkers.size();
    const int32_t count = ReadLong();
    if (!Faulty() && size_t(count) != total)
    {
        Fail("G_RestoreKeyFrame: %d thinkers in the ring's order", count);
        return;
    }
    // Marks the places already used. As the count equals the total, refusing repeats makes the
    // list hold each place once, and no thinker is lost or moved twice.
    std::vector<bool> seen(total, false);
    for (int32_t i = 0; i < count && !Faulty(); ++i)
    {
        const int32_t code = ReadLong();
        // Worked out in 64 bits, so a damaged code far below 0 cannot overflow before it is
        // tested.
        const int64_t place = code >= 0 ? int64_t(code) : int64_t(mobjs) + (-1 - int64_t(code));
        if (!Faulty() && (place < 0 || size_t(place) >= total || seen[size_t(place)]))
        {
            Fail("G_RestoreKeyFrame: thinker %d in the ring's order", code);
            return;
        }
        if (!Faulty())
        {
            seen[size_t(place)] = true;
            order->push_back(int32_t(place));
        }
    }
}

// The ring as ApplyMap left it (the map objects, then the other thinkers)
// put into the frame's order.
static void ApplyRingOrder(const std::vector<int32_t> &order)
{
    // The thinkers are noted first, because the ring changes while they are moved and can no
    // longer be counted off.
    std::vector<Thinker *> restored;
    for (Thinker *t = thinker_ring.next; t != &thinker_ring; t = t->next)
        restored.push_back(t);
    // Leaves the ring as it is when it holds another number of thinkers than the order describes.
    if (restored.size() != order.size())
        return;
    for (int32_t place : order)
    {
        Thinker *t = restored[size_t(place)];
        // Each thinker is taken out and added at the end, so after the last one the ring stands in
        // the given order. With A, B, C and the order 2, 0, 1 it becomes C, A, B.
        P_UnlinkThinker(t);
        P_AddThinker(t);
    }
}

KeyFrame *G_TakeKeyFrame()
{
    // The frame belongs to the caller, who gives it to G_FreeKeyFrame. Null is returned when
    // memory for the frame or its data runs out.
    auto *frame = static_cast<KeyFrame *>(calloc(1, sizeof(KeyFrame)));
    if (frame == nullptr)
        return nullptr;
    const size_t least = 131072;
    // The stream opens with the size suggested by the last frame, but at least 131072 bytes, so
    // that it seldom has to grow.
    saveg_open_memory_write(key_frame_hint > least ? key_frame_hint : least);
    saveg_full_values = 1;
    // A frame includes the players' objects, so no reference is written as -2 and nothing waits
    // for SV_ResolveTargetPlayers after a restore.
    saving_players = true;
    NumberMobjs();
    save_description = "REWIND";
    WriteGameHead();
    WriteMapSegments();
    // What only a frame keeps: the random indexes and the ring's order, so
    // that a replay from the frame plays as the game did.
    saveg_write32(play_random_index);
    saveg_write32(cosmetic_random_index);
    WriteRingOrder();
    if (saveg_error)
        I_Error("SV_Write: failed to grow memory stream");
    // Taken before the stream is closed, as are the bytes copied below; the frame keeps its own
    // block of exactly this size.
    const size_t size = saveg_position();
    void *data = malloc(size);
    if (data != nullptr)
    {
        memcpy(data, saveg_memory_bytes(), size);
        // A quarter more than this frame needed: after one of 400000 bytes the next stream starts
        // with 500000.
        key_frame_hint = size + size / 4;
    }
    saveg_close();
    // Back to the short heights of the slot files.
    saveg_full_values = 0;
    if (data == nullptr)
    {
        free(frame);
        return nullptr;
    }
    frame->kind = KEYFRAME_FULL;
    frame->data = data;
    frame->size = int64_t(size);
    frame->tic = gametic;
    frame->level_tic = level_time;
    return frame;
}

int32_t G_RestoreKeyFrame(KeyFrame *frame)
{
    // Returns 1 when the frame was applied and 0 when it was refused, in which case the running
    // game is unchanged. The frame stays the caller's either way.
    if (frame == nullptr || frame->kind != KEYFRAME_FULL || frame->data == nullptr || frame->size <= 0)
        return 0;
    saveg_open_read(static_cast<const uint8_t *>(frame->data), size_t(frame->size));
    // Must match the setting in G_TakeKeyFrame, since the heights are four bytes long in a frame.
    saveg_full_values = 1;
    read_fault[0] = '\0';
    static GameImage game;
    game = GameImage();
    // A frame of another level is refused: its records fit only its own.
    if (ReadGameHeader(&game) != 0)
        Fail("G_RestoreKeyFrame: the frame's header is not this game's", 0);
    else if (game.map != gamemap || game.skill != gameskill)
        Fail("G_RestoreKeyFrame: the frame is of map %d", game.map);
    else
        ReadGameBody(&game, false);
    MapImage image;
    std::vector<int32_t> order;
    // Skipped after a bad head, whose map may not be the one set up, so that the image is not
    // sized for nothing.
    if (!Faulty())
        ReadMapSegments(&image);
    // Read in the place where G_TakeKeyFrame wrote them. After a fault they are 0, but then they
    // are not used.
    const int32_t random_index = ReadLong();
    const int32_t cosmetic_index = ReadLong();
    if (!Faulty())
        ReadRingOrder(image, &order);
    CheckPlayerBodies(image, game.players);
    saveg_close();
    saveg_full_values = 0;
    if (Faulty())
    {
        fprintf(stderr, "%s\n", read_fault);
        return 0;
    }
    // The first change to the running game. Each check is behind it, as there is no way back from
    // here.
    RemoveAllThinkers();
    memcpy(WorldVars, game.world_vars, sizeof(WorldVars));
    memcpy(ACSStore, game.store, sizeof(ACSStore));
    memcpy(playeringame, game.in_game, sizeof(playeringame));
    // The records replace the players before ApplyMap runs, because it sets each player's mo as it
    // restores the bodies.
    for (int32_t i = 0; i < MAXPLAYERS_SARVO; ++i)
    {
        players[i] = game.players[i];
        // The objects come back with the map; nothing else is pointed at.
        players[i].mo = nullptr;
        players[i].poisoner = nullptr;
        players[i].attacker = nullptr;
    }
    ApplyMap(image);
    // Needs the ring exactly as ApplyMap leaves it, so no thinker may be added between the two
    // calls.
    ApplyRingOrder(order);
    // Set last, so random numbers drawn while the map was being restored do not shift the sequence
    // of the replay.
    play_random_index = random_index;
    cosmetic_random_index = cosmetic_index;
    return 1;
}
