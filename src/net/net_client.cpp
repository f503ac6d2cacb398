// The client of a network game. The server is a peer like any other: every
// field it sends is checked before it indexes anything here.
#include "net/net_client.h"

#include <cstdio>
#include <cstring>

#include "display/timer.h"
#include "config/game_variables.h"
#include "net/connection.h"
#include "net/net_log.h"
#include "net/net_query.h"
#include "net/net_server.h"
#include "net/packet.h"
#include "net/tic_loop.h"
#include "net/transport.h"
#include "core/zone.h"

// Connects to a server, waits for the launch and the game start, then trades tic commands until
// the connection ends. NET_CL_Connect repeats its SYN until the connection leaves the connecting
// state; after that NET_CL_Run has to be called regularly. It passes packets through HandlePacket
// to the parsers, steps the connection, gives complete tics to the tic loop in order and asks
// again for lost ones. `client_state` decides which packets a parser accepts. The state is static,
// so one program holds one client connection at a time.
int32_t net_client_connected = 0;
int32_t net_client_drone = 0;
int32_t net_client_waiting_for_launch = 0;
int32_t net_client_received_wait_data = 0;
WaitData net_client_wait_data;
uint8_t net_local_wad_sha1sum[20];
uint8_t net_local_deh_sha1sum[20];
int32_t net_local_is_libram = 0;
const char *net_client_reject_reason = "Unknown reason";

// Slots in each window. Sent tics are stored at tic % 128, so tic 130 takes slot 2 and replaces
// tic 2.
constexpr int kWindowSize = 128;

// One generated tic, kept so that it can be sent again and so that its round trip can be timed.
struct SendQueueEntry
{
    int32_t active;
    // Tells which tic the slot holds now, since tics 128 apart share it; readers compare it before
    // they trust the slot.
    uint32_t seq;
    int64_t time;
    // The change from the command before it, not a whole command.
    TicDiff cmd;
};

// Private to this file: the other end's window has a record of the same name.
namespace {
// One tic of the receive window. Slot i stands for tic `recvwindow_start` + i, so the entry itself
// needs no key.
struct ReceiveEntry
{
    int32_t active;
    // When this tic was last asked for; 0 means it has not been asked for.
    int64_t resend_time;
    FullTic cmd;
};
}  // namespace

// ParseLaunch takes the first state to the second and ParseGameStart the second to the third. Each
// refuses its packet in any other state, which makes late duplicates harmless to a running game.
enum : int32_t
{
    client_waiting_launch = 0,
    client_waiting_start = 1,
    client_in_game = 2,
};

// Holds one reference, taken in NET_CL_Connect and given back when the connection is dropped.
static NetAddress *server_addr = nullptr;
static NetContext *client_context = nullptr;
static NetConnection client_connection;
static int32_t client_state = client_waiting_launch;
static GameSettings settings;
static char reject_reason[256];
static SendQueueEntry send_queue[kWindowSize];
// The base for the next outgoing difference: the command generated last.
alignas(4) static uint8_t last_sent[kTicCommandBytes];
static ReceiveEntry recvwindow[kWindowSize];
// The oldest tic not yet given to the tic loop. Its low byte goes out with game data and
// acknowledgements to tell the server how far this client has got.
static uint32_t recvwindow_start = 0;
// The last whole command of each other player, to which that player's next difference is applied.
alignas(4) static uint8_t base_commands[kMaxNetPlayers][kTicCommandBytes];
static int32_t latency = 0;
static int32_t last_error = 0;
static int32_t cumul_error = 0;
// Set while received game data is unanswered; any game-data or acknowledgement packet sent clears
// it.
static int32_t need_ack = 0;
static int64_t gamedata_recv_time = 0;
// The tic loop took the game's settings. Tics that arrive with the game
// start wait in the window until then: the loop stores them around its own
// player's slot, which it learns from those settings.
static int32_t settings_taken = 0;

static int64_t Now()
{
    return int64_t(I_GetTimeMS());
}

// Every byte of a packet belongs to one of its fields: a packet whose
// fields end before its bytes do was damaged on the way and is dropped
// whole before anything in it is used.
static bool ReadToEnd(const NetPacket *packet, const char *what)
{
    // Callers check first that their own reads succeeded; this only finds bytes left over.
    if (packet->pos == uint32_t(packet->len))
        return true;
    NET_Log("client: error: %s with %u bytes after its fields; dropped", what, uint32_t(packet->len) - packet->pos);
    return false;
}

