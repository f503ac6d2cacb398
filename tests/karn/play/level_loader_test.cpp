/*
 * Builds small level archives, loads them through G_LoadLevel, and checks the loader's global
 * arrays, the player state and the text written to stderr. The LevelLoader tests run in a fresh
 * copy of the program, where the cases of one loop share a process and each adds its archive on
 * top of the earlier ones. The LevelLoaderDeathTest tests give each bad level its own child
 * process, which must end with exit code 255 and the expected message. The shared starting level,
 * TwoRooms, has 6 vertices, 7 lines, 8 sides, 2 sectors, 8 segs, 2 subsectors and 1 node, and many
 * expected numbers rest on those counts.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <zlib.h>

#include "karn/play/map_object.h"
#include "karn/flow/status_bar.h"
#include "karn/play/level_fixture.h"
#include "engine/play/null_sector.h"
#include "engine/play/sector_colors.h"
#include "patch/patch_loader.h"
#include "karn/flow/game_actions.h"

using fixture::LevelData;
using fixture::NodeForm;

namespace {

// The two rooms with eleven more sectors no side uses: 13 sectors need a
// reject of (169 + 7) / 8 = 22 bytes.
LevelData ThirteenSectors()
{
    LevelData l = fixture::TwoRooms();
    // Two sectors alone would need (4 + 7) / 8 = 1 reject byte, too little to show a lump that is
    // partly present, partly padded and partly filled.
    for (int i = 0; i < 11; ++i)
        l.sectors.push_back({0, 64, "FLOOR1", "FLOOR1", 100, 0, 0});
    return l;
}

TEST(LevelLoader, ShortRejectIsPadded)
{
    fixture::InFreshLevelProcess([&] {
        // The two rooms have 7 lines, one of them two-sided between different
        // sectors: totallines 8, so the first padding word is 8 * 4 + 24 = 56.
        const std::vector<uint8_t> padding = {56, 0, 0, 0, 0, 0, 0, 0, 50, 0, 0, 0, 0x11, 0x4A, 0x1D, 0};
        struct Case
        {
            size_t lump_bytes;
            std::vector<std::string> args;
            uint8_t fill;
            bool warning;
        };
        // A lump of 22 bytes is complete. One of 12 lacks 10 bytes, which the 16 padding bytes
        // cover without a warning. One of 2 lacks 20, so 16 come from the padding and the last 4
        // take the fill byte, which is 0xFF only with the command-line switch. The fill value of
        // the first two rows has no effect.
        const Case cases[] = {
            {22, {"p"}, 0, false},
            {12, {"p"}, 0, false},
            {2, {"p"}, 0x00, true},
            {2, {"p", "-reject_pad_with_ff"}, 0xFF, true},
        };
        for (const Case &c : cases)
        {
            LevelData level = ThirteenSectors();
            // 0xAA occurs in neither the padding nor the fills, so a byte that came from the lump
            // can be told from one the loader supplied.
            level.reject.assign(c.lump_bytes, 0xAA);
            // Google Test allows one stderr capture at a time, so each pass must fetch its text
            // before the next one starts capturing.
            testing::internal::CaptureStderr();
            fixture::LoadLevel(fixture::WithLevel("E1M1", level), mode_registered, 1, 1, c.args);
            const std::string err = testing::internal::GetCapturedStderr();
            EXPECT_EQ(totallines, 8);
            std::vector<uint8_t> expected(c.lump_bytes, 0xAA);
            // Adds padding until the matrix has 22 bytes or the 16 are used up. The resize after
            // it then appends what is still missing: 2 + 16 = 18, so 4 fill bytes in the short
            // cases and none in the others.
            for (size_t i = 0; expected.size() < 22 && i < 16; ++i)
                expected.push_back(padding[i]);
            expected.resize(22, c.fill);
            EXPECT_EQ(std::vector<uint8_t>(reject_matrix, reject_matrix + 22), expected) << c.lump_bytes;
            EXPECT_EQ(err.find("PadRejectArray: REJECT lump too short to pad! (20 > 16)\n") != std::string::npos,
                      c.warning)
                << err;
        }
    });
}

TEST(LevelLoader, TwoSidedLinesWithoutSecondSide)
{
    fixture::InFreshLevelProcess([&] {
        // The null sector stands in only when the front side has no middle
        // texture; otherwise there is no back sector and a warning.
        struct Case
        {
            const char *mid;
            bool null_sector;
            bool warning;
        };
        const Case cases[] = {{"-", true, false}, {"WALL", false, true}};
        for (const Case &c : cases)
        {
            LevelData level = fixture::TwoRooms();
            // Bit 4 is the two-sided flag. The line gets the flag but no second side, which is the
            // contradiction the loader has to settle.
            level.lines[0].flags |= 4;
            level.sides[0].mid = c.mid;
            testing::internal::CaptureStderr();
            fixture::LoadLevel(fixture::WithLevel("E1M1", level));
            const std::string err = testing::internal::GetCapturedStderr();
            EXPECT_EQ(lines[0].back_sector, nullptr);
            EXPECT_EQ(segs[0].back_sector, c.null_sector ? P_GetNullSector() : nullptr) << c.mid;
            EXPECT_EQ(err.find("P_LoadSegs: Linedef 0 has two-sided flag set, but no second sidedef\n") !=
                          std::string::npos,
                      c.warning);
        }
    });
}

TEST(LevelLoader, ThingsSkippedOutsideTheSecondEdition)
{
    fixture::InFreshLevelProcess([&] {
        struct Case
        {
            int32_t mode;
            const char *marker;
            std::vector<int16_t> spawned;
        };
        const Case cases[] = {
            {mode_registered, "E1M1", {1, 3004}},
            {mode_commercial, "MAP01", {1, 64, 3004}},
        };
        for (const Case &c : cases)
        {
            LevelData level = fixture::TwoRooms();
            // Both extra things carry the same options value, 7, as their last field, so the game
            // mode is what separates the skipped type 64 from the spawned 3004.
            level.things.push_back({100, 100, 0, 64, 7});
            level.things.push_back({90, 90, 0, 3004, 7});
            fixture::LoadLevel(fixture::WithLevel(c.marker, level), c.mode);
            std::vector<int16_t> types;
            // Walks the ring from its head until it comes round again. Every thinker is read as a
            // map object, so the level must not start any other kind, such as a light or a mover,
            // or the cast would read the wrong type. The expected lists also depend on the order
            // of the ring, which here is the order of the things in the level.
            for (Thinker *th = thinker_ring.next; th != &thinker_ring; th = th->next)
            {
                const MapObject *mo = reinterpret_cast<MapObject *>(th);
                // An object that belongs to a player is listed as 1 without looking at its spawn
                // point; the others are listed by the type stored there.
                types.push_back(mo->player != nullptr ? 1 : mo->spawn_point.type);
            }
            EXPECT_EQ(types, c.spawned) << c.marker;
        }
    });
}

TEST(LevelLoader, ThirdGameFormat)
{
    fixture::InFreshLevelProcess([&] {
        // 16-byte lines and 20-byte things (x at 2, y at 4, angle at 8, type at
        // 10, options at 12); the report names the format.
        LevelData level = fixture::TwoRooms();
        fixture::WadBuilder b = fixture::LevelArchive();
        fixture::AddLevel(b, "E1M1", level);
        fixture::WadBuilder sarvo = fixture::LevelArchive();
        for (const fixture::Lump &l : b.lumps())
        {
            // The new archive already has these lumps from LevelArchive, so copying them would
            // give it a second flat section and a second TEXTURE1. The remaining lumps are copied
            // in their old order, which keeps the level's lumps in sequence behind the marker.
            if (l.name == "F_START" || l.name == "FLOOR1" || l.name == "F_SKY1" || l.name == "F_END" ||
                l.name == "TEXTURE1")
                continue;
            if (l.name == "THINGS")
            {
                fixture::Bytes t;
                // Ten 16-bit words make the 20 bytes: word 1 is x = 64 at offset 2, word 2 is y =
                // 32 at 4, word 4 is the angle 90 at 8, word 5 the type 1 at 10 and word 6 the
                // options 7 at 12. The checks at the end of the test look for these values.
                for (int16_t v : {0, 64, 32, 0, 90, 1, 7, 0, 0, 0})
                    fixture::PutLE16(t, uint16_t(v));
                sarvo.Add("THINGS", t);
            }
            else if (l.name == "LINEDEFS")
            {
                fixture::Bytes t;
                for (const fixture::LevelLine &line : level.lines)
                {
                    fixture::PutLE16(t, line.v1);
                    fixture::PutLE16(t, line.v2);
                    fixture::PutLE16(t, line.flags);
                    // Six bytes stand between the flags and the two sides, giving 6 + 6 + 4 = 16
                    // bytes a line. The first is the special, 200, and since every line gets it
                    // the load reports all 7 lines as unknown.
                    t.insert(t.end(), {200, 0, 0, 0, 0, 0});
                    fixture::PutLE16(t, line.front);
                    fixture::PutLE16(t, line.back);
                }
                sarvo.Add("LINEDEFS", t);
            }
            else
            {
                sarvo.Add(l.name, l.data);
            }
        }
        // Comes after the copying so that it stands behind the level's lumps; placed among them it
        // would shift the ones that are read by their distance from the marker.
        sarvo.Add("BEHAVIOR");
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        fixture::LoadLevel(sarvo);
        const std::string out = testing::internal::GetCapturedStdout();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(out.find("P_SetupLevel: E1M1, Sarvo format (BSP), loaded in "), std::string::npos) << out;
        EXPECT_NE(err.find("P_LoadLineDefs: Found 7 lines with unknown linedef type.\nTHIS MAP MAY NOT WORK AS EXPECTED!\n"),
                  std::string::npos)
            << err;
        EXPECT_EQ(player_starts[0].x, 64);
        EXPECT_EQ(player_starts[0].y, 32);
        EXPECT_EQ(player_starts[0].angle, 90);
        EXPECT_EQ(player_starts[0].type, 1);
        EXPECT_EQ(player_starts[0].options, 7);
        ASSERT_NE(players[0].mo, nullptr);
        EXPECT_EQ(players[0].mo->x, 64 * FRACUNIT);
        EXPECT_EQ(lines[0].tag, 0);
    });
}

TEST(LevelLoader, LineSpecialWarnings)
{
    fixture::InFreshLevelProcess([&] {
        struct Case
        {
            int16_t special, tag;
            std::vector<std::string> warnings;
        };
        // Whether a tag is required depends on the special: 2 without a tag is reported, while 48
        // and 271 pass with tag 0. The unknown special -1 gets a tag so that its case is about the
        // unknown number and not about a missing tag.
        const Case cases[] = {
            {48, 0, {}},
            {2, 0, {"P_LoadLineDefs: Special linedef 1 without tag.\n", "P_LoadLineDefs: Found 1 special linedef(s) without tag.\n",
                    "THIS MAP MAY NOT WORK AS EXPECTED!\n"}},
            {2, 5, {}},
            {-1, 5, {"P_LoadLineDefs: Unknown special -1 at line 1.\n", "P_LoadLineDefs: Found 1 unknown special linedef(s).\n"}},
            {271, 0, {}},
        };
        for (const Case &c : cases)
        {
            LevelData level = fixture::TwoRooms();
            level.lines[1].special = c.special;
            level.lines[1].tag = c.tag;
            testing::internal::CaptureStderr();
            fixture::LoadLevel(fixture::WithLevel("E1M1", level));
            const std::string err = testing::internal::GetCapturedStderr();
            for (const std::string &w : c.warnings)
                EXPECT_NE(err.find(w), std::string::npos) << c.special << "\n" << err;
            // The cases with warnings check that each listed text appears and tolerate others. The
            // quiet cases are stricter: any message from P_LoadLineDefs fails them.
            if (c.warnings.empty())
            {
                EXPECT_EQ(err.find("P_LoadLineDefs"), std::string::npos) << err;
            }
        }
    });
}

TEST(LevelLoader, RecordsOfTheTwoRooms)
{
    fixture::InFreshLevelProcess([&] {
        fixture::LoadLevel(fixture::WithLevel("E1M1", fixture::TwoRooms()));
        ASSERT_EQ(numsectors, 2);
        EXPECT_EQ(sectors[0].line_count, 4);
        EXPECT_EQ(sectors[1].line_count, 4);
        // Sound origins lie in the middle of the sector's bounding box: the rooms span x = 0 to
        // 128 and 128 to 256, giving 64 and 192.
        EXPECT_EQ(sectors[0].sound_origin.x, 64 * FRACUNIT);
        EXPECT_EQ(sectors[1].sound_origin.x, 192 * FRACUNIT);
        EXPECT_EQ(sectors[0].sound_origin.z, 64 * FRACUNIT);
        EXPECT_EQ(sectors[0].old_tic, -1);
        EXPECT_EQ(lines[2].slope_type, ST_VERTICAL);
        EXPECT_EQ(lines[1].slope_type, ST_HORIZONTAL);
        EXPECT_EQ(lines[2].back_sector, &sectors[1]);
        EXPECT_EQ(lines[2].sound_origin.y, 64 * FRACUNIT);
        EXPECT_EQ(subsectors[1].sector, &sectors[1]);
        EXPECT_EQ(sides[0].mid_texture, 1) << "WALL follows the dummy";
        EXPECT_EQ(player_starts[0].x, 64);
        EXPECT_EQ(game_action, 0);
        EXPECT_EQ(game_state, 0);
        // Block boxes: the left room reaches 32 units past x = 128 into column 1.
        EXPECT_EQ(sectors[0].block_box[BOXLEFT], 0);
        EXPECT_EQ(sectors[0].block_box[BOXRIGHT], 1);
        // The right room ends at x = 256, and the same 32 units of reach carry it into column 2.
        // Its top edge at y = 128 reaches row 1 in the same way.
        EXPECT_EQ(sectors[1].block_box[BOXRIGHT], 2);
        EXPECT_EQ(sectors[1].block_box[BOXTOP], 1);
    });
}

TEST(LevelLoader, MissingPicturesOnlyWarn)
{
    fixture::InFreshLevelProcess([&] {
        LevelData level = fixture::TwoRooms();
        level.sectors[0].floor_flat = "NOFLAT";
        level.sides[1].mid = "NOTEX";
        testing::internal::CaptureStderr();
        fixture::LoadLevel(fixture::WithLevel("E1M1", level));
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("R_FlatNumForName: NOFLAT not found\n"), std::string::npos) << err;
        EXPECT_NE(err.find("R_TextureNumForName: NOTEX not found\n"), std::string::npos) << err;
        // An unknown flat becomes the sky flat, not flat 0. FLOOR1 is flat 0 and the sky is flat
        // 1, so the two outcomes can be told apart here. An unknown wall texture does become 0,
        // the dummy entry.
        EXPECT_EQ(sectors[0].floor_pic, sky_flat);
        EXPECT_EQ(sky_flat, 1) << "F_SKY1 is the second flat";
        EXPECT_EQ(sides[1].mid_texture, 0);
    });
}

TEST(LevelLoader, SlimeTrailsMoveVerticesOntoTheirLine)
{
    fixture::InFreshLevelProcess([&] {
        // A diagonal line from (0, 0) to (128, 128) split by the node builder at
        // a rounded vertex (64, 65): its render position goes onto the line.
        LevelData l;
        l.vertices = {{0, 0}, {128, 128}, {0, 128}, {64, 65}};
        l.lines = {{0, 1, 1, 0, 0, 0, 0xFFFF}, {1, 2, 1, 0, 0, 1, 0xFFFF}, {2, 0, 1, 0, 0, 2, 0xFFFF}};
        l.sides = {{0, 0, "-", "-", "WALL", 0}, {0, 0, "-", "-", "WALL", 0}, {0, 0, "-", "-", "WALL", 0}};
        l.sectors = {{0, 128, "FLOOR1", "FLOOR1", 160, 0, 0}};
        l.things = {{10, 60, 0, 1, 7}};
        l.segs = {{0, 3, 0, 0}, {3, 1, 0, 0}, {1, 2, 1, 0}, {2, 0, 2, 0}};
        l.subsectors = {{4, 0}};
        // A level with a single subsector loads without any nodes; with two subsectors the same
        // node form is a fatal error, as the table of broken levels shows.
        fixture::LoadLevel(fixture::WithLevel("E1M1", l, NodeForm::None));
        // s = 128 * 128, aa = bb = 16384, d = 32768: x' = (s * 65 + aa * 64) / d.
        const int64_t x = 64 * FRACUNIT, y = 65 * FRACUNIT, s = 16384, d = 32768;
        EXPECT_EQ(vertexes[3].render_x, int32_t((s * y + s * x) / d));
        EXPECT_EQ(vertexes[3].render_y, int32_t((s * x + s * y) / d));
        // The position used for play stays at 64; the correction goes into the render coordinates
        // alone. Vertex 0, an end point of the line, keeps its place for drawing too.
        EXPECT_EQ(vertexes[3].x, 64 * FRACUNIT);
        EXPECT_EQ(vertexes[3].moved, 1);
        EXPECT_EQ(vertexes[0].render_x, 0);
    });
}

// ----------------------------------------------------------------------
// Broken levels
// ----------------------------------------------------------------------

struct Broken
{
    const char *what;
    // A plain function pointer, so the lambdas in the table cannot capture anything; each works on
    // the fresh TwoRooms copy it is handed.
    void (*change)(LevelData &level);
    // Selects how the nodes, segs and subsectors are stored, and with it the reading code under
    // test. The seg with vertex 40 is listed for two forms because both must refuse it with the
    // same message.
    NodeForm form;
    // Need only occur somewhere in stderr, so a text may stop at "(lump " before a number that
    // depends on the directory.
    const char *message;
};

const Broken broken_levels[] = {
    {"25-byte sectors", [](LevelData &l) { l.sectors.clear(); }, NodeForm::Plain,
     "P_LoadSectors: No sectors in map! (lump "},
    {"line vertex", [](LevelData &l) { l.lines[3].v2 = 6; }, NodeForm::Plain,
     "P_LoadLineDefs: linedef 3 references a non-existent vertex 6 (lump "},
    {"line front side", [](LevelData &l) { l.lines[1].front = 8; }, NodeForm::Plain,
     "P_LoadLineDefs: linedef 1 references a non-existent sidedef 8 (lump "},
    {"line back side", [](LevelData &l) { l.lines[1].back = 9; }, NodeForm::Plain,
     "P_LoadLineDefs: linedef 1 references a non-existent sidedef 9 (lump "},
    {"missing front with no sides", [](LevelData &l) {
         l.sides.clear();
         l.lines.resize(1);
         l.lines[0].front = 0xFFFF;
     },
     NodeForm::Plain, "P_LoadLineDefs: linedef 0 references a non-existent sidedef 0 (lump "},
    {"side sector", [](LevelData &l) { l.sides[4].sector = 2; }, NodeForm::Plain,
     "P_LoadSideDefs: sidedef 4 references a non-existent sector 2 (lump "},
    {"seg vertex", [](LevelData &l) { l.segs[5].v2 = 40; }, NodeForm::Plain,
     "P_LoadSegs: seg 5 references a non-existent vertex 40 (lump "},
    {"seg vertex, extended", [](LevelData &l) { l.segs[5].v2 = 40; }, NodeForm::Znod,
     "P_LoadSegs: seg 5 references a non-existent vertex 40 (lump "},
    {"seg line", [](LevelData &l) { l.segs[2].line = 7; }, NodeForm::Deep,
     "P_LoadSegs: seg 2 references a non-existent linedef 7"},
    {"seg side value", [](LevelData &l) { l.segs[1].side = 2; }, NodeForm::Plain,
     "P_LoadSegs: seg 1 has side 2, not 0 or 1 (lump "},
    {"seg on a missing back side", [](LevelData &l) { l.segs[1].side = 1; }, NodeForm::Plain,
     "P_LoadSegs: linedef 1 for seg 1 references a non-existent sidedef 65535"},
    {"node names a node", [](LevelData &l) { l.nodes[0].children[0] = 3; }, NodeForm::Deep,
     "P_LoadNodes: node 0 names node 3 of 1"},
    {"node names a subsector", [](LevelData &l) { l.nodes[0].children[1] = 0x80000009u; }, NodeForm::Xnod,
     "P_LoadNodes: node 0 names subsector 9 of 2"},
    {"node cycle", [](LevelData &l) { l.nodes[0].children[0] = 0; }, NodeForm::Plain,
     "P_LoadNodes: node 0 leads back to node 0"},
    {"seg range", [](LevelData &l) { l.subsectors[1].count = 5; }, NodeForm::Plain,
     "P_LoadSubsectors: subsector 1 holds segs past the 8 segs (lump "},
    {"extended seg count", [](LevelData &l) { l.subsectors[1].count = 3; }, NodeForm::Xnod,
     "P_LoadNodes: Incorrect number of segs in ZDBSP nodes!"},
    {"no subsectors", [](LevelData &l) { l.subsectors.clear(); }, NodeForm::Plain,
     "P_LoadSubsectors: No subsectors in map! (lump "},
    {"no nodes, two subsectors", [](LevelData &) {}, NodeForm::None, "P_LoadNodes: No nodes in map!"},
    {"player start", [](LevelData &l) { l.things[0].type = 2; }, NodeForm::Plain,
     "P_LoadThings: Player 1 start missing (vanilla crashes here)"},
    {"subsector without side", [](LevelData &l) { l.subsectors[0].count = 0; l.subsectors[1] = {8, 0}; },
     NodeForm::Plain, "P_GroupLines: Subsector 0 is not part of any sector!"},
};

TEST(LevelLoaderDeathTest, BrokenLevelsStopWithTheirMessage)
{
    // Must be set before the first EXPECT_EXIT. In this style each child starts the program again
    // and runs the test body up to its own statement, so the code around the statement runs in the
    // children as well.
    fixture::FreshDeathTests fresh;
    for (const Broken &b : broken_levels)
    {
        LevelData level = fixture::TwoRooms();
        b.change(level);
        fixture::WadBuilder wad = fixture::WithLevel("E1M1", level, b.form);
        // The load runs in the child, so the parent's lump directory and globals stay untouched
        // from case to case. A crash by signal does not count as exit code 255 and fails the case.
        EXPECT_EXIT(fixture::LoadLevel(wad, mode_registered, 1, 1, {"p", "-nogui"}), testing::ExitedWithCode(255),
                    fixture::Literal(b.message))
            << b.what;
    }
}

// Lumps cut short or replaced by bytes that do not hold what they claim.
struct BrokenLump
{
    const char *what;
    // Name of the level lump whose whole content is replaced by data; the other lumps keep what
    // TwoRooms gives them.
    const char *lump;
    fixture::Bytes data;
    const char *message;
};

fixture::Bytes Truncated(fixture::Bytes b, size_t keep)
{
    // Works on its own copy, so the caller's bytes stay whole for the next case. A length above
    // the current one would append zeros instead of cutting.
    b.resize(keep);
    return b;
}

fixture::Bytes Extended(const char *signature, fixture::Bytes content)
{
    fixture::Bytes b;
    // Reads exactly four characters, so the signature must have at least that many.
    for (int i = 0; i < 4; ++i)
        b.push_back(uint8_t(signature[i]));
    for (uint8_t byte : content)
        b.push_back(byte);
    return b;
}

TEST(LevelLoaderDeathTest, TruncatedAndBrokenLumps)
{
    fixture::FreshDeathTests fresh;
    const LevelData two = fixture::TwoRooms();
    const fixture::Bytes content = fixture::ExtendedNodeContent(two);
    fixture::Bytes huge_count = content;
    // The content starts with the count of kept vertices at offset 0 and the count of added ones
    // at 4. The subsector count follows at 8 as long as no added vertices lie between. 0x40000000
    // is the 1073741824 in the expected message.
    fixture::SetLE32(huge_count, 8, 0x40000000u);  // subsectors
    fixture::Bytes kept = content;
    fixture::SetLE32(kept, 0, 7);
    // 0x78 0x9C is a valid zlib header, so the failure comes from the three bytes after it, which
    // are too few to complete a stream.
    fixture::Bytes bad_stream = {'Z', 'N', 'O', 'D', 0x78, 0x9C, 1, 2, 3};
    // 300 MiB of zeros compress to a few hundred KiB.
    static fixture::Bytes bomb;
    if (bomb.empty())
    {
        std::vector<uint8_t> zeros(size_t(300) << 20, 0);
        // compressBound gives the largest size the result can have. compress2 then writes the real
        // length into size, and the second resize drops the unused tail before the signature goes
        // in front.
        uLongf size = compressBound(uLong(zeros.size()));
        bomb.resize(size);
        compress2(bomb.data(), &size, zeros.data(), uLong(zeros.size()), 9);
        bomb.resize(size);
        bomb.insert(bomb.begin(), {'Z', 'N', 'O', 'D'});
    }
    const BrokenLump cases[] = {
        {"extended counts past the data", "NODES", Extended("XNOD", huge_count),
         "P_LoadNodes: subsector count 1073741824 runs past the end of the node data (lump "},
        {"extended data cut", "NODES", Extended("XNOD", Truncated(content, 20)), "runs past the end of the node data"},
        {"kept vertices", "NODES", Extended("XNOD", kept), "P_LoadNodes: extended nodes keep 7 vertices of 6 (lump "},
        {"corrupt stream", "NODES", bad_stream, "P_LoadNodes: Error during ZDBSP nodes decompression!"},
        {"inflation past the limit", "NODES", bomb, "P_LoadNodes: Error during ZDBSP nodes decompression!"},
        {"subsectors cut to 3 bytes", "SSECTORS", fixture::Bytes(3, 0), "P_LoadSubsectors: No subsectors in map! (lump "},
        {"sectors of 25 bytes", "SECTORS", fixture::Bytes(25, 0), "P_LoadSectors: No sectors in map! (lump "},
        {"lines cut", "LINEDEFS", Truncated(fixture::LinesLump(two), 14 * 3 + 5), "P_LoadSegs: seg 3 references a non-existent linedef 3"},
    };
    for (const BrokenLump &c : cases)
    {
        fixture::WadBuilder b = fixture::LevelArchive();
        fixture::WadBuilder base = fixture::LevelArchive();
        fixture::AddLevel(base, "E1M1", two);
        // The start index is the number of lumps both archives share, read once before b grows, so
        // the loop adds just the level's lumps. They keep their order, since the load finds them
        // by position.
        for (size_t i = b.lumps().size(); i < base.lumps().size(); ++i)
        {
            const fixture::Lump &l = base.lumps()[i];
            b.Add(l.name, l.name == c.lump ? c.data : l.data);
        }
        EXPECT_EXIT(fixture::LoadLevel(b, mode_registered, 1, 1, {"p", "-nogui"}), testing::ExitedWithCode(255),
                    fixture::Literal(c.message))
            << c.what;
    }
}

TEST(LevelLoaderDeathTest, MissingMapLumps)
{
    fixture::FreshDeathTests fresh;
    // The map marker, and each lump the load reads by position.
    EXPECT_EXIT(fixture::LoadLevel(fixture::LevelArchive(), mode_registered, 1, 7, {"p", "-nogui"}),
                testing::ExitedWithCode(255), fixture::Literal("W_GetNumForName: E1M7 not found!"));
    // The archive ends after LINEDEFS, so a later lump is asked for by an index past the
    // directory. That index depends on how many lumps are loaded, which is why this pattern is a
    // real regular expression and is not passed through Literal.
    fixture::WadBuilder cut = fixture::LevelArchive();
    cut.Add("E1M1").Add("THINGS").Add("LINEDEFS");
    EXPECT_EXIT(fixture::LoadLevel(cut, mode_registered, 1, 1, {"p", "-nogui"}), testing::ExitedWithCode(255),
                "W_LumpLength: [0-9]+ >= numlumps");
}

}  // namespace

namespace {

TEST(LevelLoader, PistolStart)
{
    fixture::InFreshLevelProcess([&] {
        struct Case
        {
            int32_t netdemo;
            bool reset;
        };
        const Case cases[] = {{0, true}, {1, false}};
        for (const Case &c : cases)
        {
            // Preparing and loading are separate here because PrepareLevel clears NetGameFlags:
            // netdemo has to be set after it and before G_LoadLevel. The player's values are made
            // unlike a fresh start in each pass, so a reset and a carried-over state cannot be
            // confused.
            fixture::PrepareLevel(fixture::WithLevel("E1M1", fixture::TwoRooms()));
            system_variables.compat_pistol_start = 1;
            NetGameFlags.netdemo = c.netdemo;
            st_full_redraw = 0;
            Player &p = players[0];
            p.health = 7;
            p.ammo[AM_CLIP] = 0;
            p.ammo[AM_SHELL] = 20;
            p.weapon_owned[WP_SHOTGUN] = 1;
            p.ready_weapon = WP_SHOTGUN;
            G_LoadLevel();
            EXPECT_EQ(p.health, c.reset ? 100 : 7);
            EXPECT_EQ(p.ammo[AM_CLIP], c.reset ? 50 : 0);
            EXPECT_EQ(p.ammo[AM_SHELL], c.reset ? 0 : 20);
            EXPECT_EQ(p.weapon_owned[WP_SHOTGUN], c.reset ? 0 : 1);
            EXPECT_EQ(p.ready_weapon, c.reset ? WP_PISTOL : WP_SHOTGUN);
            if (c.reset)
            {
                // The spawn brings the pistol up: nothing is pending after it.
                EXPECT_EQ(p.pending_weapon, WP_NOCHANGE);
                // The sum is 2 when both weapons are owned. The later sum of use_down and
                // attack_down works the same way: both buttons count as held after the reset.
                EXPECT_EQ(p.weapon_owned[WP_FIST] + p.weapon_owned[WP_PISTOL], 2);
                EXPECT_EQ((std::vector<int32_t>(p.max_ammo, p.max_ammo + 4)), (std::vector<int32_t>{200, 50, 300, 50}));
                EXPECT_EQ(p.use_down + p.attack_down, 2);
                EXPECT_EQ(st_full_redraw, 1);
            }
            EXPECT_EQ(p.view_z, 1) << "the marker the player think replaces";
        }
    });
}

TEST(LevelLoaderDeathTest, PistolStartRefusesDemosAndNetworkGames)
{
    fixture::FreshDeathTests fresh;
    for (int netgame = 0; netgame < 2; ++netgame)
    {
        // The whole block runs in the child, so neither the setting nor the flags reach the
        // parent. The first pass records a demo without a network game, the second plays a network
        // game without a demo, so each condition has to stop the load by itself.
        EXPECT_EXIT(
            {
                fixture::PrepareLevel(fixture::WithLevel("E1M1", fixture::TwoRooms()), mode_registered, 1, 1,
                                      {"p", "-nogui"});
                system_variables.compat_pistol_start = 1;
                net_game = netgame;
                NetGameFlags.demorecording = !netgame;
                G_LoadLevel();
            },
            testing::ExitedWithCode(255),
            fixture::Literal("Pistol start game mode is not supported for demos and network play. Please disable "
                             "Pistol start mode in Gameplay Features menu."));
    }
}

}  // namespace

// The level title is the table's title passed through the string
// replacement, so a "[STRINGS]" line changes the title the automap shows.
TEST(LevelLoader, LevelTitleGoesThroughTheStringReplacement)
{
    fixture::InFreshLevelProcess([&] {
        fixture::EnsureZone();
        DEH_Init();
        fixture::TempDir dir;
        struct Case
        {
            const char *patch;  // a "[STRINGS]" line loaded before the level, or null
            int32_t mode, mission, episode, map;
            const char *marker;
            const char *title;
        };
        // The cases share one process and string replacements stay in force, so the order of rows
        // matters: the unpatched E1M1 has to come before the row that renames it. A replacement
        // takes the place of the whole title, including the "E1M1: " in front.
        const Case cases[] = {
            {nullptr, mode_registered, mission_karn, 1, 1, "E1M1", "E1M1: Intake Dock"},
            {nullptr, mode_commercial, mission_karn2, 1, 2, "MAP02", "level 2: lower arcades"},
            {"HUSTR_E1M1 = Dock Nine", mode_registered, mission_karn, 1, 1, "E1M1", "Dock Nine"},
            {"THUSTR_2 = Galley", mode_commercial, mission_qrn, 1, 2, "MAP02", "Galley"},
            // QRN's title replaced leaves the second edition's of the same map alone.
            {nullptr, mode_commercial, mission_karn2, 1, 2, "MAP02", "level 2: lower arcades"},
            {nullptr, mode_commercial, mission_karn2, 1, 31, "MAP31", "level 31: hidden halls"},
            {"HUSTR_32 = Lower Vaults", mode_commercial, mission_karn2, 1, 32, "MAP32", "Lower Vaults"},
        };
        int n = 0;
        for (const Case &c : cases)
        {
            if (c.patch != nullptr)
            {
                const std::string path = dir.File("title" + std::to_string(n++) + ".deh");
                fixture::WriteTextFile(path, std::string("Patch File for DeHackEd v3.0\n[STRINGS]\n") + c.patch + "\n");
                DEH_LoadFile(path.c_str());
            }
            fixture::PrepareLevel(fixture::WithLevel(c.marker, fixture::TwoRooms()), c.mode, c.episode, c.map);
            // PrepareLevel derives the mission from the mode alone and cannot select mission_qrn,
            // so the mission is set after it and before the load that looks up the title.
            game_mission = c.mission;
            G_LoadLevel();
            EXPECT_STREQ(level_title, c.title) << c.marker << " " << c.mission;
        }
    });
}
