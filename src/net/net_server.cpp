// The server of a network game. Every peer may be hostile: each read is
// checked, a malformed packet is dropped with a log line, and nothing a
// sender writes decides how much is allocated here (a player name is at
// most as long as the datagram that carried it).
#include "net/net_server.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "core/arguments.h"
#include "display/timer.h"
#include "game_data/game_data_search.h"
#include "net/connection.h"
#include "net/net_log.h"
#include "net/net_query.h"
#include "net/packet.h"
#include "net/packet_structs.h"
#include "net/transport.h"
#include "core/system.h"
#include "core/zone.h"

// Runs a network game from the lobby through launch to the relaying of tics. NET_SV_Run drives it:
// it hands waiting packets to HandlePacket, gives each active slot a turn in RunClient, then moves
// the receive window. server_state steers the rest: 0 is the lobby, 1 is launched and waiting for
// ready clients, 2 is in game. Commands go from ParseGameData into recvwindow, are merged for each
// client by PumpSendQueue and leave through SendTics; acknowledgements let the window advance.
// NET_SV_Init must come before NET_SV_AddModule, because it makes the context.
int32_t server_state = 0;
int32_t master_answered = 0;
int32_t master_registered = 0;

constexpr int kMaxNetClients = 16;
// Length in tics of both the receive window and each client's send queue. Game data headers carry
// just the low byte of a tic number, so numbers read from them are expanded around
// recvwindow_start.
constexpr int kWindowSize = 128;
// The value of server_mode while no player has picked a game; the first player to join an empty
// lobby replaces it in ParseSYN.
constexpr int32_t kModeUndecided = 4;

// One slot for a peer, player or drone. A slot is taken in ParseSYN and given back by FreeSlot; in
// between, `active` is set even while the connection is still being made or closed, so code that
// talks to the client tests Connected instead.
struct ServerClient
{
    int32_t active;
    // Index into `players`, or -1 for a drone and for a client AssignPlayers has not numbered yet.
    // Check for -1 before using it as a column of recvwindow.
    int32_t player_number;
    // Holds one reference, taken in ParseSYN and released in FreeSlot.
    NetAddress *addr;
    NetConnection connection;
    // When the last lobby report went out, in ms; -1 means none yet, which makes RunClient send
    // one as soon as the client is connected.
    int64_t last_send_time;
    // A zone block owned by the slot, freed in FreeSlot.
    char *name;
    int32_t ready;
    int64_t connect_time;
    // When this client last sent a tic inside the window. StartGame sets it to the start time and
    // CheckDeadlock pushes it forward after a nudge, so one second of silence is counted from the
    // latest of these.
    int64_t last_gamedata_time;
    int32_t lowres_turn;
    // The next tic to be built for this client; the tics below it have been relayed already. It
    // starts at 0 with the slot, matching the window start that StartGame sets.
    uint32_t sendseq;
    // A ring of the tics last relayed, kept for resends: tic 130 lies in slot 130 % 128 = 2 and
    // overwrites tic 2. Compare `seq` with the wanted tic before using an entry.
    FullTic sendqueue[kWindowSize];
    // The first tic the client has not received yet; TakeAck moves it forward only.
    uint32_t acknowledged;
    int32_t max_players;
    int32_t drone;
    uint8_t wad_sha1sum[20];
    uint8_t deh_sha1sum[20];
    int32_t is_libram;
    int32_t player_class;
};

// Private to this file: the other end's window has a record of the same name.
namespace {
// One player's command for one tic of the window. With `active` 0 the command is missing, and
// resend_time tells whether it was asked for: 0 means not yet, otherwise the time of the last
// request.
struct ReceiveEntry
{
    int32_t active;
    int32_t latency;
    int64_t resend_time;
    TicDiff diff;
};
}  // namespace

static int32_t server_initialized = 0;
static NetContext *server_context = nullptr;
static int32_t server_mode = kModeUndecided;
static int32_t server_mission = 0;
// The settings of the running game: copied from the controller's packet in ParseGameStart and
// completed by StartGame.
static GameSettings settings;
// The slots themselves. `players` below points into this array and owns nothing, so an entry there
// must be cleared when its slot is freed.
static ServerClient clients[kMaxNetClients];
static ServerClient *players[kMaxNetPlayers];
// Rows are tics and columns are players: row 0 is tic recvwindow_start, so tic 105 with a window
// start of 100 is in row 5. Rows shift down when AdvanceWindow moves the start; a row number kept
// across that call would mean another tic.
static ReceiveEntry recvwindow[kWindowSize][kMaxNetPlayers];
static uint32_t recvwindow_start = 0;

static int64_t Now()
{
    return int64_t(I_GetTimeMS());
}

static bool Connected(const ServerClient *c)
{
    return c->active && c->connection.state == net_conn_state_connected;
}

// Every byte of a packet belongs to one of its fields: a packet whose
// fields end before its bytes do was damaged on the way (a flag or count
// byte that changed makes the rest read as other fields) and is dropped
// whole before anything in it is used.
static bool ReadToEnd(const NetPacket *packet, const char *what)
{
    if (packet->pos == uint32_t(packet->len))
        return true;
    NET_Log("server: error: %s with %u bytes after its fields; dropped", what, uint32_t(packet->len) - packet->pos);
    return false;
}

// A player who leaves stays in the tics whose commands of theirs the
// server already holds, the run from the window's start, and is out of
// every later tic: each who stays is sent the same tics, however far the
// relay to each had gone when the player left.
static int32_t left_game[kMaxNetPlayers];
// The first tic without the player; it has a meaning only while left_game is set for that player.
static uint32_t leave_seq[kMaxNetPlayers];

// Fixes the tic at which a player drops out, from what the window holds at this moment. With the
// window starting at 100 and commands held for 100, 101 and 102 but not 103, leave_seq becomes
// 103, even if 104 is held. The first call decides and later ones return at once, so clients
// served at different times get the same answer.
static void NoteLeaving(int p)
{
    if (left_game[p])
        return;
    uint32_t i = 0;
    while (i < kWindowSize && recvwindow[i][p].active)
        ++i;
    left_game[p] = 1;
    leave_seq[p] = recvwindow_start + i;
    NET_Log("server: player %d left; in the tics before %d", p, int32_t(leave_seq[p]));
}