// Ends the connection locally and tells the server nothing. `client_state` and the drone flag stay
// as they are, so callers reset those where they matter.
static void Drop()
{
    net_client_connected = 0;
    net_client_waiting_for_launch = 0;
    NET_Conn_FreeQueue(&client_connection);
    if (server_addr != nullptr)
        NET_ReleaseAddress(server_addr);
    server_addr = nullptr;
}

static void SendSYN(const ConnectData *data)
{
    NET_Log("client: sending SYN");
    NetPacket *packet = NET_NewPacket(10);
    NET_WriteInt16(packet, net_packet_syn);
    NET_WriteInt32(packet, net_syn_magic);
    NET_WriteString(packet, net_short_version);
    NET_WriteProtocolList(packet);
    NET_PutConnectData(packet, data);
    NET_WriteString(packet, player_name != nullptr ? player_name : "");
    NET_Conn_SendPacket(&client_connection, packet);
    // Sending does not take the packet over, so the sender frees it. Packets from
    // NET_Conn_NewReliable differ: the connection owns and frees those.
    NET_FreePacket(packet);
}

// ------------------------------------------------------------------ sending

static void SendTics(int32_t start, int32_t end)
{
    if (!net_client_connected)
        return;
    if (start < 0)
        start = 0;
    NetPacket *packet = NET_NewPacket(512);
    NET_WriteInt16(packet, net_packet_game_data);
    NET_WriteInt8(packet, recvwindow_start & 0xff);
    NET_WriteInt8(packet, uint32_t(start) & 0xff);
    // The count is one byte: tics 8 to 10 give 3, but 256 tics would give 0. Callers therefore
    // keep the range short.
    NET_WriteInt8(packet, uint32_t(end - start + 1) & 0xff);
    // Slots are read without comparing their `seq`, so the caller must pass tics that are still in
    // the send queue.
    for (int32_t tic = start; tic <= end; ++tic)
    {
        NET_WriteInt16(packet, uint32_t(latency) & 0xffff);
        NET_PutTicDiff(packet, &send_queue[tic % kWindowSize].cmd, settings.lowres_turn);
    }
    NET_Conn_SendPacket(&client_connection, packet);
    NET_FreePacket(packet);
    // The packet carried the window start, so it also serves as the acknowledgement.
    need_ack = 0;
}

static void RequestResend(uint32_t start, uint32_t end)
{
    if (!net_client_connected)
        return;
    NetPacket *packet = NET_NewPacket(20);
    NET_WriteInt16(packet, net_packet_game_data_resend);
    NET_WriteInt32(packet, start);
    NET_WriteInt8(packet, (end - start + 1) & 0xff);
    NET_Conn_SendPacket(&client_connection, packet);
    NET_FreePacket(packet);
    // Stamps the tics asked for, which starts their wait in CheckResends afresh and keeps
    // ParseGameData from asking for them again at once.
    for (uint32_t tic = start; tic <= end; ++tic)
    {
        const uint32_t index = tic - recvwindow_start;
        // The subtraction is unsigned: a tic before the window wraps to a huge index and fails
        // this test too.
        if (index < kWindowSize)
            recvwindow[index].resend_time = Now();
    }
}

void NET_CL_SendTicCommand(const TicCommand *command, int tic)
{
    const auto *bytes = reinterpret_cast<const uint8_t *>(command);
    SendQueueEntry *entry = &send_queue[tic % kWindowSize];
    // Must come before `last_sent` is replaced below, or the difference would be taken from the
    // command itself and carry no change.
    NET_TicDiffMake(last_sent, bytes, &entry->cmd);
    entry->active = 1;
    entry->seq = uint32_t(tic);
    entry->time = Now();
    memcpy(last_sent, bytes, kTicCommandBytes);
    // Repeats the last `extratics` tics so that one lost packet need not cost a resend. With 2
    // extra tics, tic 10 sends 8-10 and tic 1 sends 0-1.
    const int32_t first = tic - extratics < 0 ? 0 : tic - extratics;
    NET_Log("client: generated tic %d, sending %d-%d", tic, first, tic);
    SendTics(first, tic);
}

