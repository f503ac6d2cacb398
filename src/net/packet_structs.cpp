// Writers and readers of the records the network carries. A reader stops at
// the first missing byte and returns false; the caller drops the packet.
#include "net/packet_structs.h"

#include <cstring>

#include "net/packet.h"
#include "core/string_helpers.h"

// Turns the protocol's records into packet bytes and back. Each Put function has a Get function
// that must take the fields in the same order and widths, since nothing on the wire names a field.
// Tic commands pass through a second stage: NET_TicDiffMake marks what a new command changes,
// NET_PutTicDiff sends the marked fields, and at the other end NET_GetTicDiff and NET_TicDiffApply
// rebuild the command from a base. A full tic bundles one such difference per player in the game.
// The command code shares one static layout, which must match the running game's struct before a
// command is handled.
const char net_short_version[] = "Merid 9.1";
const char net_long_version[] = "Meridian Karn 9.1";

// Byte offsets of the fields that travel, the same in every game's command.
enum : int
{
    cmd_forward_move = 0,
    cmd_side_move = 1,
    cmd_angle_turn = 2,  // 16 bits in the machine's order
    cmd_chat_char = 4,
    cmd_buttons = 5,
    cmd_consistency = 6,
    cmd_buttons2 = 7,
    cmd_inventory = 8,  // in the machine's order
};

// Where the rest sits differs: the second game's spare word is 16 bits, so
// its look-and-fly and artifact bytes come two bytes earlier than the
// others'. Each program sets its own at start-up.
static TicCommandLayout layout = kWideSpareTicCommandLayout;
// These three look like the constants above but read the layout at run time, so one compiled copy
// of the code below serves both layouts.
#define cmd_look_fly (layout.look_fly)
#define cmd_artifact (layout.artifact)
#define cmd_untransmitted (layout.untransmitted)

// Affects every later call, so switching while differences are in flight would read their bytes at
// the wrong offsets.
void NET_SetTicCommandLayout(const TicCommandLayout &own)
{
    layout = own;
}

static int16_t GetTurn(const uint8_t *cmd)
{
    int16_t v;
    // The command is a plain byte array, so memcpy moves the 16 bits without assuming alignment or
    // breaking the aliasing rules.
    memcpy(&v, cmd + cmd_angle_turn, 2);
    return v;
}

static void SetTurn(uint8_t *cmd, int16_t v)
{
    memcpy(cmd + cmd_angle_turn, &v, 2);
}

// Widens either form to 32 bits. The narrow field is read as unsigned, so the bytes of 0xFFFF give
// 65535 and not -1.
static int32_t GetInventory(const uint8_t *cmd)
{
    if (layout.inventory_bytes == 2)
    {
        uint16_t v;
        memcpy(&v, cmd + cmd_inventory, 2);
        return v;
    }
    int32_t v;
    memcpy(&v, cmd + cmd_inventory, 4);
    return v;
}

static void SetInventory(uint8_t *cmd, int32_t v)
{
    if (layout.inventory_bytes == 2)
    {
        // The narrow field keeps the low 16 bits. Writing four bytes here would run over the
        // look-and-fly and artifact bytes at offsets 10 and 11.
        const uint16_t low = uint16_t(v);
        memcpy(cmd + cmd_inventory, &low, 2);
        return;
    }
    memcpy(cmd + cmd_inventory, &v, 4);
}

// Reads into 32-bit fields of the records.
static bool Get8(NetPacket *packet, int32_t *field)
{
    // The value goes through a local so that a failed read leaves the field as it was. The byte is
    // taken as unsigned: a -1 that was written as 0xFF comes back as 255, which is why fields that
    // may be negative use GetS8.
    uint32_t v;
    if (!NET_ReadInt8(packet, &v))
        return false;
    *field = int32_t(v);
    return true;
}

static bool GetS8(NetPacket *packet, int32_t *field)
{
    return NET_ReadSInt8(packet, field);
}

// A string read into a buffer of `size` bytes, cut to fit.
static bool GetText(NetPacket *packet, char *buffer, size_t size, bool safe)
{
    // Both readers return null when no complete string is left. The text is copied out at once, so
    // the record does not depend on the reader's pointer.
    const char *text = safe ? NET_ReadSafeString(packet) : NET_ReadString(packet);
    if (text == nullptr)
        return false;
    M_StringCopy(buffer, text, size);
    return true;
}

// ---------------------------------------------------------------- settings