static void ForgetLeavers()
{
    memset(left_game, 0, sizeof(left_game));
    memset(leave_seq, 0, sizeof(leave_seq));
}

// Whether player p's command belongs in tic seq.
static bool InTic(int p, uint32_t seq)
{
    if (players[p] != nullptr && Connected(players[p]))
        return true;
    if (players[p] != nullptr)
        NoteLeaving(p);
    return left_game[p] && seq < leave_seq[p];
}

// Counts through the `players` table, not the slots, so the result is as fresh as the last
// AssignPlayers; callers that need newcomers counted run that first.
static int NumPlayers()
{
    int n = 0;
    for (ServerClient *p : players)
        n += p != nullptr && Connected(p);
    return n;
}

static int NumDrones()
{
    int n = 0;
    for (const ServerClient &c : clients)
        n += Connected(&c) && c.drone;
    return n;
}

static int NumConnected()
{
    int n = 0;
    for (const ServerClient &c : clients)
        n += Connected(&c);
    return n;
}

static int NumReadyPlayers()
{
    int n = 0;
    for (const ServerClient &c : clients)
        n += Connected(&c) && !c.drone && c.ready;
    return n;
}

// The limit of the first connected client in slot order holds for the game; the limits the others
// sent are not consulted. With nobody connected it is kMaxNetPlayers.
static int MaxPlayers()
{
    for (const ServerClient &c : clients)
        if (Connected(&c))
            return c.max_players;
    return kMaxNetPlayers;
}

// The controller is the connected player, not a drone, who joined earliest; on equal times the
// lower slot wins. It is worked out anew on each call, so the role passes on when the holder
// leaves, and the result is nullptr when there are no players.
static ServerClient *Controller()
{
    ServerClient *best = nullptr;
    for (ServerClient &c : clients)
    {
        if (!Connected(&c) || c.drone)
            continue;
        if (best == nullptr || c.connect_time < best->connect_time)
            best = &c;
    }
    return best;
}

// The smallest acknowledgement among connected clients, drones included, since they receive tics
// too. With no client connected it is 0xffffffff, which callers must not take for a real tic.
static uint32_t LowestAck()
{
    uint32_t lowest = 0xffffffffu;
    for (const ServerClient &c : clients)
        if (Connected(&c) && c.acknowledged < lowest)
            lowest = c.acknowledged;
    return lowest;
}

// Numbers the players in slot order without gaps and rebuilds the table from that. With a player
// in slot 0, a drone in slot 1 and a player in slot 2, the numbers are 0, -1 and 1. A player's
// number can therefore change when someone leaves the lobby; during a game the numbers must stay
// put, because recvwindow's columns are tied to them.
static void AssignPlayers()
{
    int next = 0;
    for (ServerClient &c : clients)
    {
        if (!Connected(&c))
            continue;
        if (c.drone || next >= kMaxNetPlayers)
        {
            c.player_number = -1;
            continue;
        }
        c.player_number = next;
        players[next++] = &c;
    }
    for (; next < kMaxNetPlayers; ++next)
        players[next] = nullptr;
}

// Compares address pointers, not their text, so a peer is recognised as long as its packets arrive
// with the same NetAddress object that the slot refers to.
static ServerClient *FindClient(NetAddress *addr)
{
    for (ServerClient &c : clients)
        if (c.active && c.addr == addr)
            return &c;
    return nullptr;
}

// Gives back what the slot owns: name, queued reliable packets and the address reference. Code
// that still needs the name or the address must use it before this call.
static void FreeSlot(ServerClient *c)
{
    c->active = 0;
    Z_Free(c->name);
    c->name = nullptr;
    NET_Conn_FreeQueue(&c->connection);
    NET_ReleaseAddress(c->addr);
    c->addr = nullptr;
    for (int p = 0; p < kMaxNetPlayers; ++p)
        if (players[p] == c)
        {
            // During a game the leaving tic has to be recorded before the table entry goes: once
            // players[p] is nullptr, InTic has only left_game and leave_seq to go by.
            if (server_state == 2)
                NoteLeaving(p);
            players[p] = nullptr;
        }
}

// Sends straight through the address's module, since a refused peer has no slot and no connection.
// It is a plain packet, not a reliable one, so it is not repeated if lost.
static void SendRejection(NetAddress *addr, const char *reason)
{
    NetPacket *packet = NET_NewPacket(10);
    NET_WriteInt16(packet, net_packet_rejected);
    NET_WriteString(packet, reason);
    addr->module->SendPacket(addr, packet);
    NET_FreePacket(packet);
}

// Queues the text as a reliable packet on each connected client's connection and prints it on the
// server's own output. The text is cut to 1023 characters.
void NET_SV_BroadcastMessage(const char *format, ...)
{
    char text[1024];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    for (ServerClient &c : clients)
    {
        if (!Connected(&c))
            continue;
        NetPacket *packet = NET_Conn_NewReliable(&c.connection, net_packet_console_message);
        NET_WriteString(packet, text);
    }
    printf("%s\n", text);
}

// Returns to the lobby state and starts closing each connection. The slots are not freed here:
// RunClient does that once a connection reports itself disconnected, so NET_SV_Run has to go on
// being called.
void NET_SV_GameEnded()
{
    server_state = 0;
    server_mode = kModeUndecided;
    for (ServerClient &c : clients)
        if (c.active)
            NET_Conn_Disconnect(&c.connection);
}

// ------------------------------------------------------------------ lobby

static int AddressClass(const char *text)
{
    if (strcmp(text, "local client") == 0 || strncmp(text, "127.", 4) == 0)
        return 0;
    if (strncmp(text, "10.", 3) == 0 || strncmp(text, "192.168.", 8) == 0)
        return 1;
    return 2;
}