// Makes the next difference count from an all-zero command. ParseGameStart and NET_CL_Reset leave
// `last_sent` alone, so this is the only place that clears it.
void NET_CL_ClearLastSentCommand()
{
    memset(last_sent, 0, sizeof(last_sent));
}

void NET_CL_StartGame(const GameSettings *asked)
{
    // The packet is already in the connection's queue when it is filled here, and must not be
    // freed or kept by this function.
    NetPacket *packet = NET_Conn_NewReliable(&client_connection, net_packet_game_start);
    NET_PutGameSettings(packet, asked);
}

int NET_CL_GetSettings(GameSettings *out)
{
    if (client_state != client_in_game)
        return 0;
    *out = settings;
    // Lets NET_CL_Run start handing over tics. Until the game start arrives, this function returns
    // 0 and leaves `out` untouched.
    settings_taken = 1;
    return 1;
}

// The packet has no body; its type is the whole message. The client's own state moves on only when
// the server's launch packet arrives.
void NET_CL_LaunchGame()
{
    NET_Conn_NewReliable(&client_connection, net_packet_launch);
}

// ------------------------------------------------------------------ receiving

static void ParseSYNReply(NetPacket *packet)
{
    NET_Log("client: processing SYN response");
    const char *version = NET_ReadSafeString(packet);
    if (version == nullptr)
    {
        NET_Log("client: error: failed to read server version");
        return;
    }
    const int32_t protocol = NET_ReadProtocol(packet);
    if (protocol == net_protocol_unknown)
    {
        NET_Log("client: error: can't find a common protocol");
        return;
    }
    // The SYN is repeated while connecting, so more than one reply can come; those after the first
    // change nothing.
    if (client_connection.state != net_conn_state_connecting)
        return;
    NET_Log("client: connected to server");
    client_connection.state = net_conn_state_connected;
    client_connection.protocol = protocol;
    // A different version only earns a warning, because the two ends have already found a common
    // protocol.
    if (strcmp(version, net_short_version) != 0)
        fprintf(stderr,
                "NET_CL_ParseSYN: This is '%s', but the server is '%s'. It is possible that this "
                "mismatch may cause the game to desync.\n",
                net_short_version, version);
}

static void ParseRejected(NetPacket *packet)
{
    const char *text = NET_ReadSafeString(packet);
    if (text == nullptr || client_connection.state != net_conn_state_connecting)
        return;
    // This state ends the wait in NET_CL_Connect and makes NET_CL_Run drop the connection.
    client_connection.state = net_conn_state_disconnected;
    client_connection.disconnect_reason = net_disconnect_remote;
    // Copied, and cut to 255 characters, so that the reason can still be read after the packet is
    // freed.
    snprintf(reject_reason, sizeof(reject_reason), "%s", text);
    net_client_reject_reason = reject_reason;
}

// A report with a name or address of 30 characters or more is dropped
// whole: the server cuts them shorter, so such a report is not its.
static bool WaitTextsFit(NetPacket *packet)
{
    // This is a trial read: the position is put back at the end so that NET_GetWaitData reads the
    // same bytes again.
    const uint32_t start = packet->pos;
    bool fit = false;
    uint32_t header[6];
    bool read = true;
    for (uint32_t &value : header)
        read = read && NET_ReadInt8(packet, &value);
    if (read && header[0] <= kMaxNetPlayers)
    {
        fit = true;
        // Two texts follow for each player, so a report of 3 players has 6 to measure.
        for (uint32_t i = 0; i < header[0] * 2 && fit; ++i)
        {
            const char *text = NET_ReadString(packet);
            fit = text != nullptr && strlen(text) < kWaitTextSize;
        }
    }
    packet->pos = start;
    return fit;
}

static void ParseWaitData(NetPacket *packet)
{
    WaitData wait;
    memset(&wait, 0, sizeof(wait));
    // The lengths are checked first, so an overlong text never reaches NET_GetWaitData.
    if (!WaitTextsFit(packet) || !NET_GetWaitData(packet, &wait))
        return;
    // A negative console player marks an observer and must agree with this client's drone flag.
    // With 2 players, console player 1 passes for a playing client and 2 does not.
    if (wait.num_players > wait.max_players || wait.ready_players > wait.num_players ||
        wait.max_players > kMaxNetPlayers || wait.num_players < 0 || wait.consoleplayer >= wait.num_players ||
        (wait.consoleplayer < 0) != (net_client_drone != 0))
        return;
    // Stored whole after all checks, so a refused report leaves the last good one in place.
    net_client_wait_data = wait;
    net_client_received_wait_data = 1;
}