void NET_PutGameSettings(NetPacket *packet, const GameSettings *s)
{
    // The wire order is not the memory order of the struct: episode follows the three monster
    // settings here. A new field has to be added at the same place in NET_GetGameSettings.
    NET_WriteInt8(packet, uint32_t(s->ticdup));
    NET_WriteInt8(packet, uint32_t(s->extratics));
    NET_WriteInt8(packet, uint32_t(s->deathmatch));
    NET_WriteInt8(packet, uint32_t(s->nomonsters));
    NET_WriteInt8(packet, uint32_t(s->fast_monsters));
    NET_WriteInt8(packet, uint32_t(s->respawn_monsters));
    NET_WriteInt8(packet, uint32_t(s->episode));
    NET_WriteInt8(packet, uint32_t(s->map));
    NET_WriteInt8(packet, uint32_t(s->skill));
    NET_WriteInt8(packet, uint32_t(s->gameversion));
    NET_WriteInt8(packet, uint32_t(s->lowres_turn));
    NET_WriteInt8(packet, uint32_t(s->new_sync));
    NET_WriteInt32(packet, uint32_t(s->timelimit));
    NET_WriteInt8(packet, uint32_t(s->loadgame));
    NET_WriteInt8(packet, uint32_t(s->random));
    NET_WriteInt8(packet, uint32_t(s->num_players));
    NET_WriteInt8(packet, uint32_t(s->consoleplayer));
    // The second bound keeps the loop inside player_classes if the count is too large.
    for (int i = 0; i < s->num_players && i < kMaxNetPlayers; ++i)
        NET_WriteInt8(packet, uint32_t(s->player_classes[i]));
}

bool NET_GetGameSettings(NetPacket *packet, GameSettings *s)
{
    uint32_t timelimit;
    // The && chain runs left to right and stops at the first failure, so it fixes the read order
    // as well as the check. On failure the fields already read stay overwritten, and the caller
    // must not use the record. Skill, loadgame and consoleplayer are read as signed bytes so that
    // -1 survives the trip.
    bool ok = Get8(packet, &s->ticdup) && Get8(packet, &s->extratics) && Get8(packet, &s->deathmatch) &&
              Get8(packet, &s->nomonsters) && Get8(packet, &s->fast_monsters) &&
              Get8(packet, &s->respawn_monsters) && Get8(packet, &s->episode) && Get8(packet, &s->map) &&
              GetS8(packet, &s->skill) && Get8(packet, &s->gameversion) && Get8(packet, &s->lowres_turn) &&
              Get8(packet, &s->new_sync) && NET_ReadInt32(packet, &timelimit) && GetS8(packet, &s->loadgame) &&
              Get8(packet, &s->random) && Get8(packet, &s->num_players) && GetS8(packet, &s->consoleplayer);
    if (!ok)
        return false;
    s->timelimit = int32_t(timelimit);
    // Must come before the loop below, which uses the count as its bound. Get8 cannot give a
    // negative count, so the upper limit is enough; a count of 0 passes and leaves all classes 0.
    if (s->num_players > kMaxNetPlayers || s->consoleplayer < -1 || s->consoleplayer >= kMaxNetPlayers)
        return false;
    for (int i = 0; i < s->num_players; ++i)
        if (!Get8(packet, &s->player_classes[i]))
            return false;
    // The packet carries the classes of the players in the game only; the
    // other slots must not keep whatever the record held before.
    for (int i = s->num_players; i < kMaxNetPlayers; ++i)
        s->player_classes[i] = 0;
    return true;
}

// ---------------------------------------------------------------- connect data

void NET_PutConnectData(NetPacket *packet, const ConnectData *d)
{
    NET_WriteInt8(packet, uint32_t(d->gamemode));
    NET_WriteInt8(packet, uint32_t(d->gamemission));
    NET_WriteInt8(packet, uint32_t(d->lowres_turn));
    NET_WriteInt8(packet, uint32_t(d->drone));
    NET_WriteInt8(packet, uint32_t(d->max_players));
    NET_WriteInt8(packet, uint32_t(d->is_libram));
    NET_WriteSHA1Sum(packet, d->wad_sha1sum);
    NET_WriteSHA1Sum(packet, d->deh_sha1sum);
    NET_WriteInt8(packet, uint32_t(d->player_class));
}

bool NET_GetConnectData(NetPacket *packet, ConnectData *d)
{
    // The values are taken as sent, without range checks, so a caller that indexes or switches on
    // them has to check them first. The two checksums fill 20 bytes each.
    return Get8(packet, &d->gamemode) && Get8(packet, &d->gamemission) && Get8(packet, &d->lowres_turn) &&
           Get8(packet, &d->drone) && Get8(packet, &d->max_players) && Get8(packet, &d->is_libram) &&
           NET_ReadSHA1Sum(packet, d->wad_sha1sum) && NET_ReadSHA1Sum(packet, d->deh_sha1sum) &&
           Get8(packet, &d->player_class);
}