// Sends one client the lobby report: the counts, the table of names and addresses, and the
// controller's file checksums.
static void SendWaitData(ServerClient *c)
{
    // The table follows whoever joined or left since the last report.
    AssignPlayers();
    WaitData wait;
    memset(&wait, 0, sizeof(wait));
    wait.num_players = NumPlayers();
    wait.num_drones = NumDrones();
    wait.ready_players = NumReadyPlayers();
    wait.max_players = MaxPlayers();
    ServerClient *controller = Controller();
    wait.is_controller = c == controller;
    wait.consoleplayer = c->player_number;

    char own_address[kWaitTextSize + 64];
    snprintf(own_address, sizeof(own_address), "%s", NET_AddrToString(c->addr));
    const int own_class = AddressClass(own_address);
    for (int i = 0; i < wait.num_players && i < kMaxNetPlayers; ++i)
    {
        ServerClient *p = players[i];
        if (p == nullptr)
            continue;
        snprintf(wait.player_names[i], kWaitTextSize, "%s", p->name);
        const char *text = NET_AddrToString(p->addr);
        // A client from outside does not learn the other players' addresses: private ones read
        // "[LAN player]" and outside ones "[address hidden]". Its own address stays readable, and
        // clients of class 0 or 1 see the full table.
        if (own_class == 2 && p != c)
        {
            const int cls = AddressClass(text);
            if (cls == 1)
                text = "[LAN player]";
            else if (cls == 2)
                text = "[address hidden]";
        }
        snprintf(wait.player_addrs[i], kWaitTextSize, "%s", text);
    }
    // The checksums come from the controller, so each client can compare its files with those of
    // the player who sets up the game. When only drones are connected there is no controller, and
    // the client gets its own back.
    const ServerClient *source = controller != nullptr ? controller : c;
    memcpy(wait.wad_sha1sum, source->wad_sha1sum, 20);
    memcpy(wait.deh_sha1sum, source->deh_sha1sum, 20);
    wait.is_libram = source->is_libram;

    NetPacket *packet = NET_NewPacket(10);
    NET_WriteInt16(packet, net_packet_waiting_data);
    NET_PutWaitData(packet, &wait);
    NET_Conn_SendPacket(&c->connection, packet);
    NET_FreePacket(packet);
    c->last_send_time = Now();
}

// Admits a new client. The whole SYN is read and checked before any slot is touched, so a refusal
// leaves the server as it was. `c` is the slot already held by this address, or nullptr. Some
// failures are answered with a reason through SendRejection; malformed packets are just logged and
// dropped.
static void ParseSYN(NetPacket *packet, ServerClient *c, NetAddress *addr)
{
    NET_Log("server: processing SYN packet");
    uint32_t magic;
    if (!NET_ReadInt32(packet, &magic))
    {
        NET_Log("server: error: no magic number for SYN");
        return;
    }
    if (magic == net_old_syn_magic)
    {
        NET_Log("server: error: client using old magic number: %d", int32_t(magic));
        char text[256];
        snprintf(text, sizeof(text),
                 "You are using an old client version that is not supported by this server. "
                 "This server is running %s.",
                 net_short_version);
        SendRejection(addr, text);
        return;
    }
    if (magic != net_syn_magic)
    {
        NET_Log("server: error: wrong magic number: %d", int32_t(magic));
        return;
    }
    const char *version = NET_ReadSafeString(packet);
    if (version == nullptr)
    {
        NET_Log("server: error: no version from client");
        return;
    }
    const int32_t protocol = NET_ReadProtocolList(packet);
    if (protocol == net_protocol_unknown)
    {
        char text[256];
        snprintf(text, sizeof(text),
                 "Version mismatch: server version is: %s; client is: %.100s. "
                 "No common compatible protocol could be negotiated.",
                 net_short_version, version);
        SendRejection(addr, text);
        NET_Log("server: error: no common protocol");
        return;
    }
    ConnectData data;
    if (!NET_GetConnectData(packet, &data))
    {
        NET_Log("server: error: failed to read connect data");
        return;
    }
    bool known = false;
    // The mode and mission count as known if map 1 of at least one episode from 1 to 6 is valid
    // for them; the loop stops at the first that is.
    for (int32_t episode = 1; episode <= 6 && !known; ++episode)
        known = D_ValidEpisodeMap(data.gamemission, data.gamemode, episode, 1);
    if (!known || data.max_players > kMaxNetPlayers)
    {
        NET_Log("server: error: invalid connect data, max_players=%d, gamemission=%d, gamemode=%d",
                data.max_players, data.gamemission, data.gamemode);
        return;
    }
    const char *name = NET_ReadSafeString(packet);
    if (name == nullptr)
    {
        NET_Log("server: error: failed to read player name");
        return;
    }
    // A client whose SYN reply was lost says SYN again, perhaps after the
    // game was launched: it is in already, and a refusal now would end its
    // connection while the reply is still on its way.
    if (c != nullptr && c->connection.state != net_conn_state_disconnected)
    {
        NET_Log("server: client is already initialized (duplicate SYN?)");
        return;
    }
    if (server_state != 0)
    {
        NET_Log("server: error: not in waiting launch state, server_state=%d", server_state);
        SendRejection(addr, "Server is not currently accepting connections");
        return;
    }
    // The count below reads the players table, so it is rebuilt first to take in whoever joined or
    // left since the last lobby report.
    AssignPlayers();
    const int num_players = NumPlayers();
    // Two limits apply: players are held to MaxPlayers, while drones are exempt from that but
    // share the total of 16 connected clients. A fifth player is refused when the limit is 4, yet
    // a drone may still join.
    if ((!data.drone && num_players >= MaxPlayers()) || NumConnected() >= kMaxNetClients)
    {
        NET_Log("server: no more players, num_players=%d, max=%d", num_players, MaxPlayers());
        SendRejection(addr, "Server is full!");
        return;
    }
    // With no player connected, the newcomer's game becomes the server's. A drone does not choose;
    // it has to match what is set.
    if (num_players == 0 && !data.drone)
    {
        server_mode = data.gamemode;
        server_mission = data.gamemission;
        NET_Log("server: new game, mode=%d, mission=%d", server_mode, server_mission);
    }
    if (data.gamemode != server_mode || data.gamemission != server_mission)
    {
        NET_Log("server: wrong mode/mission, %d != %d || %d != %d", data.gamemode, server_mode,
                data.gamemission, server_mission);
        char text[128];
        snprintf(text, sizeof(text), "Game mismatch: server is %s (%s), client is %s (%s)",
                 D_MissionShortName(server_mission), D_GameModeName(server_mode),
                 D_MissionShortName(data.gamemission), D_GameModeName(data.gamemode));
        SendRejection(addr, text);
        return;
    }

    // The peer still holds a slot whose connection has ended: free it so the same address does not
    // occupy two. This drops the slot's reference to `addr`, which stays valid because NET_SV_Run
    // holds one of its own while the packet is handled.
    if (c != nullptr)
        FreeSlot(c);
    ServerClient *slot = nullptr;
    for (ServerClient &candidate : clients)
    {
        if (!candidate.active)
        {
            slot = &candidate;
            break;
        }
    }
    if (slot == nullptr)
        return;

    slot->active = 1;
    slot->player_number = -1;
    slot->connect_time = Now();
    NET_Conn_InitServer(&slot->connection, addr, protocol);
    slot->addr = addr;
    NET_ReferenceAddress(addr);
    slot->last_send_time = -1;
    slot->ready = 0;
    slot->last_gamedata_time = 0;
    slot->sendseq = 0;
    slot->acknowledged = 0;
    // Filling with 0xff gives each entry the sequence number 0xffffffff, so an unused entry does
    // not pass for tic 0 when a resend is checked.
    memset(slot->sendqueue, 0xff, sizeof(slot->sendqueue));
    slot->lowres_turn = data.lowres_turn;
    slot->max_players = data.max_players;
    slot->drone = data.drone;
    memcpy(slot->wad_sha1sum, data.wad_sha1sum, 20);
    memcpy(slot->deh_sha1sum, data.deh_sha1sum, 20);
    slot->is_libram = data.is_libram;
    slot->player_class = data.player_class;
    // The name is copied into a block of the slot's own, as it must outlive the packet it was read
    // from.
    const size_t length = strlen(name) + 1;
    slot->name = static_cast<char *>(Z_Malloc(length, PU_STATIC, nullptr));
    memcpy(slot->name, name, length);
    NET_Log("server: initialized new client from %s", NET_AddrToString(addr));

    // The reply is reliable and tells the client which protocol was agreed on. It stays with the
    // connection, so it is neither sent nor freed here.
    NetPacket *reply = NET_Conn_NewReliable(&slot->connection, net_packet_syn);
    NET_WriteString(reply, net_short_version);
    NET_WriteProtocol(reply, protocol);
}