static void ParseGameStart(NetPacket *packet)
{
    NET_Log("client: processing game start packet");
    GameSettings got;
    if (!NET_GetGameSettings(packet, &got))
    {
        NET_Log("client: error: failed to read settings");
        return;
    }
    // A repeated game start during play would otherwise wipe the windows and restart the tic
    // numbers at 0.
    if (client_state != client_waiting_start)
    {
        NET_Log("client: error: not in waiting start state, client_state=%d", client_state);
        return;
    }
    if (got.num_players > kMaxNetPlayers || got.consoleplayer >= got.num_players)
    {
        NET_Log("client: error: bad settings, num_players=%d, consoleplayer=%d", got.num_players,
                got.consoleplayer);
        return;
    }
    if ((got.consoleplayer < 0) != (net_client_drone != 0))
    {
        NET_Log("client: error: mismatch: drone=%d, consoleplayer=%d", net_client_drone, got.consoleplayer);
        return;
    }
    // The server refuses more extra tics than a packet can carry; a game
    // start that asks for more gets the most there can be, so that the
    // count byte of what this client sends never wraps.
    if (got.extratics > kMaxExtraTics)
    {
        NET_Log("client: error: extratics=%d; %d taken", got.extratics, kMaxExtraTics);
        got.extratics = kMaxExtraTics;
    }
    settings = got;
    NET_Log("client: beginning game state");
    client_state = client_in_game;
    settings_taken = 0;
    // The new game counts tics from 0 and its differences from all-zero commands, so nothing of an
    // earlier game may remain in the windows or bases.
    memset(recvwindow, 0, sizeof(recvwindow));
    recvwindow_start = 0;
    memset(base_commands, 0, sizeof(base_commands));
    memset(send_queue, 0, sizeof(send_queue));
}

static void UpdateClockSync(uint32_t seq, int32_t remote_latency)
{
    const SendQueueEntry *entry = &send_queue[seq % kWindowSize];
    // The slot still holds this tic, so its age is the round trip: sent at 1000 and seen at 1080
    // gives 80 ms. A slot taken by a newer tic leaves the old figures standing, and a tic this
    // client has no record of counts as 0.
    if (entry->active && entry->seq == seq)
        latency = int32_t(Now() - entry->time);
    else if (entry->active && entry->seq > seq)
        return;
    else
        latency = 0;
    const int32_t error = latency - remote_latency;
    cumul_error += error;
    // Steers the clock by the error, its running sum and its last change, in 16.16 fixed-point
    // milliseconds. With latency 80, remote 60 and no earlier error, the terms are 131072 -
    // 13107.2 - 26214.4, which gives 91750, about 1.4 ms. The 64-bit casts keep the
    // multiplications from overflowing.
    clock_offset = int32_t(double(int64_t(error) * 65536) * 0.1 - double(int64_t(cumul_error) * 65536) * 0.01 +
                           double(last_error - error) * 1310.72);
    last_error = error;
    NET_Log("client: latency %d, remote %d -> offset=%dms, cumul_error=%d", latency, remote_latency,
            clock_offset / 65536, cumul_error);
}

// The full tics of one game-data packet, read whole before any is used.
static FullTic received_full_tics[256];

// The players whose commands a full tic may carry: the game's players but
// this program's own (the server leaves the receiver's place out; an
// observer has none).
static uint32_t PlayersSent()
{
    // Builds one bit per player: with 3 players and console player 1 the result is 5 (players 0
    // and 2), and for an observer it is 7.
    uint32_t bits = 0;
    for (int p = 0; p < settings.num_players && p < kMaxNetPlayers; ++p)
        if (net_client_drone || p != settings.consoleplayer)
            bits |= 1u << p;
    return bits;
}