// ---------------------------------------------------------------- wait data

void NET_PutWaitData(NetPacket *packet, const WaitData *d)
{
    NET_WriteInt8(packet, uint32_t(d->num_players));
    NET_WriteInt8(packet, uint32_t(d->num_drones));
    NET_WriteInt8(packet, uint32_t(d->ready_players));
    NET_WriteInt8(packet, uint32_t(d->max_players));
    NET_WriteInt8(packet, uint32_t(d->is_controller));
    NET_WriteInt8(packet, uint32_t(d->consoleplayer));
    // Names and addresses travel in pairs per player, and the count sent above tells the reader
    // how many pairs to expect.
    for (int i = 0; i < d->num_players && i < kMaxNetPlayers; ++i)
    {
        NET_WriteString(packet, d->player_names[i]);
        NET_WriteString(packet, d->player_addrs[i]);
    }
    NET_WriteSHA1Sum(packet, d->wad_sha1sum);
    NET_WriteSHA1Sum(packet, d->deh_sha1sum);
    NET_WriteInt8(packet, uint32_t(d->is_libram));
}

bool NET_GetWaitData(NetPacket *packet, WaitData *d)
{
    // The console player is the one signed field here, so that a client without a player number
    // can be told -1.
    if (!(Get8(packet, &d->num_players) && Get8(packet, &d->num_drones) && Get8(packet, &d->ready_players) &&
          Get8(packet, &d->max_players) && Get8(packet, &d->is_controller) && GetS8(packet, &d->consoleplayer)))
        return false;
    // The count came from the packet as 0 to 255, and the name tables have eight rows; without
    // this test the loop would write past them.
    if (d->num_players > kMaxNetPlayers)
        return false;
    for (int i = 0; i < d->num_players; ++i)
    {
        // An over-long text is cut in the record but is still consumed whole from the packet, so
        // the next field is read from the right place.
        if (!GetText(packet, d->player_names[i], kWaitTextSize, false) ||
            !GetText(packet, d->player_addrs[i], kWaitTextSize, false))
            return false;
    }
    return NET_ReadSHA1Sum(packet, d->wad_sha1sum) && NET_ReadSHA1Sum(packet, d->deh_sha1sum) &&
           Get8(packet, &d->is_libram);
}

// ---------------------------------------------------------------- query data

void NET_PutQueryData(NetPacket *packet, const QueryData *d)
{
    NET_WriteString(packet, d->version);
    NET_WriteInt8(packet, uint32_t(d->server_state));
    NET_WriteInt8(packet, uint32_t(d->num_players));
    NET_WriteInt8(packet, uint32_t(d->max_players));
    NET_WriteInt8(packet, uint32_t(d->gamemode));
    NET_WriteInt8(packet, uint32_t(d->gamemission));
    NET_WriteString(packet, d->description);
    // The list comes from NET_WriteProtocolList itself; the record's own protocol field is not
    // sent.
    NET_WriteProtocolList(packet);
}

bool NET_GetQueryData(NetPacket *packet, QueryData *d)
{
    // The texts end up on a terminal or a screen: control characters from
    // a stranger's server are dropped.
    if (!(GetText(packet, d->version, sizeof(d->version), true) && Get8(packet, &d->server_state) &&
          Get8(packet, &d->num_players) && Get8(packet, &d->max_players) && Get8(packet, &d->gamemode) &&
          Get8(packet, &d->gamemission) && GetText(packet, d->description, sizeof(d->description), true)))
        return false;
    // Read last, after the fixed fields. The true returned below vouches for the fields before it,
    // not for the protocol value stored here.
    d->protocol = NET_ReadProtocolList(packet);
    return true;
}

// ---------------------------------------------------------------- tic commands

void NET_TicDiffMake(const uint8_t *last, const uint8_t *cmd, TicDiff *diff)
{
    diff->diff = 0;
    // The whole command is copied, marked or not; NET_PutTicDiff later picks the marked fields out
    // of it.
    memcpy(diff->cmd, cmd, kTicCommandBytes);
    if (last[cmd_forward_move] != cmd[cmd_forward_move])
        diff->diff |= net_diff_forward;
    if (last[cmd_side_move] != cmd[cmd_side_move])
        diff->diff |= net_diff_strafe;
    if (GetTurn(last) != GetTurn(cmd))
        diff->diff |= net_diff_turn;
    if (last[cmd_buttons] != cmd[cmd_buttons])
        diff->diff |= net_diff_buttons;
    if (last[cmd_consistency] != cmd[cmd_consistency])
        diff->diff |= net_diff_consistency;
    if (cmd[cmd_chat_char] != 0)
        diff->diff |= net_diff_chat_char;
    // Two fields share this flag and always travel together, so an artifact use also sends an
    // unchanged look-and-fly byte.
    if (last[cmd_look_fly] != cmd[cmd_look_fly] || cmd[cmd_artifact] != 0)
        diff->diff |= net_diff_look_fly;
    if (last[cmd_buttons2] != cmd[cmd_buttons2] || GetInventory(cmd) != 0)
        diff->diff |= net_diff_buttons2;
}