// Answers a query from any address, with or without a slot, and changes no server state. Texts too
// long for their fields are cut by snprintf.
static void SendQueryResponse(NetAddress *addr)
{
    NET_Log("server: sending query response to %s", NET_AddrToString(addr));
    QueryData query;
    memset(&query, 0, sizeof(query));
    snprintf(query.version, sizeof(query.version), "%s", net_long_version);
    query.server_state = server_state;
    query.num_players = NumPlayers();
    query.max_players = MaxPlayers();
    query.gamemode = server_mode;
    query.gamemission = server_mission;
    const int p = M_CheckParmArgs("-servername", 1);
    snprintf(query.description, sizeof(query.description), "%s",
             p > 0 ? argument_vector.values[p + 1] : "Unnamed server");
    NetPacket *packet = NET_NewPacket(10);
    NET_WriteInt16(packet, net_packet_query_response);
    NET_PutQueryData(packet, &query);
    addr->module->SendPacket(addr, packet);
    NET_FreePacket(packet);
}

static void StartGame();

// Starts the game once each connected client is ready, drones included. It runs after each
// accepted start packet and again from NET_SV_Run in state 1, so the start also goes ahead when
// the last unready drone leaves instead of answering.
static void CheckStart()
{
    for (const ServerClient &c : clients)
    {
        if (Connected(&c) && !c.ready)
        {
            NET_Log("server: not all clients ready to start yet");
            return;
        }
    }
    NET_Log("server: all clients ready, starting game");
    StartGame();
}

// Tells whether a game version can play a mission. Missions 1 to 5 share the versions of mission
// 0: mission 3 with version 9 fits, with version 11 it does not, while mission 6 accepts 11 alone.
static bool VersionFitsMission(int32_t version, int32_t mission)
{
    if (mission >= 1 && mission <= 5)
        mission = 0;
    switch (mission)
    {
    case 0:
        return version >= 0 && version <= 10;
    case 6:
        return version == 11;
    case 7:
        return version == 12;
    case 8:
        return version == 13 || version == 14;
    default:
        return false;
    }
}

// Marks a client ready after the launch. The controller's packet must also carry the game
// settings; for other clients the rest of the packet is not read.
static void ParseGameStart(NetPacket *packet, ServerClient *c)
{
    NET_Log("server: processing game start packet");
    if (server_state != 1)
    {
        NET_Log("server: error: not in waiting start state, server_state=%d", server_state);
        return;
    }
    if (c == Controller())
    {
        // The settings are read into a local copy and checked there, so a bad packet leaves the
        // stored ones alone and the controller is not marked ready.
        GameSettings asked;
        if (!NET_GetGameSettings(packet, &asked))
        {
            NET_Log("server: error: no settings from controller");
            return;
        }
        if (asked.ticdup < 1 || asked.extratics < 0 || asked.extratics > kMaxExtraTics || asked.deathmatch > 3 ||
            asked.skill < -1 ||
            asked.skill > 4 || !VersionFitsMission(asked.gameversion, server_mission) ||
            !D_ValidEpisodeMap(server_mission, server_mode, asked.episode, asked.map))
        {
            NET_Log("server: error: invalid game settings");
            return;
        }
        settings = asked;
    }
    c->ready = 1;
    CheckStart();
    // Clients that are ready get a fresh report, so those who wait can follow the number of ready
    // players.
    for (ServerClient &other : clients)
        if (Connected(&other) && other.ready)
            SendWaitData(&other);
}