static void ParseGameData(NetPacket *packet)
{
    NET_Log("client: processing game data packet");
    if (client_state != client_in_game)
        return;
    uint32_t seq, num_tics;
    if (!NET_ReadInt8(packet, &seq) || !NET_ReadInt8(packet, &num_tics))
    {
        NET_Log("client: error: failed to read header");
        return;
    }
    // Only the low byte was sent; the window start supplies the rest of the tic number.
    seq = NET_ExpandTicNum(recvwindow_start, seq);
    NET_Log("client: got game data, seq=%d, num_tics=%d", int32_t(seq), int32_t(num_tics));
    // The server sends its new tic with at most the extra tics before it,
    // or a resent run of the window; never none.
    if (num_tics < 1 || num_tics > kWindowSize)
    {
        NET_Log("client: error: game data of %d tics; dropped", int32_t(num_tics));
        return;
    }
    const uint32_t allowed = PlayersSent();
    for (uint32_t i = 0; i < num_tics; ++i)
    {
        // Tics go to a holding array first, so a packet that fails halfway leaves the window
        // unchanged.
        FullTic *full = &received_full_tics[i];
        if (!NET_GetFullTic(packet, full, settings.lowres_turn))
        {
            NET_Log("client: error: failed to read ticcmd %u", i);
            return;
        }
        // Numbered by its place in the packet. The comparison with a held copy below covers the
        // whole record, so this has to be set before it.
        full->seq = seq + i;
        uint32_t bits = 0;
        for (int p = 0; p < kMaxNetPlayers; ++p)
            bits |= full->playeringame[p] ? 1u << p : 0;
        if ((bits & ~allowed) != 0)
        {
            NET_Log("client: error: tic %u names players 0x%02x, not of the game's 0x%02x; dropped", seq + i, bits,
                    allowed);
            return;
        }
    }
    if (!ReadToEnd(packet, "game data"))
        return;
    // Every copy of a tic the server sends is the same. A packet with a
    // tic unlike the copy held was damaged on the way (a changed flag byte
    // can make the rest read as other, well-formed fields): none of its
    // tics is taken.
    for (uint32_t i = 0; i < num_tics; ++i)
    {
        const uint32_t index = seq + i - recvwindow_start;
        if (index < kWindowSize && recvwindow[index].active &&
            memcmp(&recvwindow[index].cmd, &received_full_tics[i], sizeof(FullTic)) != 0)
        {
            NET_Log("client: error: tic %u differs from the copy held; dropped", seq + i);
            return;
        }
    }
    // The time is that of the first unanswered packet; later ones do not move it, or a steady
    // stream could put off the acknowledgement forever.
    if (!need_ack)
    {
        need_ack = 1;
        gamedata_recv_time = Now();
    }
    for (uint32_t i = 0; i < num_tics; ++i)
    {
        const FullTic *full = &received_full_tics[i];
        const uint32_t tic = seq + i;
        const uint32_t index = tic - recvwindow_start;
        // Skips tics already handed over as well as those too far ahead: with the window at 100,
        // tic 98 wraps to 4294967294.
        if (index >= kWindowSize)
            continue;
        if (!recvwindow[index].active)
        {
            recvwindow[index].active = 1;
            recvwindow[index].cmd = *full;
            NET_Log("client: stored tic %u in receive window", tic);
        }
        // Only the packet's last tic sets the clock, and only if it lies in the window, since the
        // test above skips the rest of the loop body.
        if (i == num_tics - 1)
            UpdateClockSync(tic, full->latency);
    }

    // Counts the window slots before this packet. It is signed, so a packet that starts before the
    // window gives a negative number and no gap is looked for.
    int32_t n = int32_t(seq - recvwindow_start);
    if (n > kWindowSize - 1)
        n = kWindowSize - 1;
    if (n >= 1)
    {
        // Walks back over empty slots not yet asked for and stops at one that is filled or already
        // requested. With the window at 100, tic 100 held and a packet starting at 104, the
        // request is for 101-103. Tics asked for earlier are left to CheckResends.
        int32_t i = n - 1;
        while (i >= 0 && !recvwindow[i].active && recvwindow[i].resend_time == 0)
            --i;
        const int32_t first = i + 1;
        if (first < n)
        {
            NET_Log("client: request resend for %d-%d before %d", int32_t(recvwindow_start) + first,
                    int32_t(recvwindow_start) + n - 1, int32_t(seq));
            RequestResend(recvwindow_start + uint32_t(first), recvwindow_start + uint32_t(n - 1));
        }
    }
}