void NET_TicDiffApply(const uint8_t *base, const TicDiff *diff, uint8_t *result)
{
    // Built in a local buffer so that result may be the same memory as base, letting a caller
    // update a running command in place.
    uint8_t out[kTicCommandBytes];
    memcpy(out, base, kTicCommandBytes);
    const uint8_t *in = diff->cmd;
    if (diff->diff & net_diff_forward)
        out[cmd_forward_move] = in[cmd_forward_move];
    if (diff->diff & net_diff_strafe)
        out[cmd_side_move] = in[cmd_side_move];
    if (diff->diff & net_diff_turn)
        SetTurn(out, GetTurn(in));
    if (diff->diff & net_diff_buttons)
        out[cmd_buttons] = in[cmd_buttons];
    if (diff->diff & net_diff_consistency)
        out[cmd_consistency] = in[cmd_consistency];
    // A chat character must not carry over from the base, or one key press would repeat in every
    // following tic.
    out[cmd_chat_char] = (diff->diff & net_diff_chat_char) ? in[cmd_chat_char] : 0;
    if (diff->diff & net_diff_look_fly)
    {
        out[cmd_look_fly] = in[cmd_look_fly];
        out[cmd_artifact] = in[cmd_artifact];
    }
    else
    {
        // The look-and-fly byte keeps the base's value here, while the artifact is cleared because
        // it is an action for one tic.
        out[cmd_artifact] = 0;
    }
    if (diff->diff & net_diff_buttons2)
    {
        out[cmd_buttons2] = in[cmd_buttons2];
        SetInventory(out, GetInventory(in));
    }
    else
    {
        // As with the artifact: buttons2 persists from the base, the inventory value does not.
        SetInventory(out, 0);
    }
    // A remote player's command carries nothing beyond the fields sent.
    memset(out + cmd_untransmitted, 0, kTicCommandBytes - cmd_untransmitted);
    memcpy(result, out, kTicCommandBytes);
}

void NET_PutTicDiff(NetPacket *packet, const TicDiff *diff, int32_t lowres_turn)
{
    const uint8_t *cmd = diff->cmd;
    // The flags go first, because the reader learns from them which fields follow. All eight fit
    // in this one byte.
    NET_WriteInt8(packet, diff->diff);
    if (diff->diff & net_diff_forward)
        NET_WriteInt8(packet, cmd[cmd_forward_move]);
    if (diff->diff & net_diff_strafe)
        NET_WriteInt8(packet, cmd[cmd_side_move]);
    if (diff->diff & net_diff_turn)
    {
        // Low-resolution turning sends the high part alone and drops the remainder toward zero: a
        // turn of 1000 goes out as 3 and is read back as 768. Both ends must agree on lowres_turn,
        // since it also decides whether one byte or two are used.
        if (lowres_turn)
            NET_WriteInt8(packet, uint32_t(GetTurn(cmd) / 256));
        else
            NET_WriteInt16(packet, uint32_t(GetTurn(cmd)));
    }
    if (diff->diff & net_diff_buttons)
        NET_WriteInt8(packet, cmd[cmd_buttons]);
    if (diff->diff & net_diff_consistency)
        NET_WriteInt8(packet, cmd[cmd_consistency]);
    if (diff->diff & net_diff_chat_char)
        NET_WriteInt8(packet, cmd[cmd_chat_char]);
    if (diff->diff & net_diff_look_fly)
    {
        NET_WriteInt8(packet, cmd[cmd_look_fly]);
        NET_WriteInt8(packet, cmd[cmd_artifact]);
    }
    if (diff->diff & net_diff_buttons2)
    {
        NET_WriteInt8(packet, cmd[cmd_buttons2]);
        // Sent as 16 bits in both layouts, so a value in the wide field has to lie within 0 to
        // 65535 to arrive unchanged.
        NET_WriteInt16(packet, uint32_t(GetInventory(cmd)));
    }
}