// Moves the server from the lobby to state 1 on the controller's word. From then on ParseSYN
// refuses newcomers, and a player who leaves before the start aborts it (see RunClient).
static void ParseLaunch(NetPacket *packet, ServerClient *c)
{
    NET_Log("server: processing launch packet");
    if (!ReadToEnd(packet, "launch"))
        return;
    ServerClient *controller = Controller();
    if (c != controller)
    {
        NET_Log("server: error: this client isn't the controller, %d != %d", c->player_number,
                controller != nullptr ? controller->player_number : -1);
        return;
    }
    if (server_state != 0)
    {
        NET_Log("server: error: not in waiting launch state, state=%d", server_state);
        return;
    }
    NET_Log("server: sending launch to all clients");
    AssignPlayers();
    const int num_players = NumPlayers();
    for (ServerClient &other : clients)
    {
        if (!Connected(&other))
            continue;
        NetPacket *packet = NET_Conn_NewReliable(&other.connection, net_packet_launch);
        NET_WriteInt8(packet, uint32_t(num_players));
    }
    server_state = 1;
}

// Freezes the player numbers, completes the settings and sends them to each client, then opens an
// empty window at tic 0.
static void StartGame()
{
    AssignPlayers();
    ForgetLeavers();
    settings.lowres_turn = 0;
    // One player with low-resolution turning switches it on for the whole game, because this one
    // flag governs how tics are written and read for all clients.
    for (ServerClient *p : players)
        if (p != nullptr && p->lowres_turn)
            settings.lowres_turn = 1;
    settings.num_players = NumPlayers();
    for (int i = 0; i < kMaxNetPlayers; ++i)
        settings.player_classes[i] = players[i] != nullptr ? players[i]->player_class : 0;
    for (ServerClient &c : clients)
    {
        if (!Connected(&c))
            continue;
        // The deadlock timer counts from the start; left at 0, CheckDeadlock would fire at once.
        c.last_gamedata_time = Now();
        // Clients get the same settings except for consoleplayer, which tells each its own number
        // (-1 for a drone).
        GameSettings own = settings;
        own.consoleplayer = c.player_number;
        NetPacket *packet = NET_Conn_NewReliable(&c.connection, net_packet_game_start);
        NET_PutGameSettings(packet, &own);
    }
    NET_Log("server: beginning game state");
    server_state = 2;
    memset(recvwindow, 0, sizeof(recvwindow));
    recvwindow_start = 0;
    ForgetLeavers();
}

// ------------------------------------------------------------------ in game

static void SendTics(ServerClient *c, uint32_t start, uint32_t end)
{
    if (!Connected(c))
        return;
    NetPacket *packet = NET_NewPacket(500);
    NET_WriteInt16(packet, net_packet_game_data);
    NET_WriteInt8(packet, start & 0xff);
    NET_WriteInt8(packet, (end - start + 1) & 0xff);
    for (uint32_t tic = start; tic <= end; ++tic)
    {
        const FullTic *full = &c->sendqueue[tic % kWindowSize];
        // The caller must make sure the queue still holds the whole range, since a slot with
        // another tic ends in I_Error. ParseResendRequest checks this; PumpSendQueue and
        // CheckDeadlock keep to recent tics.
        if (full->seq != tic)
            I_Error("Wanted to send %i, but %i is in its place", int32_t(tic), int32_t(full->seq));
        NET_PutFullTic(packet, full, settings.lowres_turn);
    }
    NET_Conn_SendPacket(&c->connection, packet);
    NET_FreePacket(packet);
}

// Asks a player for tics start to end, both included, and stamps the time on each so that
// CheckResends can repeat the request if they do not come.
static void RequestResend(ServerClient *c, uint32_t start, uint32_t end)
{
    if (!Connected(c) || c->player_number < 0)
        return;
    NET_Log("server: send resend to %s for tics %d-%d", NET_AddrToString(c->addr), int32_t(start),
            int32_t(end));
    NetPacket *packet = NET_NewPacket(20);
    NET_WriteInt16(packet, net_packet_game_data_resend);
    NET_WriteInt32(packet, start);
    NET_WriteInt8(packet, (end - start + 1) & 0xff);
    NET_Conn_SendPacket(&c->connection, packet);
    NET_FreePacket(packet);
    for (uint32_t tic = start; tic <= end; ++tic)
    {
        const uint32_t index = tic - recvwindow_start;
        // The range may run past the window, as with the six tics CheckDeadlock asks for near its
        // end; those tics have no entry to stamp.
        if (index < kWindowSize)
            recvwindow[index][c->player_number].resend_time = Now();
    }
}

// What one game-data packet carries, read whole before any of it is used.
struct ReceivedTic
{
    int32_t latency;
    TicDiff diff;
};
static ReceivedTic received_tics_buffer[256];

// An acknowledgement names the first tic the client has not yet received:
// at most the next tic relayed to it, and below what it acknowledged
// before it only when packets came out of order (then it is not taken).
static bool AckFits(ServerClient *c, uint32_t ackseq)
{
    if (int32_t(ackseq - c->sendseq) <= 0)
        return true;
    NET_Log("server: error: acknowledgement %d beyond the tics sent (%d); dropped", int32_t(ackseq),
            int32_t(c->sendseq));
    return false;
}

// Takes forward moves only: an older acknowledgement that arrives late must not pull
// `acknowledged` back, since LowestAck governs the window and the relay.
static void TakeAck(ServerClient *c, uint32_t ackseq)
{
    if (int32_t(ackseq - c->acknowledged) > 0)
    {
        NET_Log("server: acknowledged up to %d", int32_t(ackseq));
        c->acknowledged = ackseq;
    }
}