static void ParseResendRequest(NetPacket *packet)
{
    NET_Log("client: processing resend request");
    // An observer generates no commands, so it has none to send again.
    if (net_client_drone)
    {
        NET_Log("client: error: resend request but we're a drone?");
        return;
    }
    uint32_t start, num_tics;
    if (!NET_ReadInt32(packet, &start) || !NET_ReadInt8(packet, &num_tics))
    {
        NET_Log("client: error: couldn't read start and num_tics");
        return;
    }
    if (!ReadToEnd(packet, "resend request"))
        return;
    if (num_tics < 1 || num_tics > kWindowSize)
    {
        NET_Log("client: error: resend request for %u tics; dropped", num_tics);
        return;
    }
    // Worked out in 64 bits, so adding the count to a start near the 32-bit limit cannot overflow.
    int64_t first = int64_t(int32_t(start));
    int64_t last = first + int64_t(num_tics) - 1;
    NET_Log("client: resend request: start=%d, num_tics=%d", int32_t(first), int32_t(num_tics));
    // A tic is held only if its slot is in use and still bears its number. The unsigned cast keeps
    // the index in range for a negative tic, which the return then refuses.
    auto held = [](int64_t tic) {
        const SendQueueEntry *e = &send_queue[uint64_t(tic) % kWindowSize];
        return tic >= 0 && e->active && int64_t(e->seq) == tic;
    };
    // Trims the range to tics held at both ends: a request for 5-9 when 7 is the newest sends 5-7.
    while (first <= last && !held(first))
        ++first;
    while (last >= first && !held(last))
        --last;
    if (first <= last)
    {
        NET_Log("client: resending %d-%d", int32_t(first), int32_t(last));
        SendTics(int32_t(first), int32_t(last));
    }
    else
        NET_Log("client: don't have the tics to resend");
}

static void ParseLaunch(NetPacket *packet)
{
    NET_Log("client: processing launch packet");
    if (client_state != client_waiting_launch)
    {
        NET_Log("client: error: not in waiting launch state, client_state=%d", client_state);
        return;
    }
    uint32_t num_players;
    if (!NET_ReadInt8(packet, &num_players))
    {
        NET_Log("client: error: failed to read number of players");
        return;
    }
    if (!ReadToEnd(packet, "launch"))
        return;
    if (num_players > kMaxNetPlayers)
    {
        NET_Log("client: error: launch for %u players; dropped", num_players);
        return;
    }
    // Only the player count of the last waiting report is replaced; its other fields stay.
    net_client_wait_data.num_players = int32_t(num_players);
    client_state = client_waiting_start;
    NET_Log("client: now waiting for game start");
}

static void HandlePacket(NetPacket *packet)
{
    uint32_t type;
    if (!NET_ReadInt16(packet, &type))
        return;
    NET_Log("client: packet from server, type %d", int32_t(type & ~net_packet_reliable));
    NET_LogPacket(packet);
    // The connection sees the packet first and consumes its own traffic. For the rest it clears
    // the reliable bit, without which reliable packets would match no case below.
    if (NET_Conn_Packet(&client_connection, packet, &type))
        return;
    switch (type)
    {
    case net_packet_syn:
        ParseSYNReply(packet);
        break;
    case net_packet_rejected:
        ParseRejected(packet);
        break;
    case net_packet_waiting_data:
        ParseWaitData(packet);
        break;
    case net_packet_game_start:
        ParseGameStart(packet);
        break;
    case net_packet_game_data:
        ParseGameData(packet);
        break;
    case net_packet_game_data_resend:
        ParseResendRequest(packet);
        break;
    case net_packet_console_message:
        if (const char *text = NET_ReadSafeString(packet))
            printf("Message from server:\n%s\n", text);
        break;
    case net_packet_launch:
        ParseLaunch(packet);
        break;
    default:
        break;
    }
}

// ------------------------------------------------------------------ the run

static void AdvanceWindow()
{
    // Stops at the first missing tic, even if later ones are held, because the tic loop and the
    // differences need them in order.
    while (recvwindow[0].active)
    {
        alignas(4) uint8_t commands[kMaxNetPlayers][kTicCommandBytes];
        memset(commands, 0, sizeof(commands));
        const FullTic *full = &recvwindow[0].cmd;
        for (int p = 0; p < kMaxNetPlayers; ++p)
        {
            // This player's own place and absent players stay all zero, and their bases do not
            // change.
            if (!full->playeringame[p] || (!net_client_drone && p == settings.consoleplayer))
                continue;
            NET_TicDiffApply(base_commands[p], &full->cmds[p], commands[p]);
            // The result becomes the base of this player's next tic; a tic skipped or applied
            // twice would spoil the commands after it.
            memcpy(base_commands[p], commands[p], kTicCommandBytes);
        }
        D_StoreReceivedTic(reinterpret_cast<const TicCommand *>(commands), full->playeringame);
        // Moves the slots down so that slot 0 is the next tic; this and the increase of
        // `recvwindow_start` must stay together. The freed last slot is cleared so that it does
        // not look filled.
        memmove(recvwindow, recvwindow + 1, sizeof(recvwindow[0]) * (kWindowSize - 1));
        memset(&recvwindow[kWindowSize - 1], 0, sizeof(recvwindow[0]));
        ++recvwindow_start;
        NET_Log("client: advanced receive window to %d", int32_t(recvwindow_start));
    }
}

