/*
 * Loads DeHackEd patches from files, memory and WAD lumps, and checks the return value, the exact
 * console output and what DEH_LookupString gives afterwards. LoadPatchText carries most tests: it
 * writes the text to a temporary folder, captures both output streams and loads the file.
 * PatchDispatch replaces the list of sections with recorders, so its tests see which lines reach
 * which handler and under what line number. Replacements, permission flags and the section list
 * are global and outlive a test, so tests use texts of their own and put changed flags back. Fatal
 * errors run in death tests, and the lump tests build their zone and archives in a separate
 * process.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "display/png_lumps.h"
#include "patch/patch_loader.h"
#include "core/sha1.h"
#include "patch/patch_strings.h"
#include "support/child_process.h"
#include "support/args.h"
#include "support/fresh_process.h"
#include "support/run_program.h"
#include "support/wad_builder.h"
#include "w_wad/archive.h"
#include "w_wad/lump_directory.h"
#include "core/zone.h"

using fixture::TempDir;

namespace {

const std::string kSignature = "Patch File for DeHackEd v3.0\n";

struct LoadResult
{
    int returned;
    std::string out;
    std::string err;
};

// Returns the loader's result with stdout and stderr kept apart, since progress and warnings go to
// different streams. The replacements stay in force after the return, and that is what the tests
// look up.
LoadResult LoadPatchText(const TempDir &dir, const std::string &name, const std::string &text)
{
    fixture::WriteTextFile(dir.File(name), text);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    int returned = DEH_LoadFile(dir.File(name).c_str());
    std::string out = testing::internal::GetCapturedStdout();
    std::string err = testing::internal::GetCapturedStderr();
    return {returned, out, err};
}

// Sections that record what reaches them, for the dispatch rules.
std::vector<std::string> seen;

// Returns a null tag, yet the lines that follow still reach RecordLine: a null tag does not mean
// that the section was refused.
DehSectionTag RecordStart(DehContext *context, char *line)
{
    seen.push_back("start:" + std::to_string(context->line_number) + ":" + line);
    return nullptr;
}

void RecordLine(DehContext *context, char *line, DehSectionTag)
{
    seen.push_back(std::to_string(context->line_number) + ":" + line);
}

void RecordEnd(DehContext *context, DehSectionTag)
{
    seen.push_back("end:" + std::to_string(context->line_number));
}

// Only this recorder has an end handler, so an "end:" entry in the expected lists comes from a
// Thing section. The bracket sections end without a trace.
DehSection thing_section = {"Thing", nullptr, RecordStart, RecordLine, RecordEnd, nullptr};
DehSection codeptr_section = {"[CODEPTR]", nullptr, RecordStart, RecordLine, nullptr, nullptr};
DehSection strings_section = {"[STRINGS]", nullptr, RecordStart, RecordLine, nullptr, nullptr};
// The real Text section stays in the list, and a null pointer ends it.
DehSection *recording_sections[] = {&thing_section, &deh_section_text, &strings_section, &codeptr_section,
                                    nullptr};

// Swaps in the recording sections and puts the program's list back after.
class PatchDispatch : public testing::Test
{
  protected:
    void SetUp() override
    {
        fixture::EnsureZone();
        // The list pointer is global; without the restore in TearDown, later tests would go on
        // filling seen instead of applying patches.
        saved_ = deh_section_types;
        deh_section_types = recording_sections;
        seen.clear();
    }
    void TearDown() override
    {
        deh_section_types = saved_;
        patch_extended_strings_allowed = 1;
    }
    DehSection **saved_ = nullptr;
};

}  // namespace

// Lengths count characters, newlines included: "Text 3 5" takes "ab" and its newline as the old
// text, then the five characters "cdefg" as the new one. The empty line before the header is
// passed over.
TEST(PatchLoader, TextSectionReplacesAcrossLines)
{
    fixture::EnsureZone();
    TempDir dir;
    auto r = LoadPatchText(dir, "t.deh", kSignature + "\nText 3 5\nab\ncdefg\n\n");
    EXPECT_EQ(r.returned, 1);
    EXPECT_EQ(r.out, " loading " + dir.File("t.deh") + "\n");
    EXPECT_EQ(r.err, "");
    EXPECT_STREQ(DEH_LookupString("ab\n"), "cdefg");
    ASSERT_GT(patch_loaded_file_count, 0);
    // A loaded file is appended to the list, and the entry after the last one stays null.
    EXPECT_EQ(std::string(patch_loaded_files[patch_loaded_file_count - 1]), dir.File("t.deh"));
    EXPECT_EQ(patch_loaded_files[patch_loaded_file_count], nullptr);
}

// Replacing the empty text would give every blank name of the game the
// replacement: such a pair warns and leaves the empty text alone.
TEST(PatchLoader, EmptyBuiltInTextIsNotReplaced)
{
    fixture::EnsureZone();
    TempDir dir;
    auto r = LoadPatchText(dir, "e.deh", kSignature + "\nText 0 3\nxyz\n\n");
    // The pair is refused with a warning only, so the load as a whole still counts as done.
    EXPECT_EQ(r.returned, 1);
    EXPECT_NE(r.err.find("An empty built-in text cannot be replaced"), std::string::npos) << r.err;
    EXPECT_STREQ(DEH_LookupString(""), "");
}

// In "Text 4 6" the old text is P, A, newline, D and the new one is A, B, newline, C, D, E.
// Counting both bytes of each pair would shift the split between them. The v2.3 signature is
// accepted without a message.
TEST(PatchLoader, CarriageReturnLineFeedIsOneCharacter)
{
    fixture::EnsureZone();
    TempDir dir;
    // Old patches have DOS line ends: a pair counts once in a Text length.
    auto r = LoadPatchText(dir, "crlf.deh",
                           "Patch File for DeHackEd v2.3\r\n\r\nText 4 6\r\nPA\r\nDAB\r\nCDE\r\n\r\nText 3 3\r\nx\ryabc\r\n");
    EXPECT_EQ(r.err, "");
    EXPECT_STREQ(DEH_LookupString("PA\nD"), "AB\nCDE");
    EXPECT_STREQ(DEH_LookupString("x\ry"), "abc");  // a lone carriage return stays
}

// The first line is checked as a signature and, when it is not one, still parsed as patch text;
// otherwise the Text header here would be lost. An empty file gets the same message and also
// returns 1.
TEST(PatchLoader, MissingSignatureIsReportedAndParsedAnyway)
{
    fixture::EnsureZone();
    TempDir dir;
    auto r = LoadPatchText(dir, "nosig.deh", "Text 4 4\nSIGXSIGY\n");
    EXPECT_EQ(r.returned, 1);
    EXPECT_EQ(r.err, "This is not a valid dehacked patch file!\n");
    EXPECT_STREQ(DEH_LookupString("SIGX"), "SIGY");

    r = LoadPatchText(dir, "empty.deh", "");
    EXPECT_EQ(r.returned, 1);
    EXPECT_EQ(r.err, "This is not a valid dehacked patch file!\n");
}

TEST_F(PatchDispatch, MissingSignatureStartsTheSectionOnLineOne)
{
    TempDir dir;
    auto r = LoadPatchText(dir, "thing.deh", "Thing 1\nHit points = 100\n\nnot a header\n");
    EXPECT_EQ(r.err, "This is not a valid dehacked patch file!\n");
    EXPECT_EQ(seen, (std::vector<std::string>{"start:1:Thing 1", "2:Hit points = 100", "end:3"}));
}

TEST_F(PatchDispatch, HeadersCommentsAndEmptyLines)
{
    TempDir dir;
    auto r = LoadPatchText(dir, "d.deh",
                           kSignature + "# comment\n  THING 7 (lower case header)\n\tBits = 3\n# inside\n   \n"
                                        "Thingamajig 2\nignored\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(seen, (std::vector<std::string>{"start:3:THING 7 (lower case header)", "4:Bits = 3", "end:6"}));
}

TEST_F(PatchDispatch, BracketSectionRunsOnAfterEmptyLines)
{
    TempDir dir;
    auto r = LoadPatchText(dir, "c.deh",
                           kSignature + "[CODEPTR]\nFRAME 1 = A\n\n\nFRAME 2 = B\n\nThing 3\nx\n\nFRAME 4 = C\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(seen, (std::vector<std::string>{"start:2:[CODEPTR]", "3:FRAME 1 = A", "6:FRAME 2 = B",
                                              "start:8:Thing 3", "9:x", "end:10"}));
}

TEST_F(PatchDispatch, ExtendedStringsEscapesAndPermission)
{
    TempDir dir;
    auto r = LoadPatchText(dir, "s.deh",
                           kSignature + "[STRINGS]\nA = one\\ntwo\nB = first \\\n     second\nC = \\q\\\\\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(seen, (std::vector<std::string>{"start:2:[STRINGS]", "3:A = one\ntwo", "5:B = first second",
                                              "6:C = q\\"}));

    seen.clear();
    patch_extended_strings_allowed = 0;
    r = LoadPatchText(dir, "s2.deh", kSignature + "[STRINGS]\nA = x\n");
    // Without the permission the section is not even started, so its lines reach no handler.
    EXPECT_TRUE(seen.empty());
    // The flag is still 0 here; the marker in the comment line is what lets the section through.
    r = LoadPatchText(dir, "s3.deh", kSignature + "# *allow-extended-strings*\n[STRINGS]\nA = x\n");
    EXPECT_EQ(seen, (std::vector<std::string>{"start:3:[STRINGS]", "4:A = x"}));
}

TEST(PatchLoader, WarningsNameFileAndLine)
{
    fixture::EnsureZone();
    TempDir dir;
    std::string text = kSignature;
    for (int i = 2; i < 12; ++i)
        text += "# line " + std::to_string(i) + "\r\n";
    text += "Text 1\n";
    auto r = LoadPatchText(dir, "x.deh", text);
    std::string path = dir.File("x.deh");
    EXPECT_EQ(r.err, path + ":12: warning: Parse error on section start\n");
}

TEST(PatchLoader, LongLinesAndZeroBytes)
{
    fixture::EnsureZone();
    TempDir dir;
    std::string text = kSignature + "# " + std::string(10000, 'z') + "\n";
    // The explicit length is needed because a plain C string would end at the zero byte inside
    // "Text". It counts 15 characters and the literal's own terminator, so the patch also ends in
    // a zero byte. The loader has to skip the inner one to recognise the header.
    text += std::string("Te\0xt 2 2\nLZLY\n", 16);
    auto r = LoadPatchText(dir, "long.deh", text);
    EXPECT_EQ(r.err, "");
    EXPECT_STREQ(DEH_LookupString("LZ"), "LY");
}

// Lengths come from the file: impossible ones skip the section with a
// warning, and nothing is read past the end.
TEST(PatchLoader, BadTextHeadersAreSkipped)
{
    fixture::EnsureZone();
    // Most bodies leave five bytes after the header: "abcd" and a newline. Lengths 4 and 2 need
    // six and fail by one. Lengths 3 and -2 add up to 1, which would fit, so each length has to be
    // checked on its own. The two pairs of huge values would overflow a 32-bit and a 64-bit sum.
    // 0x10 is read as hexadecimal 16.
    struct Case
    {
        const char *body;
        const char *warning;  // empty: no warning
    } cases[] = {
        {"Text -1 5\nabcd\n", "Invalid text lengths -1 and 5: the patch holds 5 more bytes"},
        {"Text 3 -2\nabcd\n", "Invalid text lengths 3 and -2: the patch holds 5 more bytes"},
        {"Text 99999 1\nabcd\n", "Invalid text lengths 99999 and 1: the patch holds 5 more bytes"},
        {"Text 4 2\nabcd\n", "Invalid text lengths 4 and 2: the patch holds 5 more bytes"},
        {"Text 2147483647 2147483647\nab", "Invalid text lengths 2147483647 and 2147483647: the patch holds 2 more bytes"},
        {"Text 9223372036854775807 9223372036854775807\n",
         "Invalid text lengths 9223372036854775807 and 9223372036854775807: the patch holds 0 more bytes"},
        {"Text 0x10 1\n", "Invalid text lengths 16 and 1: the patch holds 0 more bytes"},
        {"Text 3\nabc\n", "Parse error on section start"},
        {"Text abc def\n", "Parse error on section start"},
        {"Text", "Parse error on section start"},
    };
    TempDir dir;
    for (const auto &c : cases)
    {
        // Compared after the load to show that a skipped header adds no replacement.
        int32_t before = deh_replacement_count;
        auto r = LoadPatchText(dir, "bad.deh", kSignature + c.body);
        EXPECT_EQ(r.returned, 1);
        EXPECT_EQ(r.err, dir.File("bad.deh") + ":2: warning: " + c.warning + "\n") << c.body;
        EXPECT_EQ(deh_replacement_count, before) << c.body;
    }
}

// The length check counts bytes, so 2 + 2 passes with exactly four left. Reading then uses up q,
// the line-end pair and b for three characters; the fourth lies past the end and is delivered as
// byte 255.
TEST(PatchLoader, CharactersPastTheEndAreByte255)
{
    fixture::EnsureZone();
    TempDir dir;
    // Four bytes remain for 2 + 2 characters, but the pair is one character.
    auto r = LoadPatchText(dir, "end.deh", kSignature + "Text 2 2\r\nq\r\nb");
    EXPECT_EQ(r.err, "");
    EXPECT_STREQ(DEH_LookupString("q\n"), "b\xff");
}

TEST(PatchLoader, IncludeNotextReadsButDoesNotApply)
{
    fixture::EnsureZone();
    TempDir dir;
    // The flag is global, so it is cleared again straight after the load, before any check.
    patch_include_notext = 1;
    auto r = LoadPatchText(dir, "n.deh", kSignature + "Text 4 4\nNOTXNOTY\n\nText 1 1\nAB\n");
    patch_include_notext = 0;
    EXPECT_EQ(r.err, "");
    EXPECT_STREQ(DEH_LookupString("NOTX"), "NOTX");
    EXPECT_STREQ(DEH_LookupString("A"), "A");  // the texts were read, not parsed as lines
}

// The cases fit a limit of the old length with its terminator, rounded up to a multiple of four,
// less one. Length 4 needs 5 bytes, rounded to 8, so 7 characters are allowed and 8 are not.
// Length 3 fills 4 bytes exactly and allows 3; length 0 also allows 3.
TEST(PatchLoader, ReplacementLengthLimit)
{
    fixture::EnsureZone();
    struct Case
    {
        int built_in;
        int replacement;
        bool allowed;
    } cases[] = {{4, 7, true}, {4, 8, false}, {3, 3, true}, {3, 4, false}, {7, 7, true}, {0, 3, true},
                 {0, 4, false}, {3, 5, false}};
    TempDir dir;
    int n = 0;
    for (const auto &c : cases)
    {
        // Each case uses its own letter, so a replacement made by an earlier case cannot satisfy a
        // later lookup.
        std::string from(c.built_in, 'a' + n);
        std::string to(c.replacement, 'A' + n);
        ++n;
        std::string patch = kSignature + "Text " + std::to_string(c.built_in) + " " +
                            std::to_string(c.replacement) + "\n" + from + to + "\n";
        if (c.allowed)
        {
            // The strict limit holds for this one load only and is lifted again before the checks.
            patch_long_texts_allowed = 0;
            auto r = LoadPatchText(dir, "limit.deh", patch);
            patch_long_texts_allowed = 1;
            if (c.built_in == 0)
            {
                // Within the limit, but the empty text is never replaced.
                EXPECT_NE(r.err.find("An empty built-in text cannot be replaced"), std::string::npos);
                EXPECT_STREQ(DEH_LookupString(""), "");
            }
            else
            {
                EXPECT_EQ(r.err, "");
                EXPECT_EQ(std::string(DEH_LookupString(from.c_str())), to);
            }
        }
        else
        {
            fixture::WriteTextFile(dir.File("limit.deh"), patch);
            std::string path = dir.File("limit.deh");
            // Going over the limit ends the program. The statement runs in a child process, so the
            // arguments and the flag changed in it stay unchanged here.
            EXPECT_EXIT(
                {
                    fixture::SetArgs({"prog", "-nogui"});
                    patch_long_texts_allowed = 0;
                    DEH_LoadFile(path.c_str());
                },
                testing::ExitedWithCode(255),
                ":2: Replacement string is longer than the maximum possible in karn.exe\nError parsing dehacked file");
        }
    }

    // The marker lifts the limit for the rest of the run.
    patch_long_texts_allowed = 0;
    // The text after m has ten characters and the header asks for nine, so the replacement is
    // "LONGER-ON"; the left-over E is ignored without a warning. Nine is well over the strict
    // limit of 3 for a one-character text.
    auto r = LoadPatchText(dir, "marker.deh", kSignature + "# *allow-long-strings*\nText 1 9\nmLONGER-ONE\n");
    EXPECT_EQ(patch_long_texts_allowed, 1);
    EXPECT_EQ(r.err, "");
    EXPECT_STREQ(DEH_LookupString("m"), "LONGER-ON");
}

TEST(PatchLoader, AutoloadFolder)
{
    fixture::EnsureZone();
    TempDir dir;
    // Written before a.bex although it must load after it, so the expected order comes from the
    // names and not from the order of creation. The upper-case ending has to be accepted too.
    fixture::WriteTextFile(dir.File("b.DEH"), kSignature + "Text 4 4\nAUT1AUTB\n");
    fixture::WriteTextFile(dir.File("a.bex"), kSignature + "Text 4 4\nAUT1AUTA\nText 4 4\nAUT2AUTC\n");
    // Its ending is not a patch's, so it must be passed over; if it were loaded, AUT2 would come
    // out as AUTX.
    fixture::WriteTextFile(dir.File("c.txt"), kSignature + "Text 4 4\nAUT2AUTX\n");
    testing::internal::CaptureStdout();
    DEH_LoadAutoloadPatches(dir.path().c_str());
    DEH_LoadAutoloadPatches(dir.File("none").c_str());  // no folder: nothing
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "  [autoload] loading " + dir.File("a.bex") +
                                                          "\n  [autoload] loading " + dir.File("b.DEH") + "\n");
    EXPECT_STREQ(DEH_LookupString("AUT1"), "AUTB");  // the later file wins
    EXPECT_STREQ(DEH_LookupString("AUT2"), "AUTC");
}

// The progress line is printed before the open is tried, so it appears for a missing file too. The
// failure returns 0, and the file does not enter the list of loaded files.
TEST(PatchLoader, MissingFile)
{
    fixture::EnsureZone();
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    int32_t count = patch_loaded_file_count;
    EXPECT_EQ(DEH_LoadFile("/nonexistent/none.deh"), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), " loading /nonexistent/none.deh\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "DEH_LoadFile: Unable to open /nonexistent/none.deh\n");
    EXPECT_EQ(patch_loaded_file_count, count);
}

// A folder or FIFO named as a patch file is treated as a missing one (the
// FIFO is never opened: that would wait for a writer).
TEST(PatchLoader, FolderOrFifoIsNoPatchFile)
{
    TempDir dir;
    ASSERT_EQ(mkfifo(dir.File("pipe.deh").c_str(), 0644), 0);
    for (const std::string &path : {dir.File("pipe.deh"), dir.path()})
    {
        auto r = fixture::RunInChild(
            [&] {
                fixture::EnsureZone();
                testing::internal::CaptureStdout();
                testing::internal::CaptureStderr();
                // Only the growth of the count is reported, so files loaded before this point do
                // not matter. The expected "0 0" means that nothing was loaded and nothing was
                // added to the list.
                int32_t count = patch_loaded_file_count;
                int loaded = DEH_LoadFile(path.c_str());
                testing::internal::GetCapturedStdout();
                std::string err = testing::internal::GetCapturedStderr();
                return std::to_string(loaded) + " " + std::to_string(patch_loaded_file_count - count) + " " + err;
            },
            10);
        EXPECT_EQ(r.text, "0 0 DEH_LoadFile: Unable to open " + path + "\n") << path;
    }
}

TEST(PatchLoader, EmbeddedPatchClearsThePermissions)
{
    fixture::EnsureZone();
    std::string patch = kSignature + "Text 3 3\nEMBEMX\n";
    testing::internal::CaptureStdout();
    // The patch is passed as an address and a length, so no file is involved; the name serves the
    // messages.
    EXPECT_EQ(DEH_LoadEmbedded(reinterpret_cast<const unsigned char *>(patch.data()), patch.size(), "test.deh"), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "  loading test.deh (embedded)\n");
    EXPECT_STREQ(DEH_LookupString("EMB"), "EMX");
    EXPECT_EQ(patch_long_texts_allowed, 0);
    EXPECT_EQ(patch_long_cheats_allowed, 0);
    EXPECT_EQ(patch_extended_strings_allowed, 0);
    // Put back by hand because the embedded load leaves all three at 0 and other tests rely on
    // them being 1.
    patch_long_texts_allowed = patch_long_cheats_allowed = patch_extended_strings_allowed = 1;

    // The flags are 1 again at this point, so the fatal error shows that the embedded load itself
    // brings the strict limit back.
    std::string bad = kSignature + "Text 1 9\nxLONGER-ONE\n";
    EXPECT_EXIT(
        {
            fixture::SetArgs({"prog", "-nogui"});
            DEH_LoadEmbedded(reinterpret_cast<const unsigned char *>(bad.data()), bad.size(), "bad.deh");
        },
        testing::ExitedWithCode(255), "bad.deh:2: Replacement string.*\nError parsing embedded dehacked patch bad.deh");
}

TEST(PatchLoader, NoCheatsOption)
{
    fixture::EnsureZone();
    // The option is given in capitals, so this also checks that its case does not matter.
    fixture::SetArgs({"prog", "-NOCHEATS"});
    DEH_Init();
    EXPECT_EQ(patch_cheats_enabled, 0);
    // The flag outlives the test, so it is set back for the ones that follow.
    patch_cheats_enabled = 1;
    fixture::SetArgs({"prog"});
}

// The split is at the first equals sign, so the value may contain more of them, and blanks and
// tabs around both halves are cut. A line with only the sign still succeeds with two empty
// strings; a line without one returns 0.
TEST(PatchLoader, SplitAssignment)
{
    fixture::EnsureZone();
    struct Case
    {
        const char *line;
        int result;
        const char *name;
        const char *value;
    } cases[] = {
        {"  Hit points   =    100  ", 1, "Hit points", "100"},
        {"Bits = A + B = C", 1, "Bits", "A + B = C"},
        {"=\t", 1, "", ""},
        {"no equals sign", 0, nullptr, nullptr},
    };
    for (const auto &c : cases)
    {
        char line[64];
        // The function takes a writable line, and a string literal must not be written to, so each
        // case is copied first.
        strcpy(line, c.line);
        char *name = nullptr;
        char *value = nullptr;
        ASSERT_EQ(DEH_SplitAssignment(line, &name, &value), c.result) << c.line;
        if (c.result)
        {
            EXPECT_STREQ(name, c.name);
            EXPECT_STREQ(value, c.value);
        }
    }
}

namespace {

// Has a field of each size that the mapping test needs. With pad the small fields add up to 4 + 2
// + 1 + 1 = 8 bytes, so eight follows them without a gap.
struct Model
{
    int32_t wide;
    int16_t half;
    int8_t byte;
    int8_t pad;
    int64_t eight;
    const char *text;
};

Model model;
// Each entry gives a field's name, its place in model, its size in bytes and whether it is a
// string. A null place marks a field that is known but unsupported, and a null name ends the list.
// "Eight" is there for a size that integers cannot be stored with.
const DehMapping model_mapping = {
    &model,
    {
        {"Wide", &model.wide, 4, 0},
        {"Half", &model.half, 2, 0},
        {"Byte", &model.byte, 1, 0},
        {"Eight", &model.eight, 8, 0},
        {"Name", &model.text, 8, 1},
        {"Codep frame", nullptr, 4, 0},
        {nullptr, nullptr, 0, 0},
    },
};

}  // namespace

TEST(PatchLoader, ApplyFieldMapping)
{
    fixture::EnsureZone();
    // Built by hand instead of by opening a patch. The messages only need a name and a line
    // number, and had_error starts at zero.
    DehContext context{};
    char name[] = "map.deh";
    context.name = name;
    context.line_number = 7;
    // Names match without regard to case, and messages repeat the caller's spelling: the table
    // says "Codep frame", the expected warning "Codep Frame". Values are cut to the low bytes of
    // the field, so 0x12345678 leaves 0x5678 in two bytes and 0x1ff leaves 0xff, which is -1 in a
    // signed byte.
    struct Case
    {
        const char *field;
        int value;
        int result;
        const char *err;
    } cases[] = {
        {"wide", 0x12345678, 1, ""},
        {"HALF", 0x12345678, 1, ""},
        {"Byte", 0x1ff, 1, ""},
        {"Missing", 1, 0, "map.deh:7: warning: Field named 'Missing' not found\n"},
        {"Codep Frame", 1, 0, "map.deh:7: warning: Field 'Codep Frame' is unsupported\n"},
        {"Name", 1, 0, "map.deh:7: Tried to set 'Name' as integer (BUG)\n"},
        {"Eight", 1, 0, "map.deh:7: Unknown field type for 'Eight' (BUG)\n"},
    };
    // Starts zeroed and is shared by all cases, so the checks after the loop see what every call
    // together has written.
    Model record{};
    for (const auto &c : cases)
    {
        testing::internal::CaptureStderr();
        EXPECT_EQ(DEH_ApplyFieldMapping(&context, &model_mapping, &record, c.field, c.value), c.result);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.err) << c.field;
    }
    EXPECT_EQ(record.wide, 0x12345678);
    EXPECT_EQ(record.half, 0x5678);  // truncated to the field
    EXPECT_EQ(record.byte, -1);
    // The refused 8-byte field must be left untouched.
    EXPECT_EQ(record.eight, 0);
    EXPECT_EQ(context.had_error, 1);
    EXPECT_EQ(model.wide, 0);  // the model only gives the offsets
}

// Patches of random bytes around Text headers must load without a crash or
// a read past the end (the sanitizer build watches the reads).
TEST(PatchLoader, GarbagePatchesLoad)
{
    fixture::EnsureZone();
    TempDir dir;
    // A fixed seed gives the same 300 patches on every run, so a failing round can be repeated.
    uint32_t seed = 12345;
    auto next = [&seed]() {
        seed = seed * 1103515245u + 12345u;
        // Drops the low 16 bits, which vary least in a generator of this kind, and keeps 15 bits.
        return (seed >> 16) & 0x7fff;
    };
    const char *pieces[] = {"Text ", "1", "9", " ", "-", "\n", "\r", "\r\n", "\\", "#", "[STRINGS]", "\0", "\xff",
                            "Thing", "=", "[CODEPTR]", "*allow-long-strings*"};
    // Odd rounds begin with the signature and even rounds do not, so both ways into the parser are
    // tried. This relies on patch_long_texts_allowed being 1: with it at 0, an over-long random
    // replacement would end the process.
    for (int round = 0; round < 300; ++round)
    {
        std::string text = round % 2 ? kSignature : "";
        int count = (int)(next() % 40);
        for (int i = 0; i < count; ++i)
        {
            const char *piece = pieces[next() % (sizeof(pieces) / sizeof(pieces[0]))];
            // As a C string the "\0" piece is empty and would add nothing, so it is turned into a
            // string of one zero byte.
            text += piece[0] == '\0' ? std::string(1, '\0') : std::string(piece);
        }
        auto r = LoadPatchText(dir, "g.deh", text);
        // Warnings are expected and not checked; a patch that could be opened returns 1 however
        // broken its contents are.
        ASSERT_EQ(r.returned, 1) << round;
    }
}

namespace {

void HashAb(Sha1Context *sha1)
{
    SHA1_Update(sha1, "ab", 2);
}

// Feeds different data from HashAb through a different call, so running the two in the wrong order
// would change the digest.
void HashSeven(Sha1Context *sha1)
{
    SHA1_UpdateInt32(sha1, 7);
}

DehSection hashed_first = {"First", nullptr, nullptr, nullptr, nullptr, HashAb};
// Has no hash handler, so the checksum has to step over a null entry in the middle of the list and
// still reach the last one.
DehSection unhashed = {"Middle", nullptr, nullptr, nullptr, nullptr, nullptr};
DehSection hashed_last = {"Last", nullptr, nullptr, nullptr, nullptr, HashSeven};
DehSection *hashed_sections[] = {&hashed_first, &unhashed, &hashed_last, nullptr};

std::string Hex(const Sha1Digest digest)
{
    std::string out;
    // Room for two hexadecimal digits and the terminator that snprintf writes.
    char two[3];
    for (int i = 0; i < 20; ++i)
    {
        snprintf(two, sizeof(two), "%02x", digest[i]);
        out += two;
    }
    return out;
}

}  // namespace

TEST(PatchLoader, ChecksumRunsTheHashHandlersInListOrder)
{
    Sha1Digest digest;
    DEH_Checksum(digest);  // the program's sections hash their tables
    EXPECT_NE(Hex(digest), "da39a3ee5e6b4b0d3255bfef95601890afd80709");

    DehSection **saved = deh_section_types;
    deh_section_types = hashed_sections;
    DEH_Checksum(digest);
    // Put back before the comparison, so that the program's own list is in force again whatever
    // the result.
    deh_section_types = saved;

    // Repeats by hand what the handlers should feed in: "ab", then 7, and nothing for the section
    // between them.
    Sha1Context expected_context;
    SHA1_Init(&expected_context);
    SHA1_Update(&expected_context, "ab", 2);
    SHA1_UpdateInt32(&expected_context, 7);
    Sha1Digest expected;
    SHA1_Final(expected, &expected_context);
    EXPECT_EQ(Hex(digest), Hex(expected));
}

TEST(PatchLoader, LumpPatches)
{
    // The zone, the archives and the replacements are set up from nothing in a separate process,
    // so none of it reaches the other tests.
    fixture::InFreshProcess([] {
        fixture::SetArgs({"prog"});
        Z_Init();
        TempDir dir;
        std::string path = fixture::WadBuilder(false)
                               .Add("DEHACKED", kSignature + "Text 4 4\nLUMPLMPX\n")
                               .Add("BADDEH", kSignature + "\nText 1 9\nxLONGER-ONE\n\nText 1 1\nyz\n")
                               .WriteTo(dir.File("p.wad"));
        ASSERT_NE(W_AddArchive(path.c_str()), nullptr);
        W_BuildHashTable();

        testing::internal::CaptureStdout();
        // The second argument tells whether parse errors are allowed; with 0 an error would end
        // the program.
        EXPECT_EQ(DEH_LoadLump(W_GetNumForName("DEHACKED"), 0), 1);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");  // nothing printed before it
        EXPECT_STREQ(DEH_LookupString("LUMP"), "LMPX");
        void *cached = lumpinfo[W_GetNumForName("DEHACKED")]->cache;
        ASSERT_NE(cached, nullptr);
        // The zone keeps a block's header directly in front of its data, so one step back from the
        // cached lump reaches its tag. PU_CACHE means that the zone may reclaim the memory, so the
        // loader no longer holds the lump.
        EXPECT_EQ((reinterpret_cast<ZoneBlock *>(cached) - 1)->tag, PU_CACHE);  // released

        // With errors allowed a failed parse stops there and the start-up goes on.
        patch_long_texts_allowed = 0;
        testing::internal::CaptureStderr();
        EXPECT_EQ(DEH_LoadLump(W_GetNumForName("BADDEH"), 1), 1);
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "BADDEH:3: Replacement string is longer than the maximum possible in karn.exe\n");
        // The second Text section in the lump would have turned y into z.
        EXPECT_STREQ(DEH_LookupString("y"), "y");  // the parse stopped at the error
        // Breaking off in the middle of a parse must also leave the zone's block list intact.
        Z_CheckHeap();
    });
}

// A patch lump is read as its own bytes, whatever they begin with: a small
// PNG followed by patch text is parsed as stored, never as the picture the
// PNG would convert to (which is shorter than the lump).
TEST(PatchLoader, LumpThatStartsAsAPngIsReadAsStored)
{
    fixture::InFreshProcess([] {
        fixture::SetArgs({"prog"});
        Z_Init();
        // Picture conversion has to be switched on, or the lump would be read as stored in any
        // case and the test would prove nothing.
        V_InitPictureLumps();
        TempDir dir;
        fixture::Bytes deh = fixture::Png(1, 1, 8, 0, {1});
        // The leading newline ends the line of binary bytes, so the Text header starts on a line
        // of its own.
        const std::string text = "\nText 4 4\nLUMPLMPX\n";
        deh.insert(deh.end(), text.begin(), text.end());
        std::string path = fixture::WadBuilder(false)
                               .Add("PLAYPAL", fixture::PlayPal(1))
                               .Add("DEHACKED", deh)
                               .WriteTo(dir.File("p.wad"));
        ASSERT_NE(W_AddArchive(path.c_str()), nullptr);
        W_BuildHashTable();
        // Captured only to keep the loader's messages out of the test output; they are not
        // checked.
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        EXPECT_EQ(DEH_LoadLump(W_GetNumForName("DEHACKED"), 1), 1);
        testing::internal::GetCapturedStdout();
        testing::internal::GetCapturedStderr();
        EXPECT_STREQ(DEH_LookupString("LUMP"), "LMPX");
        Z_CheckHeap();
    });
}

// The counterpart of the allowed error in LumpPatches: the second argument is 0, so the same kind
// of fault ends the program with a message naming the lump and its line. All the set-up stands
// inside the death test, since only the process that is to exit needs it. The archive holds a
// single lump, so it is addressed as number 0 without a name lookup.
TEST(PatchLoader, LumpParseErrorIsFatalUnlessAllowed)
{
    fixture::UseFreshProcesses();
    EXPECT_EXIT(
        {
            fixture::SetArgs({"prog", "-nogui"});
            Z_Init();
            TempDir dir;
            std::string path = fixture::WadBuilder(false)
                                   .Add("DEHACKED", kSignature + "Text 1 9\nxLONGER-ONE\n")
                                   .WriteTo(dir.File("e.wad"));
            W_AddArchive(path.c_str());
            patch_long_texts_allowed = 0;
            DEH_LoadLump(0, 0);
        },
        testing::ExitedWithCode(255), "DEHACKED:2: Replacement string.*\nError parsing dehacked lump");
}