// Takes a player's commands in stages: read all, check all, compare with what is held, and only
// then store. A packet refused at any stage leaves the window untouched. At the end it asks for
// tics missing just before the packet.
static void ParseGameData(NetPacket *packet, ServerClient *c)
{
    if (server_state != 2)
    {
        NET_Log("server: error: not in game state: server_state=%d", server_state);
        return;
    }
    if (c->drone || c->player_number < 0)
    {
        NET_Log("server: error: game data from a drone?");
        return;
    }
    uint32_t ackseq, seq, num_tics;
    if (!NET_ReadInt8(packet, &ackseq) || !NET_ReadInt8(packet, &seq) || !NET_ReadInt8(packet, &num_tics))
    {
        NET_Log("server: error: failed to read header");
        return;
    }
    NET_Log("server: got game data, seq=%d, num_tics=%d, ackseq=%d", int32_t(seq), int32_t(num_tics),
            int32_t(ackseq));
    ackseq = NET_ExpandTicNum(recvwindow_start, ackseq);
    seq = NET_ExpandTicNum(recvwindow_start, seq);
    // A client sends its new tic with at most the extra tics before it, or
    // a resent run of the window; never none.
    if (num_tics < 1 || num_tics > kWindowSize)
    {
        NET_Log("server: error: game data of %d tics; dropped", int32_t(num_tics));
        return;
    }
    for (uint32_t i = 0; i < num_tics; ++i)
    {
        ReceivedTic *in = &received_tics_buffer[i];
        if (!NET_ReadSInt16(packet, &in->latency) || !NET_GetTicDiff(packet, &in->diff, settings.lowres_turn))
        {
            NET_Log("server: error: failed to read tic %u of %u; dropped", i, num_tics);
            return;
        }
    }
    if (!ReadToEnd(packet, "game data") || !AckFits(c, ackseq))
        return;

    const int player = c->player_number;
    // Every copy of a tic the client sends is the same. A packet with a
    // tic unlike the copy held was damaged on the way: a changed flag byte
    // can make the rest read as other, well-formed fields, and the tics
    // after it in the packet are no truer than the one that shows it.
    for (uint32_t i = 0; i < num_tics; ++i)
    {
        const uint32_t tic = seq + i;
        const uint32_t index = tic - recvwindow_start;
        // The subtraction is unsigned, so one test covers both sides: with the window at 100, tic
        // 98 gives 4294967294 and tic 228 gives 128, and both are outside.
        if (index >= kWindowSize || !recvwindow[index][player].active)
            continue;
        const TicDiff *held = &recvwindow[index][player].diff;
        const TicDiff *in = &received_tics_buffer[i].diff;
        if (held->diff != in->diff || memcmp(held->cmd, in->cmd, kTicCommandBytes) != 0)
        {
            NET_Log("server: error: tic %u for player %d differs from the copy held; dropped", tic, player);
            return;
        }
    }
    for (uint32_t i = 0; i < num_tics; ++i)
    {
        const uint32_t tic = seq + i;
        const uint32_t index = tic - recvwindow_start;
        if (index >= kWindowSize)
            continue;
        ReceiveEntry *entry = &recvwindow[index][player];
        const ReceivedTic *in = &received_tics_buffer[i];
        // Set before the duplicate test, so a repeated tic inside the window still shows that the
        // client is alive and holds off CheckDeadlock.
        c->last_gamedata_time = Now();
        if (entry->active)
            continue;
        entry->active = 1;
        entry->latency = in->latency;
        entry->diff = in->diff;
        NET_Log("server: stored tic %u for player %d", tic, player);
    }
    TakeAck(c, ackseq);

    // Tics before this packet that never came: ask for the run just below it.
    int32_t n = int32_t(seq - recvwindow_start);
    if (n > kWindowSize - 1)
        n = kWindowSize - 1;
    if (n >= 1)
    {
        // Walks down from the tic before the packet until it meets one that is held or already
        // asked for. With the window at 100, tics 100 and 101 held and a packet starting at 105, n
        // is 5, the walk stops at offset 1, and 102 to 104 are requested. Tics already asked for
        // are left to CheckResends, so each new packet does not repeat the request.
        int32_t i = n - 1;
        while (i >= 0 && !recvwindow[i][player].active && recvwindow[i][player].resend_time == 0)
            --i;
        const int32_t first = i + 1;
        if (first < n)
        {
            NET_Log("server: request resend for %d-%d before %d", int32_t(recvwindow_start) + first,
                    int32_t(recvwindow_start) + n - 1, int32_t(seq));
            RequestResend(c, recvwindow_start + uint32_t(first), recvwindow_start + uint32_t(n - 1));
        }
    }
}

// Takes an acknowledgement that comes without commands. ParseGameData refuses drones, so this is
// how a drone's progress reaches LowestAck.
static void ParseGameDataAck(NetPacket *packet, ServerClient *c)
{
    NET_Log("server: processing game data ack packet");
    if (server_state != 2)
    {
        NET_Log("server: error: not in game state, server_state=%d", server_state);
        return;
    }
    uint32_t ackseq;
    if (!NET_ReadInt8(packet, &ackseq))
    {
        NET_Log("server: error: missing acknowledgement field");
        return;
    }
    ackseq = NET_ExpandTicNum(recvwindow_start, ackseq);
    if (!ReadToEnd(packet, "game data acknowledgement") || !AckFits(c, ackseq))
        return;
    TakeAck(c, ackseq);
}

// Sends a client tics again from its send queue. A request is answered in full or not at all.
static void ParseResendRequest(NetPacket *packet, ServerClient *c)
{
    NET_Log("server: processing resend request");
    uint32_t start, num_tics;
    if (!NET_ReadInt32(packet, &start) || !NET_ReadInt8(packet, &num_tics))
    {
        NET_Log("server: error: missing fields for resend");
        return;
    }
    if (!ReadToEnd(packet, "resend request"))
        return;
    // A client asks at most for the tics of its window, and only for tics
    // the server relayed to it.
    const uint32_t end = start + num_tics - 1;
    if (num_tics == 0 || num_tics > kWindowSize || int32_t(end - c->sendseq) >= 0 || end < start)
    {
        NET_Log("server: error: resend request for %u tics from %d; dropped", num_tics, int32_t(start));
        return;
    }
    // The whole range is checked before sending, because SendTics treats a missing tic as a fatal
    // error and a client's request must not be able to cause one.
    for (uint32_t tic = start; tic <= end; ++tic)
    {
        if (c->sendqueue[tic % kWindowSize].seq != tic)
        {
            NET_Log("server: error: don't have tic %d any more, can't resend", int32_t(tic));
            return;
        }
    }
    NET_Log("server: resending tics %d-%d", int32_t(start), int32_t(end));
    SendTics(c, start, end);
}