static void CheckResends()
{
    const int64_t now = Now();
    int32_t run_start = -1;
    int64_t run_time = 0;
    // Runs one step past the window, where `need` is false, so that a run reaching the last slot
    // is still closed and sent.
    for (int32_t i = 0; i <= kWindowSize; ++i)
    {
        bool need = false;
        if (i < kWindowSize && !recvwindow[i].active)
        {
            // Asks again 300 ms after the last request. The first slot may also be asked for
            // unprompted, when it was never requested and game data has gone unanswered for over a
            // second.
            need = recvwindow[i].resend_time != 0 && now - recvwindow[i].resend_time > 300;
            if (i == 0 && recvwindow[i].resend_time == 0 && need_ack && now - gamedata_recv_time > 1000)
                need = true;
        }
        if (need && run_start < 0)
        {
            run_start = i;
            run_time = recvwindow[i].resend_time;
        }
        else if (!need && run_start >= 0)
        {
            NET_Log("client: resend request timed out for %d-%d (%d)", int32_t(recvwindow_start) + run_start,
                    int32_t(recvwindow_start) + i - 1, int32_t(run_time));
            // One request covers a whole run: if slots 2 to 4 are due and 5 is not, the run closes
            // at 5 and asks for start + 2 to start + 4.
            RequestResend(recvwindow_start + uint32_t(run_start), recvwindow_start + uint32_t(i - 1));
            run_start = -1;
        }
    }
}

static void CheckAck()
{
    // Outgoing tics normally acknowledge received data; after 200 ms without any, as with an
    // observer that sends none, a packet of its own does it.
    if (!need_ack || Now() - gamedata_recv_time <= 200)
        return;
    NET_Log("client: no game data received since %d: triggering ack", int32_t(gamedata_recv_time));
    NetPacket *packet = NET_NewPacket(10);
    NET_WriteInt16(packet, net_packet_game_data_ack);
    NET_WriteInt8(packet, recvwindow_start & 0xff);
    NET_Conn_SendPacket(&client_connection, packet);
    NET_FreePacket(packet);
    need_ack = 0;
}

void NET_CL_Run()
{
    if (!net_client_connected)
        return;
    NetAddress *addr;
    NetPacket *packet;
    while (net_client_connected && NET_RecvPacket(client_context, &addr, &packet))
    {
        NET_ReferenceAddress(addr);
        // Packets from any other address, and those too short for the two-byte type word, are
        // freed unread.
        if (addr == server_addr && packet->len >= 2)
            HandlePacket(packet);
        NET_FreePacket(packet);
        NET_ReleaseAddress(addr);
    }
    NET_Conn_Run(&client_connection);
    if (client_connection.state == net_conn_state_disconnected ||
        client_connection.state == net_conn_state_disconnected_sleep)
    {
        // Nulls in place of a tic tell the tic loop that no more will come from this connection.
        D_StoreReceivedTic(nullptr, nullptr);
        Drop();
        return;
    }
    net_client_waiting_for_launch = client_state == client_waiting_launch;
    if (client_state == client_in_game)
    {
        // Comes before the resend check, so that slot 0 is then the first tic really missing.
        if (settings_taken)
            AdvanceWindow();
        CheckResends();
        CheckAck();
    }
}

