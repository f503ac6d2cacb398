// The lines the launcher writes into the response file, read back through
// the game programs' own response-file reader.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/arguments.h"
#include "launcher/launcher_game.h"
#include "launcher/response_file.h"
#include "launcher/start_game_window.h"
#include "support/args.h"

namespace {

// A response file in memory.
struct MemoryResponseFile
{
    // open_memstream keeps the addresses of text and size and updates them on flush and close, so
    // the object must stay where it was built while the stream is open.
    char *text = nullptr;
    size_t size = 0;
    ResponseFile file{};
    MemoryResponseFile() { file.stream = open_memstream(&text, &size); }
    ~MemoryResponseFile()
    {
        // Closing comes before the free: it flushes what is still buffered and may move the buffer
        // one last time.
        if (file.stream != nullptr)
            fclose(file.stream);
        free(text);
    }
    std::string Text()
    {
        // Until the flush, text and size can lag behind what was written. The result is a copy, so
        // writing can go on afterwards.
        fflush(file.stream);
        return std::string(text, size);
    }
};

// What the game's reader makes of a text.
std::vector<std::string> Read(const std::string &text)
{
    char *out[100] = {};
    int count = 0;
    // A refusal becomes a one-element list, so a comparison with the expected words fails with a
    // readable marker instead of looking like an empty file.
    if (M_SplitResponseText(text.data(), text.size(), out, 100, &count) != response_ok)
        return {"<refused>"};
    std::vector<std::string> args;
    for (int i = 0; i < count; ++i)
    {
        args.push_back(out[i]);
        free(out[i]);
    }
    return args;
}

}  // namespace

// Each word is compared with its exact line and then read back, so both the spelling and the round
// trip are held. In the table a space, tab or carriage return brings quotes, and a double quote
// inside a word without blanks stays bare. A word that starts with a double quote, mixes one with
// spaces or holds a newline has no line at all.
TEST(NetgameResponseFile, EachWordComesBackWholeThroughTheGamesReader)
{
    struct Case
    {
        const char *text;
        // Asks for quotes where the word could go without: -nomusic then gets them, but say"hi
        // stays bare with either value.
        int prefer_quotes;
        const char *line;  // null: no line carries it
    } cases[] = {
        {"-nomusic", 0, "-nomusic"},
        {"-nomusic", 1, "\"-nomusic\""},
        {"/home/a b/maps.wad", 0, "\"/home/a b/maps.wad\""},
        {"tab\there", 0, "\"tab\there\""},
        {"carriage\rreturn", 0, "\"carriage\rreturn\""},
        {"", 0, "\"\""},
        {"say\"hi", 0, "say\"hi"},
        {"say\"hi", 1, "say\"hi"},
        {"\"leading", 0, nullptr},
        {"a \"b\" c", 0, nullptr},
        {"two\nlines", 0, nullptr},
        {"caf\xc3\xa9 cr\xc3\xa8me", 0, "\"caf\xc3\xa9 cr\xc3\xa8me\""},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.text);
        char *line = NG_ResponseFileWord(c.text, c.prefer_quotes);
        if (c.line == nullptr)
        {
            EXPECT_EQ(line, nullptr);
            continue;
        }
        ASSERT_NE(line, nullptr);
        EXPECT_STREQ(line, c.line);
        // The newline ends the line as in the file. The one-element list also catches a word split
        // in two, such as /home/a b/maps.wad at its space.
        EXPECT_EQ(Read(std::string(line) + "\n"), std::vector<std::string>{c.text});
        free(line);
    }
}

// The first argument, the program's own name, is left out; the others follow in their order after
// what was already written, here "-server".
TEST(NetgameResponseFile, OwnArgumentsFollowOneALineAndComeBackAsGiven)
{
    const std::vector<std::string> own = {"-game", "karn", "-nomusic", "-savedir", "/home/me/save games", "",
                                          "x\"y"};
    std::vector<std::string> argv = {"merid-netgame"};
    argv.insert(argv.end(), own.begin(), own.end());
    fixture::SetArgs(argv);
    EXPECT_EQ(NG_UnpassableArgument(), nullptr);
    MemoryResponseFile f;
    NG_WriteOption(&f.file, "-server");
    NG_WriteOwnArguments(&f.file);
    EXPECT_EQ(f.Text(), "-server\n-game\nkarn\n-nomusic\n-savedir\n\"/home/me/save games\"\n\"\"\nx\"y\n");
    std::vector<std::string> want = {"-server"};
    want.insert(want.end(), own.begin(), own.end());
    EXPECT_EQ(Read(f.Text()), want);

    // One the reader cannot take whole is named before anything is written.
    fixture::SetArgs({"merid-netgame", "-nomusic", "a \"quoted\" word"});
    // Null stands for no such argument, as checked above, so the text is compared only once this
    // holds.
    ASSERT_NE(NG_UnpassableArgument(), nullptr);
    EXPECT_STREQ(NG_UnpassableArgument(), "a \"quoted\" word");
    // The argument list outlives the test, so the unpassable word is taken out again for the tests
    // that follow.
    fixture::SetArgs({"merid-netgame"});
}