// Builds and sends at most one new tic per call, and only when the other players' commands for it
// are all there; until then it returns and the next run tries again.
static void PumpSendQueue(ServerClient *c)
{
    const int32_t ahead_of_ack = int32_t(c->sendseq - LowestAck());
    const int32_t ahead_of_window = int32_t(c->sendseq - recvwindow_start);
    // Holds the relay to 40 tics past the slowest client's acknowledgement and inside the window.
    // The first limit also keeps unacknowledged tics in the 128-entry send queue, so they can be
    // sent again.
    if (ahead_of_ack < 0 || ahead_of_ack > 40 || ahead_of_window < 0 || ahead_of_window > kWindowSize - 1)
        return;
    const uint32_t index = uint32_t(ahead_of_window);
    int counted = 0;
    for (int p = 0; p < kMaxNetPlayers; ++p)
    {
        // A client's own command is left out, as it has that already. A drone's number is -1,
        // which matches no player, so it waits for and receives them all.
        if (p == c->player_number || !InTic(p, c->sendseq))
            continue;
        if (!recvwindow[index][p].active)
            return;
        ++counted;
    }
    // With no other player in the tic there is nothing to wait for, and empty tics could run far
    // ahead; this stops them at 10 tics past the window start.
    if (counted == 0 && ahead_of_window > 10)
        return;

    FullTic full;
    memset(&full, 0, sizeof(full));
    full.seq = c->sendseq;
    int32_t latency = 0;
    for (int p = 0; p < kMaxNetPlayers; ++p)
    {
        if (p == c->player_number || !InTic(p, c->sendseq))
            continue;
        const ReceiveEntry *entry = &recvwindow[index][p];
        if (!entry->active)
            continue;
        full.playeringame[p] = 1;
        full.cmds[p] = entry->diff;
        // The tic carries the largest latency reported by the other players in it.
        if (entry->latency > latency)
            latency = entry->latency;
    }
    full.latency = latency;
    c->sendqueue[c->sendseq % kWindowSize] = full;
    // Earlier tics go along so that a lost packet is made good by the next: with extratics 2, tic
    // 5 is sent as 3 to 5. The start is held at 0, so tic 1 goes out as 0 to 1.
    const int32_t first = int32_t(c->sendseq) - settings.extratics < 0 ? 0 : int32_t(c->sendseq) - settings.extratics;
    NET_Log("server: send tics %d-%d to %s", first, int32_t(c->sendseq), NET_AddrToString(c->addr));
    SendTics(c, uint32_t(first), c->sendseq);
    ++c->sendseq;
}

// Breaks a standstill in which each side waits for the other. After more than a second without
// usable commands it asks for six tics from the first gap and sends again what the client has not
// acknowledged. If the window has no gap for this player, nothing is sent.
static void CheckDeadlock(ServerClient *c)
{
    if (c->drone || c->player_number < 0 || Now() - c->last_gamedata_time <= 1000)
        return;
    NET_Log("server: no gamedata from %s since %d - deadlock?", NET_AddrToString(c->addr),
            int32_t(c->last_gamedata_time));
    for (uint32_t i = 0; i < kWindowSize; ++i)
    {
        if (recvwindow[i][c->player_number].active)
            continue;
        const uint32_t first = recvwindow_start + i;
        NET_Log("server: deadlock: sending resend request for %d-%d", int32_t(first), int32_t(first + 5));
        RequestResend(c, first, first + 5);
        // Restarts the one-second wait, so the nudge is not repeated on each run.
        c->last_gamedata_time = Now();
        if (c->acknowledged < c->sendseq)
        {
            NET_Log("server: also resending tics %d-%d to break deadlock", int32_t(c->acknowledged),
                    int32_t(c->sendseq - 1));
            SendTics(c, c->acknowledged, c->sendseq - 1);
        }
        break;
    }
}

// Drops tics from the front of the window that nobody needs any more: each connected client must
// have acknowledged them and each connected player's command must have arrived.
static void AdvanceWindow()
{
    // Without this guard and with no client left, LowestAck gives 0xffffffff and no command counts
    // as missing, so the loop would run through the whole number range.
    if (NumPlayers() == 0)
        return;
    while (recvwindow_start < LowestAck())
    {
        for (int p = 0; p < kMaxNetPlayers; ++p)
            if (players[p] != nullptr && Connected(players[p]) && !recvwindow[0][p].active)
                return;
        memmove(recvwindow, recvwindow + 1, sizeof(recvwindow[0]) * (kWindowSize - 1));
        memset(recvwindow[kWindowSize - 1], 0, sizeof(recvwindow[0]));
        ++recvwindow_start;
        NET_Log("server: advanced receive window to %d", int32_t(recvwindow_start));
    }
}

// Repeats requests that have gone unanswered for more than 300 ms, joining neighbouring tics into
// one packet. Gaps that were not asked for yet have resend_time 0 and are passed over.
static void CheckResends()
{
    const int64_t now = Now();
    for (int p = 0; p < kMaxNetPlayers; ++p)
    {
        ServerClient *c = players[p];
        if (c == nullptr || !Connected(c))
            continue;
        int32_t run_start = -1;
        int64_t run_time = 0;
        // Goes one step past the last row so that a run reaching the end of the window is closed
        // and sent too; `need` tests i first, so that row is not read. With the window at 200 and
        // rows 3 to 5 overdue, the request is for 203 to 205.
        for (int32_t i = 0; i <= kWindowSize; ++i)
        {
            const bool need = i < kWindowSize && !recvwindow[i][p].active &&
                              recvwindow[i][p].resend_time != 0 && now - recvwindow[i][p].resend_time > 300;
            if (need && run_start < 0)
            {
                run_start = i;
                run_time = recvwindow[i][p].resend_time;
            }
            else if (!need && run_start >= 0)
            {
                NET_Log("server: resend request to %s timed out for %u-%u (%u)", NET_AddrToString(c->addr),
                        recvwindow_start + uint32_t(run_start), recvwindow_start + uint32_t(i - 1),
                        uint32_t(run_time));
                RequestResend(c, recvwindow_start + uint32_t(run_start), recvwindow_start + uint32_t(i - 1));
                run_start = -1;
            }
        }
    }
}

