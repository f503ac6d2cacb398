/*
 * Packs sample records and game commands into packets and reads them back, checking the values,
 * the byte widths and the read position. The sample builders supply each case in a table, where a
 * writer, a layout string and a reader describe one packet independently of each other. The main
 * test writes the packet, works out its field boundaries from the layout, reads it whole, then
 * repeats the read on each shorter copy. The remaining tests cover tic number expansion,
 * low-resolution turning, command differences, refused player counts and a second command layout.
 * That layout is state shared across the process, so the test that changes it must put it back.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "karn/play/tic_command.h"
#include "net/packet.h"
#include "net/packet_structs.h"
#include "support/fresh_process.h"

// The network reads and writes the first game's command by byte offset.
static_assert(sizeof(TicCommand) == kTicCommandBytes);
// Moving one of these fields would change what goes over the network without breaking other code
// that uses the fields by name, so the build stops here instead.
static_assert(offsetof(TicCommand, angle_turn) == 2 && offsetof(TicCommand, chat_char) == 4);
static_assert(offsetof(TicCommand, buttons) == 5 && offsetof(TicCommand, consistency) == 6);
static_assert(offsetof(TicCommand, buttons2) == 7 && offsetof(TicCommand, inventory) == 8);
static_assert(offsetof(TicCommand, look_fly) == 12 && offsetof(TicCommand, artifact) == 13);

namespace {

class PacketStructsTest : public testing::Test
{
  protected:
    // gtest calls this ahead of each test body, so no test depends on an earlier one having run.
    void SetUp() override
    {
        fixture::EnsureZone();
    }
};

// Starts from a zeroed command, so fields without a parameter, such as look, are 0. SameCommand
// compares raw bytes and relies on that.
TicCommand Command(int8_t forward, int8_t side, int16_t turn, uint8_t chat, uint8_t buttons, uint8_t consistency,
                   uint8_t buttons2, int32_t inventory, uint8_t look_fly, uint8_t artifact)
{
    TicCommand c = {};
    c.forward_move = forward;
    c.side_move = side;
    c.angle_turn = turn;
    c.chat_char = chat;
    c.buttons = buttons;
    c.consistency = consistency;
    c.buttons2 = buttons2;
    c.inventory = inventory;
    c.look_fly = look_fly;
    c.artifact = artifact;
    return c;
}

const uint8_t *Bytes(const TicCommand &c)
{
    return reinterpret_cast<const uint8_t *>(&c);
}

// The order matters: the flags say what `now` carries relative to `last`, and the result has to be
// applied to that same `last` to give `now` back.
TicDiff DiffOf(const TicCommand &last, const TicCommand &now)
{
    TicDiff d;
    NET_TicDiffMake(Bytes(last), Bytes(now), &d);
    return d;
}

// The output starts uninitialised, so the apply step has to write each byte itself. A field it
// skipped would keep stack contents and could show up in SameCommand.
TicCommand Applied(const TicCommand &base, const TicDiff &d)
{
    TicCommand out;
    NET_TicDiffApply(Bytes(base), &d, reinterpret_cast<uint8_t *>(&out));
    return out;
}

// Compares the whole struct, so fields that are not sent, such as look, count as well.
bool SameCommand(const TicCommand &a, const TicCommand &b)
{
    return memcmp(&a, &b, sizeof(a)) == 0;
}

// The three players here decide the length of the packet: one class byte is written per player,
// matching the final "111" of the settings layout in Cases. Changing num_players means changing
// that string too. The values of -1 check that single bytes come back signed.
GameSettings Settings()
{
    GameSettings s = {};
    s.ticdup = 2;
    s.extratics = 3;
    s.deathmatch = 1;
    s.episode = 4;
    s.nomonsters = 1;
    s.fast_monsters = 0;
    s.respawn_monsters = 1;
    s.map = 9;
    s.skill = -1;
    s.gameversion = 7;
    s.lowres_turn = 1;
    s.new_sync = 1;
    s.timelimit = 0x01020304;
    s.loadgame = -1;
    s.random = 1;
    s.num_players = 3;
    s.consoleplayer = 2;
    s.player_classes[0] = 1;
    s.player_classes[1] = 2;
    s.player_classes[2] = 0;
    return s;
}

// The two digests hold different bytes, 0 to 19 and 200 to 219, so a reader that swapped them
// would fail the comparison.
ConnectData Connect()
{
    ConnectData d = {};
    d.gamemode = 2;
    d.gamemission = 0;
    d.lowres_turn = 1;
    d.drone = 0;
    d.max_players = 4;
    d.is_libram = 1;
    for (int i = 0; i < 20; ++i)
    {
        d.wad_sha1sum[i] = uint8_t(i);
        d.deh_sha1sum[i] = uint8_t(200 + i);
    }
    d.player_class = 2;
    return d;
}

// Two players mean two names and two addresses, which is the "ssss" in the wait data layout.
// Another player here would need another "ss" there.
WaitData Wait()
{
    WaitData w = {};
    w.num_players = 2;
    w.num_drones = 1;
    w.ready_players = 1;
    w.max_players = 4;
    w.is_controller = 1;
    w.consoleplayer = -1;
    strcpy(w.player_names[0], "alpha");
    strcpy(w.player_names[1], "beta");
    strcpy(w.player_addrs[0], "local client");
    strcpy(w.player_addrs[1], "127.0.0.1:2400");
    w.wad_sha1sum[3] = 9;
    w.deh_sha1sum[19] = 7;
    w.is_libram = 1;
    return w;
}

// The version comes from the program's constant, while the query reader expects a literal string,
// so a change to the constant shows up as a failure there.
QueryData Query()
{
    QueryData q = {};
    strcpy(q.version, net_long_version);
    q.server_state = 1;
    q.num_players = 3;
    q.max_players = 8;
    q.gamemode = 2;
    q.gamemission = 0;
    strcpy(q.description, "Unnamed server");
    q.protocol = net_protocol_karn_0;
    return q;
}

// From a zeroed command to kCmdA all eight flags are set, 0xff. From kCmdA to kCmdB side, turn and
// buttons change, giving 0x02 + 0x04 + 0x08 = 0x0e; chat, inventory and artifact drop to 0, which
// sets no flag. The pair thus covers the longest difference and a partial one.
const TicCommand kCmdA = Command(25, -10, -300, 'h', 0x81, 7, 3, 0x1234, 0x12, 5);
const TicCommand kCmdB = Command(25, 0, 640, 0, 2, 7, 3, 0, 0x12, 0);

// Field widths of a packet's bytes, in order: 1, 2, 4; s a string; d a
// 20-byte digest. A truncated packet's read must stop at the start of the
// field it cuts, or at the end when that field is a string.
struct Case
{
    const char *name;
    // One character stands for one field, and together they must cover the written packet exactly.
    // The cut test takes its expected read positions from here, so "11" and "2" are not
    // interchangeable although both span two bytes.
    std::string layout;
    std::function<void(NetPacket *)> write;
    // Reads the whole packet; with `full` set it also checks every field.
    std::function<bool(NetPacket *, bool full)> read;
    // The first field whose loss still reads (a missing protocol list is the
    // unknown protocol, not a failure); -1 when none.
    int tolerant_from = -1;
};

// The result tells whether the bytes were there, not whether the value was right. A wrong type is
// reported as a test failure of its own and leaves the result true, so it can't pass for a cut
// packet.
bool ReadType(NetPacket *p, uint32_t expected, bool full)
{
    uint32_t type;
    if (!NET_ReadInt16(p, &type))
        return false;
    if (full)
    {
        EXPECT_EQ(type, expected);
    }
    return true;
}

// A width other than 1 or 2 reads four bytes.
bool ReadU(NetPacket *p, int width, uint32_t expected, bool full)
{
    uint32_t v;
    const bool ok = width == 1 ? NET_ReadInt8(p, &v) : width == 2 ? NET_ReadInt16(p, &v) : NET_ReadInt32(p, &v);
    if (ok && full)
    {
        EXPECT_EQ(v, expected);
    }
    return ok;
}

// A null result means the string had no end within the packet, which is how a cut string is
// noticed.
bool ReadText(NetPacket *p, const char *expected, bool full)
{
    const char *text = NET_ReadString(p);
    if (text != nullptr && full)
    {
        EXPECT_STREQ(text, expected);
    }
    return text != nullptr;
}

// Builds the layout piece for one difference from its flags. Flags 0x0e give "1" + "1" + "2" +
// "1", five bytes; flags 0xff give 13 bytes. The widths hold for full-resolution turning, where
// the turn takes two bytes.
std::string Diff(const TicDiff &d)
{
    // flags, then each sent field's width
    std::string s = "1";
    if (d.diff & 0x01) s += "1";
    if (d.diff & 0x02) s += "1";
    if (d.diff & 0x04) s += "2";
    if (d.diff & 0x08) s += "1";
    if (d.diff & 0x10) s += "1";
    if (d.diff & 0x20) s += "1";
    // Look-and-fly and artifact share one flag, so a change to either sends both bytes.
    if (d.diff & 0x40) s += "11";
    // One flag covers buttons2 in one byte and inventory in two. Inventory is 32 bits wide in the
    // command, so the samples keep it within 16 bits, such as 0x1234.
    if (d.diff & 0x80) s += "12";
    return s;
}

bool ReadDiff(NetPacket *p, const TicDiff &expected, bool full)
{
    TicDiff d;
    // The last argument 0 asks for full-resolution turning and has to match the value given when
    // the difference was written, or the turn would be read with the wrong width.
    if (!NET_GetTicDiff(p, &d, 0))
        return false;
    if (full)
    {
        EXPECT_EQ(d.diff, expected.diff);
        // Applied to the same base, the sent and the received difference agree.
        EXPECT_TRUE(SameCommand(Applied(kCmdB, d), Applied(kCmdB, expected)));
    }
    return true;
}

// Slots 0 and 2 play and slot 1 is a gap, so a reader that took the differences as consecutive
// slots would fail. The second difference builds on kCmdA and has to be checked against that base.
FullTic Tic()
{
    FullTic t = {};
    t.latency = -40;
    t.playeringame[0] = 1;
    t.playeringame[2] = 1;
    t.cmds[0] = DiffOf(TicCommand{}, kCmdA);
    t.cmds[2] = DiffOf(kCmdA, kCmdB);
    return t;
}

std::vector<Case> Cases()
{
    // The lambdas below capture these by value because they are returned in the vector and run
    // after this function's locals are gone.
    const TicDiff d1 = DiffOf(TicCommand{}, kCmdA);
    const TicDiff d2 = DiffOf(kCmdA, kCmdB);
    // Twelve single bytes, the four-byte time limit, four more single bytes and three player
    // classes: 12 + 4 + 4 + 3 = 23 bytes.
    const std::string settings = "111111111111" "4" "1111" "111";
    const std::string connect = "111111dd1";
    // A count byte and one protocol name. If the program wrote a longer list, an "s" per extra
    // name would be needed here.
    const std::string protocol_list = "1s";
    // Most writers use the program's named constants while the readers expect plain numbers. The
    // numbers therefore pin what goes over the wire: renumbering a packet type would still
    // round-trip, but fails here.
    std::vector<Case> cases = {
        {"syn", "24s" + protocol_list + connect + "s",
         [](NetPacket *p) {
             NET_WriteInt16(p, net_packet_syn);
             NET_WriteInt32(p, net_syn_magic);
             NET_WriteString(p, net_short_version);
             NET_WriteProtocolList(p);
             const ConnectData d = Connect();
             NET_PutConnectData(p, &d);
             NET_WriteString(p, "player one");
         },
         [](NetPacket *p, bool full) {
             ConnectData d;
             if (!(ReadType(p, 0, full) && ReadU(p, 4, 0x56abe18c, full) && ReadText(p, "Merid 9.1", full)))
                 return false;
             // A cut list comes back as the unknown protocol and not as an error, so the reader
             // has to turn that value into a failure itself.
             const int32_t protocol = NET_ReadProtocolList(p);
             if (protocol == net_protocol_unknown)
                 return false;
             if (!NET_GetConnectData(p, &d) || !ReadText(p, "player one", full))
                 return false;
             if (full)
             {
                 const ConnectData e = Connect();
                 EXPECT_EQ(memcmp(&d, &e, sizeof(d)), 0);
             }
             return true;
         }},
        {"syn reply", "21ss",
         [](NetPacket *p) {
             NET_WriteInt16(p, net_packet_syn | net_packet_reliable);
             NET_WriteInt8(p, 0);
             NET_WriteString(p, net_short_version);
             NET_WriteProtocol(p, net_protocol_karn_0);
         },
         [](NetPacket *p, bool full) {
             if (!(ReadType(p, 0x8000, full) && ReadU(p, 1, 0, full) && ReadText(p, "Merid 9.1", full)))
                 return false;
             // A cut protocol name must not yield this protocol; the comparison alone makes the
             // truncated read fail.
             return NET_ReadProtocol(p) == net_protocol_karn_0;
         }},
        {"rejection", "2s",
         [](NetPacket *p) {
             NET_WriteInt16(p, net_packet_rejected);
             NET_WriteString(p, "Server is full!");
         },
         [](NetPacket *p, bool full) { return ReadType(p, 2, full) && ReadText(p, "Server is full!", full); }},
        {"wait data", "2111111" "ssss" "dd1",
         [](NetPacket *p) {
             NET_WriteInt16(p, net_packet_waiting_data);
             const WaitData w = Wait();
             NET_PutWaitData(p, &w);
         },
         [](NetPacket *p, bool full) {
             WaitData w;
             if (!ReadType(p, 4, full) || !NET_GetWaitData(p, &w))
                 return false;
             // Strings travel for the two players alone, so the fields are checked one by one;
             // comparing whole records would also take in slots that nothing in the packet
             // describes.
             if (full)
             {
                 const WaitData e = Wait();
                 EXPECT_EQ(w.num_players, 2);
                 EXPECT_EQ(w.num_drones, 1);
                 EXPECT_EQ(w.ready_players, 1);
                 EXPECT_EQ(w.max_players, 4);
                 EXPECT_EQ(w.is_controller, 1);
                 EXPECT_EQ(w.consoleplayer, -1);
                 EXPECT_STREQ(w.player_names[1], "beta");
                 EXPECT_STREQ(w.player_addrs[1], "127.0.0.1:2400");
                 EXPECT_EQ(memcmp(w.wad_sha1sum, e.wad_sha1sum, 20), 0);
                 EXPECT_EQ(memcmp(w.deh_sha1sum, e.deh_sha1sum, 20), 0);
                 EXPECT_EQ(w.is_libram, 1);
             }
             return true;
         }},
        {"game start", "21" + settings,
         [](NetPacket *p) {
             NET_WriteInt16(p, net_packet_game_start | net_packet_reliable);
             NET_WriteInt8(p, 41);
             const GameSettings s = Settings();
             NET_PutGameSettings(p, &s);
         },
         [](NetPacket *p, bool full) {
             // Zeroed like the record from Settings, so the memcmp below finds equal bytes even
             // where the reader writes nothing.
             GameSettings s = {};
             if (!(ReadType(p, 0x8005, full) && ReadU(p, 1, 41, full) && NET_GetGameSettings(p, &s)))
                 return false;
             if (full)
             {
                 const GameSettings e = Settings();
                 EXPECT_EQ(memcmp(&s, &e, sizeof(s)), 0);
             }
             return true;
         }},
        {"game data to server", "2111" "2" + Diff(d1) + "2" + Diff(d2),
         [d1, d2](NetPacket *p) {
             NET_WriteInt16(p, net_packet_game_data);
             NET_WriteInt8(p, 200);
             NET_WriteInt8(p, 198);
             // Agrees with the two pairs of latency and difference that follow.
             NET_WriteInt8(p, 2);
             // The conversion gives 0xfffffff1, of which the low 16 bits, 0xfff1, are written. The
             // signed 16-bit read turns them back into -15.
             NET_WriteInt16(p, uint32_t(-15));
             NET_PutTicDiff(p, &d1, 0);
             NET_WriteInt16(p, 300);
             NET_PutTicDiff(p, &d2, 0);
         },
         [d1, d2](NetPacket *p, bool full) {
             int32_t latency;
             if (!(ReadType(p, 6, full) && ReadU(p, 1, 200, full) && ReadU(p, 1, 198, full) && ReadU(p, 1, 2, full)))
                 return false;
             if (!NET_ReadSInt16(p, &latency) || !ReadDiff(p, d1, full))
                 return false;
             if (full)
             {
                 EXPECT_EQ(latency, -15);
             }
             // Reuses `latency`, so the first value has to be checked before this read overwrites
             // it.
             if (!NET_ReadSInt16(p, &latency) || !ReadDiff(p, d2, full))
                 return false;
             if (full)
             {
                 EXPECT_EQ(latency, 300);
             }
             return true;
         }},
        {"game data to client", "211" "21" + Diff(d1) + Diff(d2),
         [](NetPacket *p) {
             NET_WriteInt16(p, net_packet_game_data);
             NET_WriteInt8(p, 17);
             NET_WriteInt8(p, 1);
             const FullTic t = Tic();
             NET_PutFullTic(p, &t, 0);
         },
         [](NetPacket *p, bool full) {
             FullTic t;
             if (!(ReadType(p, 6, full) && ReadU(p, 1, 17, full) && ReadU(p, 1, 1, full) && NET_GetFullTic(p, &t, 0)))
                 return false;
             if (full)
             {
                 const FullTic e = Tic();
                 EXPECT_EQ(t.latency, -40);
                 // Goes over the absent slots too. `t` starts uninitialised, so their flags are 0
                 // here only if the reader cleared them.
                 for (int i = 0; i < 8; ++i)
                 {
                     EXPECT_EQ(t.playeringame[i], e.playeringame[i]) << i;
                     EXPECT_EQ(t.cmds[i].diff, e.cmds[i].diff) << i;
                 }
                 // Each difference is applied to the base it was made from: a zeroed command for
                 // slot 0, kCmdA for slot 2.
                 EXPECT_TRUE(SameCommand(Applied(TicCommand{}, t.cmds[0]), Applied(TicCommand{}, e.cmds[0])));
                 EXPECT_TRUE(SameCommand(Applied(kCmdA, t.cmds[2]), Applied(kCmdA, e.cmds[2])));
             }
             return true;
         }},
        {"game data acknowledgement", "21",
         [](NetPacket *p) {
             NET_WriteInt16(p, net_packet_game_data_ack);
             NET_WriteInt8(p, 99);
         },
         [](NetPacket *p, bool full) { return ReadType(p, 7, full) && ReadU(p, 1, 99, full); }},
        {"reliable acknowledgement", "21",
         [](NetPacket *p) {
             NET_WriteInt16(p, net_packet_reliable_ack);
             NET_WriteInt8(p, 0);
         },
         [](NetPacket *p, bool full) { return ReadType(p, 10, full) && ReadU(p, 1, 0, full); }},
        {"resend request", "241",
         [](NetPacket *p) {
             NET_WriteInt16(p, net_packet_game_data_resend);
             // 70000 does not fit in 16 bits, so a reader or writer that narrowed this field would
             // be caught.
             NET_WriteInt32(p, 70000);
             NET_WriteInt8(p, 12);
         },
         [](NetPacket *p, bool full) { return ReadType(p, 11, full) && ReadU(p, 4, 70000, full) && ReadU(p, 1, 12, full); }},
        {"console message", "21s",
         [](NetPacket *p) {
             NET_WriteInt16(p, net_packet_console_message | net_packet_reliable);
             NET_WriteInt8(p, 255);
             NET_WriteString(p, "Player left");
         },
         [](NetPacket *p, bool full) {
             return ReadType(p, 0x800c, full) && ReadU(p, 1, 255, full) && ReadText(p, "Player left", full);
         }},
        {"query response", "2s11111s" + protocol_list,
         [](NetPacket *p) {
             NET_WriteInt16(p, net_packet_query_response);
             const QueryData q = Query();
             NET_PutQueryData(p, &q);
         },
         [](NetPacket *p, bool full) {
             QueryData q;
             // Losing the protocol list still counts as a successful read. Its count and name are
             // fields 8 and 9 of the layout, counting from 0, hence the 8 that closes this case.
             if (!ReadType(p, 14, full) || !NET_GetQueryData(p, &q))
                 return false;
             if (full)
             {
                 EXPECT_STREQ(q.version, "Meridian Karn 9.1");
                 EXPECT_EQ(q.server_state, 1);
                 EXPECT_EQ(q.num_players, 3);
                 EXPECT_EQ(q.max_players, 8);
                 EXPECT_EQ(q.gamemode, 2);
                 EXPECT_EQ(q.gamemission, 0);
                 EXPECT_STREQ(q.description, "Unnamed server");
                 EXPECT_EQ(q.protocol, 0);
             }
             return true;
         },
         8},
        {"launch to client", "211",
         [](NetPacket *p) {
             NET_WriteInt16(p, net_packet_launch | net_packet_reliable);
             NET_WriteInt8(p, 3);
             NET_WriteInt8(p, 4);
         },
         [](NetPacket *p, bool full) { return ReadType(p, 0x800f, full) && ReadU(p, 1, 3, full) && ReadU(p, 1, 4, full); }},
        {"master registration result", "22",
         [](NetPacket *p) {
             NET_WriteInt16(p, net_master_add_response);
             NET_WriteInt16(p, 1);
         },
         [](NetPacket *p, bool full) { return ReadType(p, 1, full) && ReadU(p, 2, 1, full); }},
        {"master hole punch", "2s",
         [](NetPacket *p) {
             // Master server packets are numbered apart from game packets: this one reads as type
             // 10, as the reliable acknowledgement does.
             NET_WriteInt16(p, net_master_hole_punch);
             NET_WriteString(p, "192.0.2.5:2400");
         },
         [](NetPacket *p, bool full) { return ReadType(p, 10, full) && ReadText(p, "192.0.2.5:2400", full); }},
    };
    // The packets without a body, and the reliable ones whose body is empty.
    for (uint32_t type : {3u, 8u, 9u, 13u, 16u})
        cases.push_back({"empty", "2", [type](NetPacket *p) { NET_WriteInt16(p, type); },
                         [type](NetPacket *p, bool full) { return ReadType(p, type, full); }});
    // The same type as the launch to a client but one byte shorter, so the type alone does not fix
    // the length of the body.
    cases.push_back({"launch to server", "21",
                     [](NetPacket *p) {
                         NET_WriteInt16(p, net_packet_launch | net_packet_reliable);
                         NET_WriteInt8(p, 6);
                     },
                     [](NetPacket *p, bool full) { return ReadType(p, 0x800f, full) && ReadU(p, 1, 6, full); }});
    return cases;
}

// Where each field of the layout begins and ends in the written bytes.
std::vector<std::pair<uint32_t, uint32_t>> Fields(const std::string &layout, const NetPacket *p, bool *strings)
{
    // Turns the layout into half-open byte ranges. For the rejection, "2s" with the text "Server
    // is full!" gives 0 to 2 and 2 to 18, as the 15 characters are followed by a zero byte.
    // `strings` needs room for one entry per layout character.
    std::vector<std::pair<uint32_t, uint32_t>> fields;
    uint32_t at = 0;
    for (char kind : layout)
    {
        uint32_t end = at;
        if (kind == 's')
        {
            while (end < uint32_t(p->len) && p->data[end] != 0)
                ++end;
            // Steps over the terminating zero. Where none is found the range ends past the packet,
            // and since later ends only grow, the caller's check against the packet length fails.
            ++end;
        }
        else
        {
            end += kind == 'd' ? 20 : uint32_t(kind - '0');
        }
        // Has to come before the field is added, while the size is still the index of the new
        // field.
        strings[fields.size()] = kind == 's';
        fields.emplace_back(at, end);
        at = end;
    }
    return fields;
}

}  // namespace

// Every packet written and read back field by field; every truncated copy
// fails its read with the position at the start of the field it cuts (at
// the end when it cuts a string).
TEST_F(PacketStructsTest, EveryPacketReadsBackAndFailsWhenCut)
{
    for (const Case &c : Cases())
    {
        // 16 is just the starting size: the game start packet takes 2 + 1 + 23 = 26 bytes, so the
        // writers also exercise growing a packet.
        NetPacket *p = NET_NewPacket(16);
        c.write(p);
        bool strings[64] = {};
        const auto fields = Fields(c.layout, p, strings);
        // Also guards the search below: with the last field ending at the packet length, a shorter
        // cut is sure to fall before some field's end.
        ASSERT_EQ(fields.back().second, uint32_t(p->len)) << c.name << ": the layout covers the packet";
        EXPECT_TRUE(c.read(p, true)) << c.name;
        // A full read must use up the packet, or the reader and the layout disagree about its
        // length.
        EXPECT_EQ(p->pos, uint32_t(p->len)) << c.name;
        for (int32_t cut = 0; cut < p->len; ++cut)
        {
            NetPacket *q = NET_NewPacket(16);
            for (int32_t i = 0; i < cut; ++i)
                NET_WriteInt8(q, p->data[i]);
            size_t field = 0;
            // Finds the first field that is not wholly present. For the rejection, cut 1 falls in
            // field 0; cut 2 leaves the type whole and so falls in field 1, the string.
            while (fields[field].second <= uint32_t(cut))
                ++field;
            const bool tolerated = c.tolerant_from >= 0 && int(field) >= c.tolerant_from;
            EXPECT_EQ(c.read(q, false), tolerated) << c.name << " cut at " << cut;
            if (!tolerated)
            {
                // A failed number or digest leaves the position at the field's start, while a
                // string read runs on to the end of the data looking for its zero byte. With the
                // rejection, cut 1 gives position 0 and cut 10 gives position 10. Tolerated cuts
                // have no position to check.
                EXPECT_EQ(q->pos, strings[field] ? uint32_t(cut) : fields[field].first) << c.name << " cut at " << cut;
            }
            NET_FreePacket(q);
        }
        NET_FreePacket(p);
    }
}

TEST_F(PacketStructsTest, TicNumbersExpandNearTheBase)
{
    const struct
    {
        // One byte is sent for a tic number, and the full number is the one nearest the base with
        // that low byte. Base 250 with byte 3 gives 256 + 3 = 259, nine ahead, not 3. Base 300
        // with byte 100 gives 356, 56 away, where 100 would be 200 away.
        uint32_t base, b, full;
    } cases[] = {{250, 3, 259}, {259, 250, 250}, {300, 100, 356}, {1000, 232, 1000}, {512, 0, 512}};
    for (const auto &c : cases)
        EXPECT_EQ(NET_ExpandTicNum(c.base, c.b), c.full) << c.base << " " << c.b;
}

// Low-resolution turning sends the turn divided by 256, truncated toward zero.
TEST_F(PacketStructsTest, LowResolutionTurning)
{
    const struct
    {
        int16_t turn;
        uint8_t wire;
        // -300 / 256 truncates to -1, sent as 0xff and read back as -256; a shift to the right
        // would round down to -2 instead. A turn of 255 becomes 0.
        int16_t back;
    } cases[] = {{-300, 0xff, -256}, {300, 1, 256}, {255, 0, 0}, {-32768, 0x80, -32768}, {1024, 4, 1024}};
    for (const auto &c : cases)
    {
        TicCommand cmd = {};
        cmd.angle_turn = c.turn;
        const TicDiff d = DiffOf(TicCommand{}, cmd);
        NetPacket *p = NET_NewPacket(10);
        NET_PutTicDiff(p, &d, 1);
        // One flag byte and one turn byte. This holds for the turn of 255 as well: the flag
        // follows the full turn, so the byte is sent even though it is 0.
        ASSERT_EQ(p->len, 2);
        EXPECT_EQ(p->data[1], c.wire) << c.turn;
        TicDiff back;
        ASSERT_TRUE(NET_GetTicDiff(p, &back, 1));
        EXPECT_EQ(Applied(TicCommand{}, back).angle_turn, c.back) << c.turn;
        NET_FreePacket(p);
    }
}

// Which fields a difference carries, and what the receiver keeps or clears.
TEST_F(PacketStructsTest, DifferencesCarryWhatChanged)
{
    // Chat, artifact and inventory are non-zero here so the cases can show that these are not
    // compared with the last command. They are sent when non-zero: chat 'x' equals the base and
    // still sets 0x20, while dropping to 0 sets nothing.
    const TicCommand base = Command(10, 20, 300, 'x', 4, 9, 6, 77, 0x33, 2);
    struct Case
    {
        const char *name;
        TicCommand now;
        uint32_t flags;
    } cases[] = {
        {"same, no chat, artifact or inventory", Command(10, 20, 300, 0, 4, 9, 6, 0, 0x33, 0), 0},
        {"forward", Command(11, 20, 300, 0, 4, 9, 6, 0, 0x33, 0), 0x01},
        {"side", Command(10, -20, 300, 0, 4, 9, 6, 0, 0x33, 0), 0x02},
        {"turn", Command(10, 20, 301, 0, 4, 9, 6, 0, 0x33, 0), 0x04},
        {"buttons", Command(10, 20, 300, 0, 5, 9, 6, 0, 0x33, 0), 0x08},
        {"consistency", Command(10, 20, 300, 0, 4, 8, 6, 0, 0x33, 0), 0x10},
        {"chat", Command(10, 20, 300, 'x', 4, 9, 6, 0, 0x33, 0), 0x20},
        {"look", Command(10, 20, 300, 0, 4, 9, 6, 0, 0x34, 0), 0x40},
        {"artifact", Command(10, 20, 300, 0, 4, 9, 6, 0, 0x33, 1), 0x40},
        {"buttons2", Command(10, 20, 300, 0, 4, 9, 7, 0, 0x33, 0), 0x80},
        {"inventory", Command(10, 20, 300, 0, 4, 9, 6, 5, 0x33, 0), 0x80},
        {"all", Command(-1, -2, -3, 1, 2, 3, 4, 0xfffe, 5, 6), 0xff},
    };
    for (const Case &c : cases)
    {
        const TicDiff d = DiffOf(base, c.now);
        EXPECT_EQ(d.diff, c.flags) << c.name;
        NetPacket *p = NET_NewPacket(10);
        NET_PutTicDiff(p, &d, 0);
        TicDiff back;
        ASSERT_TRUE(NET_GetTicDiff(p, &back, 0)) << c.name;
        // The received difference is applied to the sender's base and must give the new command
        // byte for byte, including the fields that were cleared.
        EXPECT_TRUE(SameCommand(Applied(base, back), c.now)) << c.name;
        NET_FreePacket(p);
    }
    // Flags 0: one byte; the kept fields stay, chat, artifact and inventory
    // become zero.
    TicDiff none = {};
    // The command bytes are filled in although no flag is set, so a writer or reader that ignored
    // the flags would let them through.
    memcpy(none.cmd, &kCmdA, sizeof(kCmdA));
    NetPacket *p = NET_NewPacket(10);
    NET_PutTicDiff(p, &none, 0);
    EXPECT_EQ(p->len, 1);
    TicDiff back;
    ASSERT_TRUE(NET_GetTicDiff(p, &back, 0));
    EXPECT_TRUE(SameCommand(Applied(base, back), Command(10, 20, 300, 0, 4, 9, 6, 0, 0x33, 0)));
    NET_FreePacket(p);
    // A remote player's command never carries the fields that are not sent.
    TicCommand local = base;
    // Gives the base a value that no flag covers. The result has to be 0, which shows that
    // applying a difference clears such a field and does not carry it over from the base.
    local.look = 12345;
    const TicCommand remote = Applied(local, DiffOf(TicCommand{}, base));
    EXPECT_EQ(remote.look, 0);
}

// Records from outside that would index past the players' tables are refused.
TEST_F(PacketStructsTest, PlayerCountsPastEightAreRefused)
{
    for (int players : {8, 9, 255})
    {
        GameSettings s = Settings();
        s.num_players = players;
        // Kept in range so that the player count alone decides whether the record is refused.
        s.consoleplayer = 0;
        NetPacket *p = NET_NewPacket(10);
        NET_PutGameSettings(p, &s);
        GameSettings back;
        EXPECT_EQ(NET_GetGameSettings(p, &back), players <= 8) << players;
        NET_FreePacket(p);

        WaitData w = Wait();
        w.num_players = players;
        p = NET_NewPacket(10);
        NET_PutWaitData(p, &w);
        WaitData wb;
        EXPECT_EQ(NET_GetWaitData(p, &wb), players <= 8) << players;
        NET_FreePacket(p);
    }
    // Both edges of the accepted range, -1 to 7, with the values just outside. Settings has three
    // players, yet 7 is accepted: the limit is the size of the tables, not the number of players.
    for (int player : {-2, -1, 7, 8, 127})
    {
        GameSettings s = Settings();
        s.consoleplayer = player;
        NetPacket *p = NET_NewPacket(10);
        NET_PutGameSettings(p, &s);
        GameSettings back;
        EXPECT_EQ(NET_GetGameSettings(p, &back), player >= -1 && player <= 7) << player;
        NET_FreePacket(p);
    }
    // Only the players' classes travel: the slots past them read as class
    // 0, whatever the record held before.
    {
        GameSettings s = Settings();
        s.num_players = 2;
        s.player_classes[0] = 2;
        s.player_classes[1] = 1;
        NetPacket *p = NET_NewPacket(10);
        NET_PutGameSettings(p, &s);
        GameSettings back;
        memset(&back, 0x5a, sizeof(back));
        ASSERT_TRUE(NET_GetGameSettings(p, &back));
        EXPECT_EQ(back.player_classes[0], 2);
        EXPECT_EQ(back.player_classes[1], 1);
        for (int i = 2; i < kMaxNetPlayers; ++i)
            EXPECT_EQ(back.player_classes[i], 0) << i;
        NET_FreePacket(p);
    }
    // Names are cut to 29 characters.
    WaitData w = Wait();
    NetPacket *p = NET_NewPacket(10);
    // Written by hand in the order the reader expects: the player count, five single bytes, a name
    // and address for the one player, two digests and the last flag. The name has to be longer
    // than the record can hold.
    NET_WriteInt8(p, 1);
    for (int i = 0; i < 4; ++i)
        NET_WriteInt8(p, 0);
    NET_WriteInt8(p, 0);
    NET_WriteString(p, std::string(40, 'n').c_str());
    NET_WriteString(p, "addr");
    NET_WriteSHA1Sum(p, w.wad_sha1sum);
    NET_WriteSHA1Sum(p, w.deh_sha1sum);
    NET_WriteInt8(p, 0);
    ASSERT_TRUE(NET_GetWaitData(p, &w));
    // The comparison stops at the first zero byte, so it also checks that the cut name is
    // terminated after 29 characters.
    EXPECT_EQ(std::string(w.player_names[0]), std::string(29, 'n'));
    NET_FreePacket(p);
}

// The second game's command keeps its look-and-fly and artifact bytes at 10
// and 11 after a 16-bit spare word: set up for it, the network carries them
// from there, and what it does not carry arrives as 0.
TEST_F(PacketStructsTest, TheSecondGamesLookFlyAndArtifactTravel)
{
    NET_SetTicCommandLayout(kNarrowSpareTicCommandLayout);
    struct Restore
    {
        // The layout applies to the whole process, and the other tests use the TicCommand struct
        // with its bytes at 12 and 13. A destructor restores it even when an ASSERT below returns
        // early.
        ~Restore() { NET_SetTicCommandLayout(kWideSpareTicCommandLayout); }
    } restore;
    // Raw bytes stand in for the struct, whose look_fly and artifact members sit at other offsets
    // than this layout uses.
    uint8_t last[kTicCommandBytes] = {};
    uint8_t now[kTicCommandBytes] = {};
    now[0] = 25;    // forward
    now[10] = 0x5F;  // fly 5, look -1
    now[11] = 7;    // an artifact
    // Non-zero values, so a byte carried across by mistake differs from the zeros in `expected`.
    for (int i = 12; i < kTicCommandBytes; ++i)
        now[i] = uint8_t(i);  // the look deltas, which stay at home
    TicDiff diff;
    NET_TicDiffMake(last, now, &diff);
    NetPacket *packet = NET_NewPacket(64);
    NET_PutTicDiff(packet, &diff, 0);
    packet->pos = 0;
    TicDiff read;
    ASSERT_TRUE(NET_GetTicDiff(packet, &read, 0));
    uint8_t out[kTicCommandBytes];
    NET_TicDiffApply(last, &read, out);
    NET_FreePacket(packet);
    uint8_t expected[kTicCommandBytes] = {};
    expected[0] = 25;
    expected[10] = 0x5F;
    expected[11] = 7;
    EXPECT_EQ(0, memcmp(out, expected, kTicCommandBytes));
}