namespace {

// The launcher settings as they are at start-up, with a game made current
// by hand (its data files given).
void ResetSettings(int32_t mission, std::vector<const IwadInfo *> installed)
{
    ng_current_mission = mission;
    // Runs one past NUM_IWADS so that the slot behind the last possible entry is cleared too.
    // Slots beyond the given rows become null, and nothing of the previous case stays.
    for (size_t i = 0; i <= NUM_IWADS; ++i)
        ng_iwad_list[i] = i < installed.size() ? installed[i] : nullptr;
    ng_iwad_index = -1;
    free(ng_iwad_file);
    ng_iwad_file = nullptr;
    // The skill counts from 0 here and from 1 in the file: 2 is written as "-skill 3". The warp
    // kind is only a starting value.
    ng_class = 0, ng_skill = 2, ng_warp_kind = 1, ng_episode = 1, ng_map = 1, ng_game_type = 0;
    ng_time_limit = 0, ng_no_monsters = 0, ng_fast_monsters = 0, ng_respawn_monsters = 0;
    ng_private_server = 0, ng_udp_port = 2342;
    for (int i = 0; i < NG_NUM_EXTRA; ++i)
    {
        // The cases fill these slots with strdup, so each is freed here and set to null, or the
        // next reset would free it again.
        free(ng_extra_wads[i]);
        free(ng_extra_params[i]);
        ng_extra_wads[i] = nullptr;
        ng_extra_params[i] = nullptr;
    }
}

const IwadInfo *Row(const char *name)
{
    for (const IwadInfo &row : iwads)
        if (strcmp(row.name, name) == 0)
            return &row;
    return nullptr;
}

}  // namespace