// ------------------------------------------------------------------ the run

static void HandlePacket(NetPacket *packet, NetAddress *addr)
{
    if (NET_SV_MasterPacket(addr, packet))
        return;
    ServerClient *c = FindClient(addr);
    uint32_t type;
    if (!NET_ReadInt16(packet, &type))
        return;
    NET_Log("server: packet from %s; type %d", NET_AddrToString(addr), int32_t(type & ~net_packet_reliable));
    NET_LogPacket(packet);
    if (type == net_packet_syn)
    {
        ParseSYN(packet, c, addr);
        return;
    }
    if (type == net_packet_query)
    {
        SendQueryResponse(addr);
        return;
    }
    if (c == nullptr)
        return;
    // The connection layer sees the packet before the game does and may use it up. It gets the
    // address of `type`, so the switch must use the value as this call leaves it.
    if (NET_Conn_Packet(&c->connection, packet, &type))
        return;
    switch (type)
    {
    case net_packet_game_start:
        ParseGameStart(packet, c);
        break;
    case net_packet_game_data:
        ParseGameData(packet, c);
        break;
    case net_packet_game_data_ack:
        ParseGameDataAck(packet, c);
        break;
    case net_packet_game_data_resend:
        ParseResendRequest(packet, c);
        break;
    case net_packet_launch:
        ParseLaunch(packet, c);
        break;
    default:
        break;
    }
}

// One client's turn: runs its connection, clears up if that has ended, and otherwise sends what
// the server's state calls for.
static void RunClient(ServerClient *c)
{
    NET_Conn_Run(&c->connection);
    if (c->connection.state == net_conn_state_disconnected)
    {
        if (c->connection.disconnect_reason == net_disconnect_timeout)
        {
            NET_Log("server: client at %s timed out", NET_AddrToString(c->addr));
            NET_SV_BroadcastMessage("Client '%s' timed out and disconnected", c->name);
        }
        // Cleared before the game is ended, so NET_SV_GameEnded passes over this client. The slot
        // itself is freed later, because the messages still use its name.
        c->active = 0;
        // Player numbers and settings are about to be fixed in state 1, so losing a player there
        // calls off the start. A lost drone does not.
        if (server_state == 1 && !c->drone)
        {
            NET_SV_BroadcastMessage("Game startup aborted because player '%s' disconnected.", c->name);
            NET_SV_GameEnded();
        }
        FreeSlot(c);
        // Drones alone do not keep a game going: when the last player is gone, the remaining
        // clients are disconnected and the server is back in the lobby.
        if (NumPlayers() == 0)
        {
            NET_Log("server: no player clients left, game ended");
            NET_SV_GameEnded();
        }
        return;
    }
    if (c->connection.state != net_conn_state_connected)
        return;
    if (server_state == 0)
    {
        if (c->last_send_time < 0 || Now() - c->last_send_time > 1000)
            SendWaitData(c);
    }
    else if (server_state == 2)
    {
        PumpSendQueue(c);
        CheckDeadlock(c);
    }
}

// One pass of the server, to be called again and again. Packets are taken before the clients'
// turns so that commands just received can be relayed in the same pass, and the window moves last,
// after the relay has read it.
void NET_SV_Run()
{
    if (!server_initialized)
        return;
    NET_SV_MasterUpkeep();
    NetAddress *addr;
    NetPacket *packet;
    while (NET_RecvPacket(server_context, &addr, &packet))
    {
        // Held while the packet is handled: ParseSYN may free the slot that refers to this address
        // and then go on using it.
        NET_ReferenceAddress(addr);
        HandlePacket(packet, addr);
        NET_FreePacket(packet);
        NET_ReleaseAddress(addr);
    }
    for (ServerClient &c : clients)
        if (c.active)
            RunClient(&c);
    if (server_state == 1)
        CheckStart();
    if (server_state == 2)
    {
        AdvanceWindow();
        CheckResends();
    }
}

// Makes the server ready to run, in an empty lobby. The context is made on the first call and
// kept, so a later call leaves its modules in place; NET_SV_Reset is what removes them.
void NET_SV_Init()
{
    if (server_context == nullptr)
        server_context = NET_NewContext();
    for (ServerClient &c : clients)
        if (c.active)
            FreeSlot(&c);
    AssignPlayers();
    server_state = 0;
    server_mode = kModeUndecided;
    server_mission = 0;
    master_answered = 0;
    master_registered = 0;
    server_initialized = 1;
}

// Is nullptr until the first NET_SV_Init.
NetContext *NET_SV_Context()
{
    return server_context;
}

// Needs NET_SV_Init to have run, since it adds to the context made there. After NET_SV_Reset the
// modules have to be added again.
void NET_SV_AddModule(NetModule *module)
{
    module->InitServer();
    NET_AddModule(server_context, module);
}

// Only starts the disconnects; the slots empty as NET_SV_Run goes on. NET_SV_ActiveClients tells
// when none is left.
void NET_SV_DisconnectClients()
{
    for (ServerClient &c : clients)
        if (c.active)
            NET_Conn_Disconnect(&c.connection);
}

// Counts slots in use, including those still connecting or closing, so it can be above
// NumConnected.
int NET_SV_ActiveClients()
{
    int n = 0;
    for (const ServerClient &c : clients)
        n += c.active;
    return n;
}

// Frees the slots at once, without the disconnect exchange; for an orderly end, call
// NET_SV_DisconnectClients and keep running first. Afterwards NET_SV_Run does nothing until
// NET_SV_Init is called again.
void NET_SV_Reset()
{
    for (ServerClient &c : clients)
        if (c.active)
            FreeSlot(&c);
    // The context is a zone block that lives as long as the program; a
    // restart empties it rather than making another.
    if (server_context != nullptr)
        server_context->num_modules = 0;
    NET_SV_ForgetMaster();
    server_initialized = 0;
    server_state = 0;
    server_mode = kModeUndecided;
    memset(recvwindow, 0, sizeof(recvwindow));
    recvwindow_start = 0;
}
