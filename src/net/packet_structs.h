// The records the network carries and the packet types of the protocol:
// game settings, connect data, wait data, query data, tic-command
// differences and full tics, each with its writer and its checked reader.
#pragma once
#include <cstdint>

struct NetPacket;

// The game's tic commands are copied as opaque bytes of this size; the
// fields that travel sit at fixed byte offsets in every game's command.
constexpr int kTicCommandBytes = 24;
constexpr int kMaxNetPlayers = 8;
// Extra tics sent before each new one: a sender keeps 128 tics to send
// again, and a packet's count byte carries at most the new tic and the 127
// before it.
constexpr int32_t kMaxExtraTics = 127;

// Every packet begins with a 16-bit type; this bit marks a reliable packet.
constexpr uint32_t net_packet_reliable = 0x8000;

enum NetPacketType : uint32_t
{
    net_packet_syn = 0,
    net_packet_rejected = 2,
    net_packet_keepalive = 3,
    net_packet_waiting_data = 4,
    net_packet_game_start = 5,
    net_packet_game_data = 6,
    net_packet_game_data_ack = 7,
    net_packet_disconnect = 8,
    net_packet_disconnect_ack = 9,
    net_packet_reliable_ack = 10,
    net_packet_game_data_resend = 11,
    net_packet_console_message = 12,
    net_packet_query = 13,
    net_packet_query_response = 14,
    net_packet_launch = 15,
    net_packet_hole_punch = 16,
};

// Packets to and from the master server (never reliable).
enum NetMasterPacketType : uint32_t
{
    net_master_add = 0,
    net_master_add_response = 1,
    net_master_query = 2,
    net_master_query_response = 3,
    net_master_hole_punch = 10,
    net_master_hole_punch_all = 11,
};

constexpr uint32_t net_syn_magic = 0x56abe18c;
constexpr uint32_t net_old_syn_magic = 0xccd974d4;
extern const char net_short_version[];  // in SYNs, SYN replies and rejections
extern const char net_long_version[];   // in query responses

// The settings of the game that starts, in memory order (25 values).
struct GameSettings
{
    int32_t ticdup;
    int32_t extratics;
    int32_t deathmatch;
    int32_t episode;
    int32_t nomonsters;
    int32_t fast_monsters;
    int32_t respawn_monsters;
    int32_t map;
    int32_t skill;
    int32_t gameversion;
    int32_t lowres_turn;
    int32_t new_sync;
    int32_t timelimit;
    int32_t loadgame;
    int32_t random;
    int32_t num_players;
    int32_t consoleplayer;
    int32_t player_classes[kMaxNetPlayers];
};
static_assert(sizeof(GameSettings) == 25 * 4);

// What a client tells the server about itself when it connects.
struct ConnectData
{
    int32_t gamemode;
    int32_t gamemission;
    int32_t lowres_turn;
    int32_t drone;
    int32_t max_players;
    int32_t is_libram;
    uint8_t wad_sha1sum[20];
    uint8_t deh_sha1sum[20];
    int32_t player_class;
};
static_assert(sizeof(ConnectData) == 6 * 4 + 40 + 4);

// What the server tells a client that waits for the launch.
constexpr int kWaitTextSize = 30;
struct WaitData
{
    int32_t num_players;
    int32_t num_drones;
    int32_t ready_players;
    int32_t max_players;
    int32_t is_controller;
    int32_t consoleplayer;
    char player_names[kMaxNetPlayers][kWaitTextSize];
    char player_addrs[kMaxNetPlayers][kWaitTextSize];
    uint8_t wad_sha1sum[20];
    uint8_t deh_sha1sum[20];
    int32_t is_libram;
};

// A server's answer to a query.
constexpr int kQueryTextSize = 128;
struct QueryData
{
    char version[kQueryTextSize];
    int32_t server_state;
    int32_t num_players;
    int32_t max_players;
    int32_t gamemode;
    int32_t gamemission;
    char description[kQueryTextSize];
    int32_t protocol;
};

// The flags of a tic-command difference: which fields travel.
enum : uint32_t
{
    net_diff_forward = 0x01,
    net_diff_strafe = 0x02,
    net_diff_turn = 0x04,
    net_diff_buttons = 0x08,
    net_diff_consistency = 0x10,
    net_diff_chat_char = 0x20,
    net_diff_look_fly = 0x40,
    net_diff_buttons2 = 0x80,
};

struct TicDiff
{
    uint32_t diff;
    alignas(4) uint8_t cmd[kTicCommandBytes];
};

// The commands of all players for one tic, as the server relays them.
struct FullTic
{
    int32_t latency;
    uint32_t seq;
    int32_t playeringame[kMaxNetPlayers];
    TicDiff cmds[kMaxNetPlayers];
};

void NET_PutGameSettings(NetPacket *packet, const GameSettings *settings);
// Refuses a player count above eight and a player number outside -1..7:
// both index the players' tables of whoever reads them. The classes of the
// slots past the player count are 0.
bool NET_GetGameSettings(NetPacket *packet, GameSettings *settings);
void NET_PutConnectData(NetPacket *packet, const ConnectData *data);
bool NET_GetConnectData(NetPacket *packet, ConnectData *data);
void NET_PutWaitData(NetPacket *packet, const WaitData *data);
// Names and addresses are cut to 29 characters; more than eight players is
// refused.
bool NET_GetWaitData(NetPacket *packet, WaitData *data);
void NET_PutQueryData(NetPacket *packet, const QueryData *data);
// Texts are cleaned of unprintable characters and cut to fit.
bool NET_GetQueryData(NetPacket *packet, QueryData *data);

// Where a game's command keeps the fields that travel after the first eight
// bytes: the look-and-fly and artifact bytes, the size of the inventory
// field at byte 8, and the first byte not sent.
struct TicCommandLayout
{
    int look_fly;
    int artifact;
    int inventory_bytes;  // 2 or 4
    int untransmitted;
};
// The first and third games': a 32-bit field at byte 8.
constexpr TicCommandLayout kWideSpareTicCommandLayout = {12, 13, 4, 14};
// The second game's: a 16-bit spare word at byte 8.
constexpr TicCommandLayout kNarrowSpareTicCommandLayout = {10, 11, 2, 12};
void NET_SetTicCommandLayout(const TicCommandLayout &layout);

// Commands are 24-byte tic-command records.
void NET_TicDiffMake(const uint8_t *last_sent, const uint8_t *command, TicDiff *diff);
void NET_TicDiffApply(const uint8_t *base, const TicDiff *diff, uint8_t *result);
void NET_PutTicDiff(NetPacket *packet, const TicDiff *diff, int32_t lowres_turn);
bool NET_GetTicDiff(NetPacket *packet, TicDiff *diff, int32_t lowres_turn);
void NET_PutFullTic(NetPacket *packet, const FullTic *tic, int32_t lowres_turn);
bool NET_GetFullTic(NetPacket *packet, FullTic *tic, int32_t lowres_turn);

// The full tic number that an 8-bit tic number on the wire stands for,
// taken near the receiver's own reference.
uint32_t NET_ExpandTicNum(uint32_t base, uint32_t b);