// The whole text is compared, so an extra line or a wrong order fails as well as a missing one.
TEST(NetgameServerOptions, EachSettingWritesItsLineInItsPlace)
{
    struct Case
    {
        const char *name;
        int32_t mission;
        std::vector<const char *> installed;
        void (*change)();
        const char *lines;
    } cases[] = {
        {"fresh start with the second edition", 0, {"karn2.wad"}, [] {},
         "-iwad karn2.wad\n-skill 3\n-warp 1\n-server\n-port 2342\n"},
        {"first edition: episode and map", 0, {"karn.wad"}, [] { ng_episode = 2, ng_map = 5; },
         "-iwad karn.wad\n-skill 3\n-warp 2 5\n-server\n-port 2342\n"},
        {"monsters off, fast, respawning", 0, {"karn2.wad"},
         [] { ng_no_monsters = 1, ng_fast_monsters = 1, ng_respawn_monsters = 1; },
         "-iwad karn2.wad\n-skill 3\n-nomonsters\n-fast\n-respawn\n-warp 1\n-server\n-port 2342\n"},
        {"not registered with the master server", 0, {"karn2.wad"}, [] { ng_private_server = 1; },
         "-iwad karn2.wad\n-skill 3\n-warp 1\n-server\n-port 2342\n-privateserver\n"},
        {"deathmatch", 0, {"karn2.wad"}, [] { ng_game_type = 1; },
         "-iwad karn2.wad\n-skill 3\n-warp 1\n-server\n-port 2342\n-deathmatch\n"},
        {"deathmatch 2.0", 0, {"karn2.wad"}, [] { ng_game_type = 2; },
         "-iwad karn2.wad\n-skill 3\n-warp 1\n-server\n-port 2342\n-altdeath\n"},
        {"deathmatch 3.0", 0, {"karn2.wad"}, [] { ng_game_type = 3; },
         "-iwad karn2.wad\n-skill 3\n-warp 1\n-server\n-port 2342\n-dm3\n"},
        {"a time limit, a port, the hardest skill", 0, {"karn2.wad"},
         [] { ng_time_limit = 20, ng_udp_port = 2400, ng_skill = 4; },
         "-iwad karn2.wad\n-skill 5\n-warp 1\n-server\n-port 2400\n-timer 20\n"},
        {"no time limit below 1", 0, {"karn2.wad"}, [] { ng_time_limit = -3; },
         "-iwad karn2.wad\n-skill 3\n-warp 1\n-server\n-port 2342\n"},
        {"extra data files in slots 3 and 7", 0, {"karn2.wad"},
         [] {
             // The case name counts slots from 1, so slot 3 is index 2.
             ng_extra_wads[2] = strdup("/maps/first one.wad");
             ng_extra_wads[6] = strdup("/maps/second.wad");
             ng_extra_wads[4] = strdup("");
         },
         "-iwad karn2.wad\n-skill 3\n-warp 1\n-server\n-port 2342\n-merge\n\"/maps/first one.wad\"\n"
         "\"/maps/second.wad\"\n"},
        {"extra parameters first, as typed", 0, {"karn2.wad"},
         [] {
             // Each slot becomes a line of its own ahead of -iwad, with the typed quotes kept as
             // they are.
             ng_extra_params[1] = strdup("-nomusic -nosfx");
             ng_extra_params[5] = strdup("-config \"my file.ini\"");
         },
         "-nomusic -nosfx\n-config \"my file.ini\"\n-iwad karn2.wad\n-skill 3\n-warp 1\n-server\n-port 2342\n"},
        // The game takes the files of its first "-merge" only: one typed
        // among the extra parameters joins the list of "Add WADs" (its files
        // first, as they were first in the file), the rest of its line stays.
        {"a typed -merge and the files of Add WADs: one list", 0, {"karn2.wad"},
         [] {
             // The two names after -merge are taken out, up to the next word that starts with a
             // dash, so "-nomusic -fast" remains. They go quoted into the list at the end, before
             // added.wad.
             ng_extra_params[0] = strdup("-nomusic -merge \"/maps/typed one.wad\" typed2.wad -fast");
             ng_extra_wads[1] = strdup("/maps/added.wad");
         },
         "-nomusic -fast\n-iwad karn2.wad\n-skill 3\n-warp 1\n-server\n-port 2342\n-merge\n"
         "\"/maps/typed one.wad\"\n\"typed2.wad\"\n\"/maps/added.wad\"\n"},
        {"a -merge whose files are on the next lines, in another case", 0, {"karn2.wad"},
         [] {
             // The option is matched in capitals too, and its files run on over the next slots:
             // a.wad, b.wad, then c.wad behind a second -merge. Nothing is left of the three
             // lines, so none is written.
             ng_extra_params[2] = strdup("-MERGE");
             ng_extra_params[3] = strdup("a.wad");
             ng_extra_params[4] = strdup("b.wad -merge c.wad");
         },
         "-iwad karn2.wad\n-skill 3\n-warp 1\n-server\n-port 2342\n-merge\n\"a.wad\"\n\"b.wad\"\n\"c.wad\"\n"},
        {"a lone typed -merge no longer hides the files of Add WADs", 0, {"karn2.wad"},
         [] {
             // The next slot starts with a dash, so this -merge has no files. It is dropped, and
             // the single -merge written later carries x.wad.
             ng_extra_params[0] = strdup("-merge");
             ng_extra_params[1] = strdup("-nosfx");
             ng_extra_wads[0] = strdup("x.wad");
         },
         "-nosfx\n-iwad karn2.wad\n-skill 3\n-warp 1\n-server\n-port 2342\n-merge\n\"x.wad\"\n"},
        {"a line the reader refuses stays as typed", 0, {"karn2.wad"},
         [] { ng_extra_params[0] = strdup("-merge \"open.wad"); },
         "-merge \"open.wad\n-iwad karn2.wad\n-skill 3\n-warp 1\n-server\n-port 2342\n"},
        {"third game: the class", 7, {"sarvo.wad"}, [] { ng_class = 2; },
         "-iwad sarvo.wad\n-skill 3\n-class 2\n-warp 1\n-server\n-port 2342\n"},
        {"no data installed: the standard file", 6, {}, [] {},
         "-iwad velmora.wad\n-skill 3\n-warp 1 1\n-server\n-port 2342\n"},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<const IwadInfo *> installed;
        for (const char *name : c.installed)
            installed.push_back(Row(name));
        // Must come before the window is built, because the window chooses from this list.
        ResetSettings(c.mission, installed);
        // Building the window chooses the data file and the warp kind.
        NG_StartGameWindow();
        c.change();
        MemoryResponseFile f;
        NG_WriteServerOptions(&f.file);
        EXPECT_EQ(f.Text(), c.lines);
        TXT_CloseWindow(TXT_TopWindow());
    }
    // Frees what the last case allocated and leaves no data files listed for later tests.
    ResetSettings(0, {});
}