static bool GetByteField(NetPacket *packet, uint8_t *cmd, int offset)
{
    uint32_t v;
    if (!NET_ReadInt8(packet, &v))
        return false;
    cmd[offset] = uint8_t(v);
    return true;
}

bool NET_GetTicDiff(NetPacket *packet, TicDiff *diff, int32_t lowres_turn)
{
    // Fields without a flag read as 0 and not as bytes from an earlier packet.
    memset(diff->cmd, 0, sizeof(diff->cmd));
    uint8_t *cmd = diff->cmd;
    if (!NET_ReadInt8(packet, &diff->diff))
        return false;
    // The tests follow the order of NET_PutTicDiff exactly; swapping two of them would give each
    // the other's bytes.
    if ((diff->diff & net_diff_forward) && !GetByteField(packet, cmd, cmd_forward_move))
        return false;
    if ((diff->diff & net_diff_strafe) && !GetByteField(packet, cmd, cmd_side_move))
        return false;
    if (diff->diff & net_diff_turn)
    {
        int32_t turn;
        if (lowres_turn)
        {
            if (!NET_ReadSInt8(packet, &turn))
                return false;
            // Undoes the division by 256 in the writer. A signed byte gives at most -32768 to
            // 32512, which fits the 16-bit field.
            turn *= 256;
        }
        else if (!NET_ReadSInt16(packet, &turn))
        {
            return false;
        }
        SetTurn(cmd, int16_t(turn));
    }
    if ((diff->diff & net_diff_buttons) && !GetByteField(packet, cmd, cmd_buttons))
        return false;
    if ((diff->diff & net_diff_consistency) && !GetByteField(packet, cmd, cmd_consistency))
        return false;
    if ((diff->diff & net_diff_chat_char) && !GetByteField(packet, cmd, cmd_chat_char))
        return false;
    if ((diff->diff & net_diff_look_fly) &&
        !(GetByteField(packet, cmd, cmd_look_fly) && GetByteField(packet, cmd, cmd_artifact)))
        return false;
    if (diff->diff & net_diff_buttons2)
    {
        uint32_t inventory;
        if (!GetByteField(packet, cmd, cmd_buttons2) || !NET_ReadInt16(packet, &inventory))
            return false;
        SetInventory(cmd, int32_t(inventory));
    }
    return true;
}

// ---------------------------------------------------------------- full tics

void NET_PutFullTic(NetPacket *packet, const FullTic *tic, int32_t lowres_turn)
{
    // The record's seq is not part of the wire form, so whoever sends or receives the tic has to
    // carry the number separately.
    NET_WriteInt16(packet, uint32_t(tic->latency));
    // Bit i stands for player i: players 0 and 2 in the game give 5. The differences follow in the
    // same rising order, without a player number of their own.
    uint32_t bits = 0;
    for (int i = 0; i < kMaxNetPlayers; ++i)
        if (tic->playeringame[i])
            bits |= 1u << i;
    NET_WriteInt8(packet, bits);
    for (int i = 0; i < kMaxNetPlayers; ++i)
        if (tic->playeringame[i])
            NET_PutTicDiff(packet, &tic->cmds[i], lowres_turn);
}

bool NET_GetFullTic(NetPacket *packet, FullTic *tic, int32_t lowres_turn)
{
    uint32_t bits;
    if (!NET_ReadSInt16(packet, &tic->latency) || !NET_ReadInt8(packet, &bits))
        return false;
    for (int i = 0; i < kMaxNetPlayers; ++i)
    {
        // Eight slots match the eight bits of the byte, so no value of it can index outside the
        // tables.
        tic->playeringame[i] = (bits >> i) & 1;
        if (tic->playeringame[i])
        {
            if (!NET_GetTicDiff(packet, &tic->cmds[i], lowres_turn))
                return false;
        }
        else
        {
            // Clears the command of an absent player, so that a reused record keeps nothing from
            // an earlier tic.
            tic->cmds[i] = {};
        }
    }
    return true;
}

// Puts the low byte into base's block of 256 and then moves one block up or down if the two lie on
// opposite sides of a boundary. Base 496 with byte 5 gives 261 at first; the low byte of base is
// 240, so 256 is added and the result is 517. Base 517 with byte 250 gives 762, then 506. The
// answer is right as long as the true number is near base.
uint32_t NET_ExpandTicNum(uint32_t base, uint32_t b)
{
    const uint32_t low = base & 0xff;
    b &= 0xff;
    uint32_t result = (base & ~0xffu) | b;
    if (low < 64 && b > 176)
        result -= 256;
    if (low > 176 && b < 64)
        result += 256;
    return result;
}