int NET_CL_Connect(NetAddress *address, ConnectData *data)
{
    server_addr = address;
    // Kept until the connection is dropped; the failure path below gives it back itself.
    NET_ReferenceAddress(address);
    memcpy(net_local_wad_sha1sum, data->wad_sha1sum, 20);
    memcpy(net_local_deh_sha1sum, data->deh_sha1sum, 20);
    net_local_is_libram = data->is_libram;

    if (client_context == nullptr)
        client_context = NET_NewContext();
    // The context is reused between connections, so the transport of an earlier one is removed
    // first.
    client_context->num_modules = 0;
    if (!address->module->InitClient())
    {
        net_client_reject_reason = "Failed to initialize client module";
        NET_ReleaseAddress(server_addr);
        server_addr = nullptr;
        return 0;
    }
    NET_AddModule(client_context, address->module);

    NET_Conn_InitClient(&client_connection, address);
    net_client_connected = 1;
    net_client_received_wait_data = 0;
    client_state = client_waiting_launch;
    net_client_reject_reason = "Unknown reason";
    // The drone flag is known before the server's reports arrive: they are
    // checked against it.
    net_client_drone = data->drone;

    const int64_t start = Now();
    // Negative so that the first SYN goes out at once; later ones follow at intervals of just over
    // a second, until the wait is given up after 5 seconds.
    int64_t last_syn = -1;
    bool punched = false;
    while (client_connection.state == net_conn_state_connecting)
    {
        const int64_t now = Now();
        if (last_syn < 0 || now - last_syn > 1000)
        {
            SendSYN(data);
            last_syn = now;
        }
        if (now - start > 5000)
        {
            net_client_reject_reason = "No response from server";
            break;
        }
        if (!punched && now - start > 2000)
        {
            NET_Log("client: no response to SYN, requesting hole punch");
            NET_CL_RequestHolePunch(client_context, address);
            punched = true;
        }
        NET_CL_Run();
        // The server may run in this same program, and then it can answer only if it is run from
        // this loop.
        NET_SV_Run();
        // NET_CL_Run has dropped the connection, as after a rejection; the reason ParseRejected
        // stored is kept for the caller.
        if (!net_client_connected)
            break;
        I_Sleep(1);
    }

    if (net_client_connected && client_connection.state == net_conn_state_connected)
    {
        NET_Log("client: connected successfully");
        reject_reason[0] = '\0';
        net_client_reject_reason = reject_reason;
        client_state = client_waiting_launch;
        net_client_waiting_for_launch = 1;
        return 1;
    }
    NET_Log("client: failed to connect");
    // After a time-out the connection is still open here, while after a rejection it is already
    // gone.
    if (net_client_connected)
        Drop();
    net_client_drone = 0;
    return 0;
}

void NET_CL_Disconnect()
{
    if (!net_client_connected)
        return;
    NET_Log("client: beginning disconnect");
    // Only starts the exchange; the loop below carries it on until the server acknowledges, the
    // server itself asks to part, or 5 seconds pass.
    NET_Conn_Disconnect(&client_connection);
    const int64_t start = Now();
    while (client_connection.state != net_conn_state_disconnected &&
           client_connection.state != net_conn_state_disconnected_sleep)
    {
        if (Now() - start > 5000)
        {
            NET_Log("client: no acknowledgement of disconnect received");
            client_state = client_waiting_start;
            fprintf(stderr, "NET_CL_Disconnect: Timeout while disconnecting from server\n");
            break;
        }
        // Packets only: running the client here would drop the connection
        // before this loop sees it end.
        NetAddress *addr;
        NetPacket *packet;
        while (NET_RecvPacket(client_context, &addr, &packet))
        {
            NET_ReferenceAddress(addr);
            if (addr == server_addr && packet->len >= 2)
                HandlePacket(packet);
            NET_FreePacket(packet);
            NET_ReleaseAddress(addr);
        }
        NET_Conn_Run(&client_connection);
        NET_SV_Run();
        I_Sleep(1);
    }
    NET_Log("client: disconnect complete");
    // Reached after a time-out as well, so the client is unconnected on return either way.
    Drop();
}

// Returns the client to its state before any connection, dropping an open one without a word to
// the server. The clock figures go too, so an old running error does not steer the next game's
// clock.
void NET_CL_Reset()
{
    if (net_client_connected)
        Drop();
    net_client_drone = 0;
    net_client_received_wait_data = 0;
    client_state = client_waiting_launch;
    net_client_reject_reason = "Unknown reason";
    latency = last_error = cumul_error = 0;
    need_ack = 0;
    settings_taken = 0;
    memset(send_queue, 0, sizeof(send_queue));
    memset(recvwindow, 0, sizeof(recvwindow));
    recvwindow_start = 0;
}
