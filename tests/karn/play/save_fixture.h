// Worlds for the saved-game tests: a row of rooms with every kind of moving
// sector and light running and a few things that point at each other, a
// digest of every saved field, and a walk over the blocks of a save's bytes.
#pragma once
#include "karn/render/automap.h"
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "karn/flow/game_actions.h"
#include "karn/flow/save_game.h"
#include "karn/play/ceilings.h"
#include "karn/play/doors.h"
#include "karn/play/floors.h"
#include "karn/flow/key_frames.h"
#include "engine/play/lights.h"
#include "karn/play/mover_fixture.h"
#include "karn/play/platforms.h"
#include "engine/play/random.h"
#include "karn/play/save_records.h"
#include "karn/play/save_stream.h"
#include "karn/play/switches.h"
#include "karn/flow/game_main.h"
#include "karn/flow/new_game.h"
#include "karn/play/mobj_life.h"
#include "karn/play/play_tic.h"
#include "karn/play/player.h"
#include "engine/render/view_frame.h"
#include "support/recorded_calls.h"

namespace saves {

// Room 0 the players', 1 a door (tag 1), 2 a lift (tag 2), 3 a crusher
// (tag 3), 4 a floor (tag 4), 5 a flash, 6 a strobe, 7 a glow, 8 a fire
// flicker, 9 empty.
inline fixture::LevelData World(int players = 1)
{
    // Each entry is floor, ceiling, flat, special and tag. The door starts shut, and the lift at
    // 64 and the floor at 32 stand above their neighbours at 0, so both have somewhere to go down.
    // The light rooms need no starting by hand, since loading the level gives specials 1, 2, 8 and
    // 17 their thinkers.
    fixture::LevelData level = movers::Row({{},
                                            {0, 0, "FLOOR1", 0, 1},
                                            {64, 128, "FLOOR1", 0, 2},
                                            {0, 128, "FLOOR1", 0, 3},
                                            {32, 128, "FLOOR1", 0, 4},
                                            {0, 128, "FLOOR1", 1, 0},
                                            {0, 128, "FLOOR1", 2, 0},
                                            {0, 128, "FLOOR1", 8, 0},
                                            {0, 128, "FLOOR1", 17, 0},
                                            {}});
    // A start for player 2. No further start is added, so this world is for one or two players.
    if (players > 1)
        level.things.push_back({32, 32, 0, 2, 7});
    return level;
}

// Only the player's room and a fire-flicker room.
inline fixture::LevelData Flicker()
{
    return movers::Row({{}, {0, 128, "FLOOR1", 17, 0}});
}

inline void Load(const fixture::LevelData &level, int players = 1)
{
    for (int i = 0; i < 4; ++i)
        player_in_game[i] = i < players;
    fixture::PrepareLevel(fixture::WithLevel("E1M1", level));
    // Set once more so that G_LoadLevel sees these players whatever the preparation left in the
    // flags.
    for (int i = 0; i < 4; ++i)
        player_in_game[i] = i < players;
    G_LoadLevel();
    P_InitSwitchList();
    // Comes last, so that calls recorded during loading are not counted in a test.
    ClearRecordedCalls();
}

inline MapObject *Spawn(int32_t type, int32_t x, int32_t y)
{
    return movers::Spawn(type, x, y);
}

// Starts every mover, a button and three things that name each other.
inline void Busy()
{
    // The tags 1 to 4 belong to the rooms of World, so Busy needs that level loaded.
    EV_StartDoor(movers::Trigger(1), DOOR_NORMAL);
    EV_StartPlat(movers::Trigger(2), PLAT_DOWN_WAIT_UP_STAY, 0);
    EV_StartCeiling(movers::Trigger(3), CEILING_CRUSH_AND_RAISE);
    EV_MoveFloor(movers::Trigger(4), FLOOR_LOWER_TO_LOWEST);
    // A timer of 35 outlasts the three tics below, so the button is still running when Busy
    // returns.
    P_AddButton(&lines[0], SWITCH_MIDDLE, 1, 35);
    MapObject *zombie = Spawn(MT_ZOMBIE, 5 * 128 + 64, 64);
    MapObject *imp = Spawn(MT_IMP, 6 * 128 + 64, 64);
    MapObject *barrel = Spawn(MT_BARREL, 9 * 128 + 64, 64);
    // Player, imp and zombie form a ring of targets. In spawn order the player's target comes
    // after it and the zombie's comes before it, so a loader has to cope with links to objects it
    // has not read yet.
    zombie->target = players[0].mo;
    imp->target = zombie;
    imp->tracer = barrel;
    players[0].mo->target = imp;
    movers::Tics(3);
}

// Collects the map objects in ring order, which fixes the places ObjectIndex gives out. The
// pointers are good only until a tic frees one of the objects.
inline std::vector<MapObject *> Objects()
{
    std::vector<MapObject *> out;
    for (Thinker *th = thinker_ring.next; th != &thinker_ring; th = th->next)
        if (th->function == P_MobjThinker)
            out.push_back(reinterpret_cast<MapObject *>(th));
    return out;
}

// The 1-based place of the object among the map objects, 0 for none.
inline int ObjectIndex(const std::vector<MapObject *> &objects, const MapObject *mo)
{
    for (size_t i = 0; i < objects.size(); ++i)
        if (objects[i] == mo)
            return int(i + 1);
    // -1 marks a pointer to something not in the list, as distinct from 0 for none. Only addresses
    // are compared, so mo itself is never read.
    return mo == nullptr ? 0 : -1;
}

inline int StateIndex(const MobjState *state)
{
    return state != nullptr ? int(state - states) : 0;
}

// Every saved field, one item a value; objects by place, specials by kind.
inline std::string Digest()
{
    // Pointers go in as places or table indexes, because a loaded world may have its objects at
    // other addresses and must still give the same text. The loss of a field left out here goes
    // unseen, so a new saved field belongs in this function too.
    std::ostringstream d;
    const std::vector<MapObject *> objects = Objects();
    for (const MapObject *m : objects)
    {
        // The player is written as index plus one, 1 for players[0], leaving 0 for a thing without
        // a player. The sector uses -1 for none, as 0 is a real sector.
        d << "mo " << m->x << ' ' << m->y << ' ' << m->z << ' ' << m->angle << ' ' << m->sprite << ' ' << m->frame
          << ' ' << m->floor_z << ' ' << m->ceiling_z << ' ' << m->radius << ' ' << m->height << ' '
          << m->momentum_x << ' ' << m->momentum_y << ' ' << m->momentum_z << ' ' << m->valid_count << ' '
          << m->type << ' ' << (m->info - mobjinfo) << ' ' << m->tics << ' ' << StateIndex(m->state) << ' '
          << m->flags << ' ' << m->health << ' ' << m->move_dir << ' ' << m->move_count << ' '
          << ObjectIndex(objects, m->target) << ' ' << m->reaction_time << ' ' << m->threshold << ' '
          << (m->player ? m->player - players + 1 : 0) << ' ' << m->last_look << ' ' << m->spawn_point.x << ' '
          << m->spawn_point.y << ' ' << m->spawn_point.angle << ' ' << m->spawn_point.type << ' '
          << m->spawn_point.options << ' ' << ObjectIndex(objects, m->tracer) << ' '
          << (m->subsector ? m->subsector->sector - sectors : -1) << '\n';
    }
    for (int32_t i = 0; i < numsectors; ++i)
    {
        const Sector &s = sectors[i];
        // special_data goes in only as set or not, since its address means nothing after a load.
        d << "sector " << s.floor_height << ' ' << s.ceiling_height << ' ' << s.floor_pic << ' ' << s.ceiling_pic
          << ' ' << s.light_level << ' ' << s.special << ' ' << s.tag << ' ' << s.prior_special << ' '
          << (s.special_data != nullptr) << '\n';
    }
    for (int32_t i = 0; i < numlines; ++i)
        d << "line " << lines[i].flags << ' ' << lines[i].special << ' ' << lines[i].tag << '\n';
    for (int32_t i = 0; i < numsides; ++i)
        d << "side " << sides[i].texture_offset << ' ' << sides[i].row_offset << ' ' << sides[i].top_texture << ' '
          << sides[i].bottom_texture << ' ' << sides[i].mid_texture << '\n';
    auto sector = [](const Sector *sec) { return sec - sectors; };
    for (Thinker *th = thinker_ring.next; th != &thinker_ring; th = th->next)
    {
        if (th->function == P_DoorThinker)
        {
            const DoorMover *m = reinterpret_cast<DoorMover *>(th);
            d << "door " << m->type << ' ' << sector(m->sector) << ' ' << m->top_height << ' ' << m->speed << ' '
              << m->direction << ' ' << m->top_wait << ' ' << m->top_countdown << '\n';
        }
        else if (th->function == P_PlatThinker || (th->function == nullptr && th != &thinker_ring))
        {
            const PlatMover *m = reinterpret_cast<PlatMover *>(th);
            d << "plat " << sector(m->sector) << ' ' << m->speed << ' ' << m->low << ' ' << m->high << ' '
              << m->wait << ' ' << m->count << ' ' << m->status << ' ' << m->old_status << ' ' << m->crush << ' '
              << m->tag << ' ' << m->type << '\n';
        }
        else if (th->function == P_CeilingThinker)
        {
            const CeilingMover *m = reinterpret_cast<CeilingMover *>(th);
            d << "ceiling " << m->type << ' ' << sector(m->sector) << ' ' << m->bottom_height << ' '
              << m->top_height << ' ' << m->speed << ' ' << m->crush << ' ' << m->direction << ' ' << m->tag << ' '
              << m->old_direction << '\n';
        }
        else if (th->function == P_FloorThinker)
        {
            const FloorMover *m = reinterpret_cast<FloorMover *>(th);
            d << "floor " << m->type << ' ' << m->crush << ' ' << sector(m->sector) << ' ' << m->direction << ' '
              << m->new_special << ' ' << m->texture << ' ' << m->destination << ' ' << m->speed << '\n';
        }
        else if (th->function == P_LightFlashThinker)
        {
            const LightFlash *m = reinterpret_cast<LightFlash *>(th);
            d << "flash " << sector(m->sector) << ' ' << m->count << ' ' << m->max_light << ' ' << m->min_light
              << ' ' << m->max_time << ' ' << m->min_time << '\n';
        }
        else if (th->function == P_StrobeFlashThinker)
        {
            const StrobeFlash *m = reinterpret_cast<StrobeFlash *>(th);
            d << "strobe " << sector(m->sector) << ' ' << m->count << ' ' << m->min_light << ' ' << m->max_light
              << ' ' << m->dark_time << ' ' << m->bright_time << '\n';
        }
        else if (th->function == P_GlowThinker)
        {
            const Glow *m = reinterpret_cast<Glow *>(th);
            d << "glow " << sector(m->sector) << ' ' << m->min_light << ' ' << m->max_light << ' ' << m->direction
              << '\n';
        }
        else if (th->function == P_FireFlickerThinker)
        {
            const FireFlicker *m = reinterpret_cast<FireFlicker *>(th);
            d << "flicker " << sector(m->sector) << ' ' << m->count << ' ' << m->max_light << ' ' << m->min_light
              << '\n';
        }
    }
    // Slots with timer 0 are skipped. The slot number is not written, so a button may come back in
    // another slot.
    for (int32_t i = 0; i < button_count; ++i)
        if (buttons[i].timer != 0)
            d << "button " << (buttons[i].line - lines) << ' ' << buttons[i].position << ' ' << buttons[i].texture
              << ' ' << buttons[i].timer << '\n';
    for (int i = 0; i < 4; ++i)
    {
        if (!player_in_game[i])
            continue;
        const Player &p = players[i];
        // The casts to int make byte-sized fields print as numbers; the stream would write them as
        // characters, 65 as A.
        d << "player " << ObjectIndex(objects, p.mo) << ' ' << p.player_state << ' ' << int(p.command.forward_move)
          << ' ' << int(p.command.side_move) << ' ' << p.command.angle_turn << ' ' << int(p.command.buttons) << ' '
          << p.view_z << ' ' << p.view_height << ' ' << p.view_height_delta << ' ' << p.bob << ' ' << p.health << ' '
          << p.armor_points << ' ' << p.armor_type;
        for (int v : p.powers)
            d << ' ' << v;
        for (int v : p.cards)
            d << ' ' << v;
        d << ' ' << p.backpack;
        for (int v : p.frags)
            d << ' ' << v;
        d << ' ' << p.ready_weapon << ' ' << p.pending_weapon;
        for (int v : p.weapon_owned)
            d << ' ' << v;
        for (int v : p.ammo)
            d << ' ' << v;
        for (int v : p.max_ammo)
            d << ' ' << v;
        d << ' ' << p.attack_down << ' ' << p.use_down << ' ' << p.cheats << ' ' << p.refire << ' ' << p.kill_count
          << ' ' << p.item_count << ' ' << p.secret_count << ' ' << p.damage_count << ' ' << p.bonus_count << ' '
          << p.extra_light << ' ' << p.fixed_colormap << ' ' << p.colormap;
        for (const PlayerSprite &s : p.psprites)
            d << ' ' << StateIndex(s.state) << ' ' << s.tics << ' ' << s.x << ' ' << s.y;
        d << ' ' << p.did_secret << ' ' << p.look << '\n';
    }
    d << "totals " << level_totals.kill_count << " time " << level_time << ' ' << finished_levels_time
      << " random " << play_random_index << " skill " << game_skill << ' ' << game_episode << ' ' << game_map
      << '\n';
    // The automap's saved block, byte by byte.
    std::vector<uint8_t> block(AM_SavedBlockSize());
    AM_WriteSavedBlock(block.data());
    d << "automap";
    for (uint8_t byte : block)
        d << ' ' << int(byte);
    d << '\n';
    return d.str();
}

inline size_t Align(size_t position)
{
    // Rounds up to a multiple of 4: 318 and 319 give 320, and 320 stays.
    return (position + 3) & ~size_t(3);
}

inline int32_t Word(const std::string &bytes, size_t at)
{
    uint32_t v = 0;
    // Lowest byte first. The step through uint8_t keeps a char such as 0xFF from spreading its
    // sign over the higher bits. Four bytes must exist from at onwards.
    for (int i = 0; i < 4; ++i)
        v |= uint32_t(uint8_t(bytes[at + i])) << (8 * i);
    return int32_t(v);
}

inline void PutWord(std::string &bytes, size_t at, int32_t value)
{
    // The reverse of Word, in place: -2 is stored as FE FF FF FF. The string does not grow, so the
    // four bytes must already exist.
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char(uint32_t(value) >> (8 * i));
}

// Where each block of a save's bytes begins, found by walking the layout:
// player records of 288 bytes after padding, sectors of 14 bytes (18 with
// full heights), lines of 6 plus 10 (14) per side, map objects of 154
// bytes after their class byte and padding, and the special records.
struct Layout
{
    std::vector<size_t> player_records;
    size_t world = 0;
    std::vector<size_t> mobj_records;
    std::vector<std::pair<int, size_t>> specials;  // class, record start
    // The place just after the closing 9, not that of the 9 itself.
    size_t end_mark = 0;
};

// Steps through the bytes block by block, adding up sizes. The numbers of sectors, lines and sides
// come from the loaded level, so the level of the save must still be loaded, and players and
// full_values must match how the save was written, or the later offsets are wrong.
inline Layout Walk(const std::string &bytes, int players, bool full_values)
{
    // Indexed by the class byte, 0 to 8. That byte and its padding are not part of the sizes.
    static const size_t record_sizes[9] = {48, 40, 42, 56, 36, 36, 28, 16, 16};
    Layout layout;
    // A fixed 318 bytes come before the players. The first record starts at 320 and ends at 608,
    // where a second one follows without padding.
    size_t at = 318;
    for (int i = 0; i < players; ++i)
    {
        at = Align(at);
        layout.player_records.push_back(at);
        at += 288;
    }
    layout.world = at;
    // The world is not padded. Ten sectors take 140 bytes, or 180 with full heights.
    at += size_t(numsectors) * (full_values ? 18 : 14);
    for (int32_t i = 0; i < numlines; ++i)
    {
        at += 6;
        for (uint16_t side : lines[i].side_num)
            if (side != 0xFFFF)
                at += full_values ? 14 : 10;
    }
    while (at < bytes.size() && bytes[at] == 1)
    {
        // Past the class byte and then up to the boundary: a class byte at 1001 puts the record at
        // 1004, and the next class byte is at 1158.
        at = Align(at + 1);
        layout.mobj_records.push_back(at);
        at += 154;
    }
    ++at;  // the 0 after the objects
    // Compared unsigned, because a signed byte from 0x80 up would be negative, pass the test and
    // index in front of the sizes.
    while (at < bytes.size() && uint8_t(bytes[at]) < 9)
    {
        const int tclass = bytes[at];
        at = Align(at + 1);
        layout.specials.push_back({tclass, at});
        at += record_sizes[tclass];
    }
    layout.end_mark = at + 1;  // past the 9
    return layout;
}

inline std::string Bytes(const uint8_t *data, size_t size)
{
    // The size is passed on so that zero bytes inside the save do not end the string.
    return std::string(reinterpret_cast<const char *>(data), size);
}

}  // namespace saves
