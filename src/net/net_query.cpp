// Server discovery and the master server. A search keeps a short list of
// targets (servers, the master, the broadcast) and runs one pass at a time:
// give up on targets that stayed silent, ask the next one, take one reply.
// Replies are checked read by read; one from a stranger is only listed when
// it answers our broadcast, and the list never grows past its limit.
#include "net/net_query.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/arguments.h"
#include "display/timer.h"
#include "net/net_log.h"
#include "net/net_server.h"
#include "net/packet.h"
#include "net/transport.h"
#include "net/udp_transport.h"
#include "core/string_helpers.h"
#include "core/system.h"
#include "core/zone.h"

// Blocking searches and the step-wise NET_Start... calls both reset the shared list with
// NET_QueryInit, add a first target and let NET_QueryPoll drive it. A poll sends queries, and the
// replies it reads mark targets answered or add servers that later polls ask in turn. The list,
// its context and the timers are file-wide, so one search runs at a time and starting another
// drops the earlier results. Separately, a server keeps one master address:
// NET_SV_AnnounceToMaster sets it, NET_SV_MasterUpkeep renews it, and NET_SV_MasterPacket takes
// the packets that come from it.
const char *net_master_host = "";

constexpr int kMasterPort = 2342;
// Each target is asked three times, two seconds apart, and given up two
// seconds after the last; targets are asked at least 50 ms apart.
constexpr int64_t kQueryRetryMs = 2000;
constexpr int32_t kQueryAttempts = 3;
constexpr int64_t kQuerySpacingMs = 50;
constexpr int64_t kMasterRegisterMs = 30000;
// Eight hours: 8 * 60 * 60 * 1000 ms. The master's name is looked up again this rarely, while the
// registration is repeated every 30 seconds.
constexpr int64_t kMasterResolveMs = 28800000;
// The gamemode value for which NET_QueryPrint leaves out the game's short name.
constexpr int32_t kModeUndecided = 4;

static NetModule *query_module = &net_udp_module;
static NetAddress *query_broadcast = &net_udp_broadcast_address;
static NetContext *query_context = nullptr;
static QueryTarget *targets = nullptr;
static int32_t num_targets = 0;
// Set to 1 by NET_MasterQuery and cleared by StopAtFirstAnswer from inside a poll, which is how a
// callback ends the blocking loop early.
static int32_t query_loop_running = 0;
// False until the first query of a search goes out, so that this one isn't held back by a
// last_query_time left over from an earlier search.
static bool sent_any_query = false;
static int64_t last_query_time = 0;
static int32_t printed_header = 0;

// The server's registration.
static NetAddress *master_address = nullptr;
static int64_t master_register_time = 0;
static int64_t master_resolve_time = 0;

static int64_t Now()
{
    return int64_t(I_GetTimeMS());
}

// ---------------------------------------------------------------- master address

const char *NET_MasterServerText()
{
    // Static, so the returned text stays readable after the call, but the next call overwrites it.
    static char text[300];
    const char *host = getenv("MERID_MASTER_SERVER");
    // The environment variable wins over net_master_host; an empty variable counts as unset. A
    // host without a colon gets the default port, so "host" becomes "host:2342", while "host:5000"
    // is used as it is.
    if (host == nullptr || host[0] == '\0')
        host = net_master_host != nullptr ? net_master_host : "";
    if (host[0] == '\0')
        text[0] = '\0';
    else if (strchr(host, ':') != nullptr)
        M_snprintf(text, sizeof(text), "%s", host);
    else
        M_snprintf(text, sizeof(text), "%s:%i", host, kMasterPort);
    return text;
}

// The caller owns the returned reference and must release it; nullptr means nothing was configured
// or the look-up failed, and a warning has been printed in both cases.
NetAddress *NET_ResolveMasterServer(NetContext *context)
{
    const char *text = NET_MasterServerText();
    if (text[0] == '\0')
    {
        // A name that no name server knows can keep a look-up waiting for
        // a long time; with nothing configured nothing is looked up.
        fprintf(stderr, "Warning: no master server configured\n");
        return nullptr;
    }
    NetAddress *address = NET_ResolveAddress(context, text);
    if (address == nullptr)
        fprintf(stderr, "Warning: Failed to resolve address for master server: %s\n", text);
    return address;
}

// ---------------------------------------------------------------- targets

void NET_QuerySetModule(NetModule *module, NetAddress *broadcast)
{
    // A null module restores UDP together with its own broadcast address, and the broadcast
    // argument is then ignored.
    query_module = module != nullptr ? module : &net_udp_module;
    query_broadcast = module != nullptr ? broadcast : &net_udp_broadcast_address;
    // NET_QueryInit adds the query module first to a fresh context, so slot 0 is the one to
    // replace. Without this, an existing context would go on receiving through the old module.
    if (query_context != nullptr)
        query_context->modules[0] = query_module;
}

void NET_QueryFree()
{
    // Gives back the reference AddTarget took for each address. The broadcast target has no
    // address, hence the check.
    for (int32_t i = 0; i < num_targets; ++i)
        if (targets[i].addr != nullptr)
            NET_ReleaseAddress(targets[i].addr);
    if (targets != nullptr)
        Z_Free(targets);
    targets = nullptr;
    num_targets = 0;
}

void NET_QueryInit()
{
    // The context is made once and kept for later searches; only the target list and the
    // per-search flags start afresh.
    if (query_context == nullptr)
    {
        query_context = NET_NewContext();
        NET_AddModule(query_context, query_module);
    }
    query_module->InitClient();
    NET_QueryFree();
    printed_header = 0;
    sent_any_query = false;
}

// A new target at the end of the list (nullptr when the list is full).
static QueryTarget *AddTarget(int32_t kind, NetAddress *address)
{
    if (num_targets >= kMaxQueryTargets)
        return nullptr;
    // The list is moved to a new block one entry larger, so every QueryTarget pointer taken before
    // this call is stale afterwards. Callers must look their target up again or copy what they
    // need first.
    auto *grown = static_cast<QueryTarget *>(Z_Malloc(int32_t(sizeof(QueryTarget)) * (num_targets + 1), PU_STATIC, nullptr));
    if (num_targets > 0)
        memcpy(grown, targets, sizeof(QueryTarget) * size_t(num_targets));
    if (targets != nullptr)
        Z_Free(targets);
    targets = grown;
    QueryTarget *target = &targets[num_targets++];
    memset(target, 0, sizeof(*target));
    target->kind = kind;
    target->state = query_state_queued;
    target->addr = address;
    // The list holds its own reference until NET_QueryFree, so callers still release the one they
    // got from the resolver.
    if (address != nullptr)
        NET_ReferenceAddress(address);
    return target;
}

// Addresses are compared by pointer, not by content, so a match needs the very same NetAddress
// object. With create set, the result can still be nullptr when the list is full.
QueryTarget *NET_QueryTargetFor(NetAddress *address, bool create)
{
    for (int32_t i = 0; i < num_targets; ++i)
        if (targets[i].addr == address)
            return &targets[i];
    return create ? AddTarget(query_target_server, address) : nullptr;
}

int32_t NET_QueryTargetCount()
{
    return num_targets;
}

// The pointer holds only until the list next grows or is freed; an index out of range gives
// nullptr.
const QueryTarget *NET_QueryTargetAt(int32_t index)
{
    return index >= 0 && index < num_targets ? &targets[index] : nullptr;
}

static QueryTarget *BroadcastTarget()
{
    for (int32_t i = 0; i < num_targets; ++i)
        if (targets[i].kind == query_target_broadcast)
            return &targets[i];
    return nullptr;
}

// The kind is checked because the master also reaches the responded state and must not be counted
// as a server.
static int32_t ServersAnswered()
{
    int32_t n = 0;
    for (int32_t i = 0; i < num_targets; ++i)
        n += targets[i].kind == query_target_server && targets[i].state == query_state_responded;
    return n;
}

// ---------------------------------------------------------------- sending

static void SendEmpty(NetAddress *address, uint32_t type)
{
    NetPacket *packet = NET_NewPacket(10);
    NET_WriteInt16(packet, type);
    address->module->SendPacket(address, packet);
    NET_FreePacket(packet);
}

// A null address means broadcast: the packet goes out only through the module of the context that
// owns the broadcast address, and nowhere if there is none.
void NET_QuerySend(NetAddress *address)
{
    NetPacket *packet = NET_NewPacket(10);
    NET_WriteInt16(packet, net_packet_query);
    if (address != nullptr)
    {
        address->module->SendPacket(address, packet);
    }
    else if (query_context != nullptr)
    {
        for (int32_t i = 0; i < query_context->num_modules; ++i)
            if (query_broadcast != nullptr && query_broadcast->module == query_context->modules[i])
                query_context->modules[i]->SendPacket(query_broadcast, packet);
    }
    NET_FreePacket(packet);
}

static void SendTargetQuery(QueryTarget *target, int64_t now)
{
    switch (target->kind)
    {
    case query_target_server:
        NET_QuerySend(target->addr);
        break;
    case query_target_broadcast:
        NET_QuerySend(nullptr);
        break;
    case query_target_master:
        // The list, and a request that every listed server opens its way
        // to this program, so that their answers get through.
        SendEmpty(target->addr, net_master_query);
        SendEmpty(target->addr, net_master_hole_punch_all);
        break;
    default:
        break;
    }
    // Restarting the clock at each attempt makes both the retry wait and the ping count from the
    // latest query, not the first.
    target->query_time = now;
    ++target->query_attempts;
    target->state = query_state_queried;
    last_query_time = now;
    sent_any_query = true;
}

// ---------------------------------------------------------------- receiving

static void ParseMasterList(NetPacket *packet)
{
    // Reads strings until the packet yields no more. A name that doesn't resolve is skipped
    // without losing the rest, and an address already listed isn't added twice.
    while (const char *text = NET_ReadString(packet))
    {
        NetAddress *address = NET_ResolveAddress(query_context, text);
        if (address == nullptr)
            continue;
        NET_QueryTargetFor(address, true);
        // Drops only the resolver's reference; a target that was added keeps its own.
        NET_ReleaseAddress(address);
    }
}

static void ParseResponse(NetAddress *from, NetPacket *packet, NetQueryCallback callback, void *user, int64_t now)
{
    QueryData data;
    memset(&data, 0, sizeof(data));
    // The reply is parsed in full before the list is touched, so a malformed one neither adds a
    // target nor changes one.
    if (!NET_GetQueryData(packet, &data))
        return;
    QueryTarget *target = NET_QueryTargetFor(from, false);
    if (target == nullptr)
    {
        // A stranger is listed only as an answer to our broadcast.
        const QueryTarget *broadcast = BroadcastTarget();
        if (broadcast == nullptr || broadcast->state != query_state_queried)
            return;
        // Copied before AddTarget, which frees the block that broadcast points into.
        const int64_t broadcast_time = broadcast->query_time;
        target = AddTarget(query_target_server, from);
        if (target == nullptr)
            return;
        // Marked as already queried, with the broadcast's send time, so that the code below
        // accepts the answer and measures its ping from that broadcast.
        target->state = query_state_queried;
        target->query_time = broadcast_time;
    }
    // Only a server's first answer counts, so the callback runs once per server even when retries
    // bring several replies. A target already given up can still be filled in by a late answer.
    if (target->kind != query_target_server || target->state == query_state_responded)
        return;
    target->data = data;
    target->state = query_state_responded;
    // For example, a server asked at 1000 and again at 3001 that answers at 3041 shows 40 ms, even
    // if the reply was to the first query.
    target->ping = int32_t(now - target->query_time);
    if (callback != nullptr)
        callback(from, &target->data, target->ping, user);
}

// Handles one waiting datagram; false when none was waiting.
static bool ReceiveOne(NetQueryCallback callback, void *user, int64_t now)
{
    NetAddress *from;
    NetPacket *packet;
    if (!NET_RecvPacket(query_context, &from, &packet))
        return false;
    // Keeps the address alive while the packet is handled, whatever the handlers or the callback
    // release; the matching release is at the end.
    NET_ReferenceAddress(from);
    uint32_t type;
    if (NET_ReadInt16(packet, &type))
    {
        QueryTarget *target = NET_QueryTargetFor(from, false);
        // A server list is accepted only from the address that was asked as master; from anyone
        // else the packet is dropped.
        if (target != nullptr && target->kind == query_target_master && type == net_master_query_response)
        {
            ParseMasterList(packet);
            // The list may have moved the targets.
            target = NET_QueryTargetFor(from, false);
            // The new look-up finds the master again because parsing only ever adds targets. From
            // here the search lasts until the servers it listed have answered or been given up.
            target->state = query_state_responded;
        }
        else if (type == net_packet_query_response)
        {
            ParseResponse(from, packet, callback, user, now);
        }
    }
    NET_ReleaseAddress(from);
    NET_FreePacket(packet);
    // True even for a datagram that was ignored, so the caller goes on to the next one waiting.
    return true;
}

// ---------------------------------------------------------------- the loop

static bool AllDone()
{
    // An empty list counts as done, so a poll without targets returns 0 at once.
    for (int32_t i = 0; i < num_targets; ++i)
        if (targets[i].state != query_state_responded && targets[i].state != query_state_no_response)
            return false;
    return true;
}

int32_t NET_QueryPoll(NetQueryCallback callback, void *user)
{
    const int64_t now = Now();
    // This must come before the sending below, which doesn't look at the number of attempts and
    // would ask a silent target a fourth time. A target asked at 0, 2001 and 4002 is given up at
    // 6003.
    for (int32_t i = 0; i < num_targets; ++i)
    {
        QueryTarget *t = &targets[i];
        if (t->state == query_state_queried && t->query_attempts >= kQueryAttempts && now - t->query_time > kQueryRetryMs)
        {
            t->state = query_state_no_response;
            if (t->kind == query_target_master)
                fprintf(stderr, "NET_MasterQuery: no response from master server.\n");
        }
    }
    // At most one query leaves per step, to the first target in list order that is due. Ten new
    // servers therefore take at least 450 ms to be asked once each.
    if (!sent_any_query || now - last_query_time >= kQuerySpacingMs)
    {
        for (int32_t i = 0; i < num_targets; ++i)
        {
            QueryTarget *t = &targets[i];
            if (t->state == query_state_queued || (t->state == query_state_queried && now - t->query_time > kQueryRetryMs))
            {
                SendTargetQuery(t, now);
                break;
            }
        }
    }
    // Every answer that is waiting, each timed by this step: with one a
    // step, answers that came together would wait for the steps after and
    // be shown with pings grown by those steps. Bounded, so that a flood of
    // datagrams cannot hold the caller (the launcher's window) for ever.
    for (int32_t i = 0; i < kQueryReadsPerStep && ReceiveOne(callback, user, now); ++i)
    {
    }
    return AllDone() ? 0 : 1;
}

void NET_MasterQuery(NetQueryCallback callback)
{
    query_loop_running = 1;
    // The flag is tested after each poll, so a callback that clears it still lets that poll finish
    // reading its waiting datagrams. The sleep keeps the loop from spinning.
    while (NET_QueryPoll(callback, nullptr) && query_loop_running)
        I_Sleep(1);
    query_loop_running = 0;
}

static void StopAtFirstAnswer(NetAddress *, const QueryData *, int32_t, void *)
{
    query_loop_running = 0;
}

// ---------------------------------------------------------------- listing

static void PrintPadded(const char *text, int width)
{
    printf("%s", text);
    for (int n = int(strlen(text)); n < width; ++n)
        putchar(' ');
}

static const char *MissionShortName(int32_t mission, int32_t mode)
{
    // The mode matters only for mission 0; the other missions have one name each.
    switch (mission)
    {
    case 0:
        switch (mode)
        {
        case 0: return "swkarn";
        case 1: return "regkarn";
        case 2: return "karn";
        case 3: return "ultkarn";
        default: return "?";
        }
    case 1: return "karn2";
    case 2: return "qrn";
    case 3: return "calvoria";
    case 4: return "krumb";
    case 5: return "zyber";
    case 6: return "velmora";
    case 7: return "sarvo";
    case 8: return "orbisk";
    default: return "?";
    }
}

void NET_QueryPrint(NetAddress *address, const QueryData *data, int32_t ping, void *)
{
    // Printed once per search, before the first result; NET_QueryInit clears the flag.
    if (!printed_header)
    {
        printf("\n");
        PrintPadded("Ping", 5);
        PrintPadded("Address", 18);
        PrintPadded("Players", 8);
        printf("Description\n");
        for (int i = 0; i < 70; ++i)
            putchar('=');
        printf("\n");
        printed_header = 1;
    }
    char text[64];
    M_snprintf(text, sizeof(text), "%4i", ping);
    PrintPadded(text, 5);
    // The header pads its columns to 5 + 18 + 8 and the rows to 5 + 22 + 4. Both make 31, so the
    // description starts below its heading as long as no field overflows; PrintPadded never cuts a
    // longer text.
    PrintPadded(NET_AddrToString(address), 22);
    M_snprintf(text, sizeof(text), "%i/%i ", data->num_players, data->max_players);
    PrintPadded(text, 4);
    if (data->gamemode != kModeUndecided)
        printf("(%s) ", MissionShortName(data->gamemission, data->gamemode));
    if (data->server_state != 0)
        printf("(game running) ");
    printf("%s\n", data->description);
}

// ---------------------------------------------------------------- searches

void NET_LocalSearch()
{
    NET_QueryInit();
    AddTarget(query_target_broadcast, nullptr);
    printf("\nSearching for servers on local LAN ...\n");
    // The broadcast target itself is never marked as answered, so this runs until its three
    // attempts have expired, a little over six seconds, however early servers reply.
    NET_MasterQuery(NET_QueryPrint);
    printf("\n%i server(s) found.\n", ServersAnswered());
    NET_QueryFree();
}

void NET_InternetSearch()
{
    NET_QueryInit();
    NetAddress *master = NET_ResolveMasterServer(query_context);
    if (master == nullptr)
        return;
    QueryTarget *target = AddTarget(query_target_master, master);
    // The target, if one was added, has its own reference, so this one is dropped before the check
    // for a full list.
    NET_ReleaseAddress(master);
    if (target == nullptr)
        return;
    printf("\nSearching for servers on Internet ...\n");
    NET_MasterQuery(NET_QueryPrint);
    printf("\n%i server(s) found.\n", ServersAnswered());
    NET_QueryFree();
}

void NET_QueryAddress(const char *text)
{
    NET_QueryInit();
    NetAddress *address = NET_ResolveAddress(query_context, text);
    if (address == nullptr)
        I_Error("NET_QueryAddress: Host '%s' not found!", text);
    NET_QueryTargetFor(address, true);
    printf("\nQuerying '%s'...\n", text);
    // The callback only stops the loop; the result is read from the target and printed afterwards.
    // Without a broadcast target, replies from other addresses are ignored.
    NET_MasterQuery(StopAtFirstAnswer);
    const QueryTarget *target = NET_QueryTargetFor(address, false);
    if (target == nullptr || target->state != query_state_responded)
        I_Error("No response from '%s'", text);
    NET_QueryPrint(address, &target->data, target->ping, nullptr);
    NET_ReleaseAddress(address);
    NET_QueryFree();
}

NetAddress *NET_FindLANServer()
{
    NET_QueryInit();
    AddTarget(query_target_broadcast, nullptr);
    NET_MasterQuery(StopAtFirstAnswer);
    NetAddress *found = nullptr;
    // One poll may have taken several answers, in which case the first in list order is returned.
    for (int32_t i = 0; i < num_targets && found == nullptr; ++i)
        if (targets[i].kind == query_target_server && targets[i].state == query_state_responded)
            found = targets[i].addr;
    // Taken before NET_QueryFree gives up the list's reference; the caller must release it. The
    // result is nullptr when no server answered.
    if (found != nullptr)
        NET_ReferenceAddress(found);
    NET_QueryFree();
    return found;
}

// Only sets the search up; nothing is sent until the caller runs NET_QueryPoll, which it repeats
// until that returns 0.
int32_t NET_StartLanQuery()
{
    NET_QueryInit();
    AddTarget(query_target_broadcast, nullptr);
    return 1;
}

int32_t NET_StartMasterQuery()
{
    NET_QueryInit();
    NetAddress *master = NET_ResolveMasterServer(query_context);
    if (master == nullptr)
        return 0;
    QueryTarget *target = NET_QueryTargetFor(master, true);
    // The target was created as a server; changing its kind before the first poll makes that poll
    // ask for the server list instead of sending a plain query.
    if (target != nullptr)
        target->kind = query_target_master;
    NET_ReleaseAddress(master);
    return 1;
}

// ---------------------------------------------------------------- the server's side

void NET_RegisterWithMaster()
{
    if (master_address != nullptr)
        SendEmpty(master_address, net_master_add);
}

void NET_SV_ForgetMaster()
{
    if (master_address != nullptr)
        NET_ReleaseAddress(master_address);
    master_address = nullptr;
}

void NET_SV_AnnounceToMaster()
{
    // Forgetting first means that a private server, or one whose look-up fails, is left with no
    // master address, which turns off both the upkeep and the handling of master packets.
    NET_SV_ForgetMaster();
    if (M_OptionPresent("-privateserver"))
        return;
    master_address = NET_ResolveMasterServer(NET_SV_Context());
    if (master_address == nullptr)
        return;
    NET_RegisterWithMaster();
    // Both clocks start now, so the upkeep doesn't repeat the registration or the look-up right
    // away.
    master_register_time = Now();
    master_resolve_time = master_register_time;
}

void NET_SV_MasterUpkeep()
{
    if (master_address == nullptr)
        return;
    const int64_t now = Now();
    if (now - master_resolve_time > kMasterResolveMs)
    {
        NetAddress *fresh = NET_ResolveMasterServer(NET_SV_Context());
        // When the look-up fails the old address stays in use. The time is still moved on below,
        // so the next try comes eight hours later and not on every call.
        if (fresh != nullptr)
        {
            NET_ReleaseAddress(master_address);
            master_address = fresh;
        }
        master_resolve_time = now;
    }
    if (now - master_register_time > kMasterRegisterMs)
    {
        NET_RegisterWithMaster();
        master_register_time = now;
    }
}

// Sends an empty packet from this server to the client named by the master, which opens the way
// for that client's own packets.
static void ParseHolePunchRequest(NetPacket *packet)
{
    const char *text = NET_ReadString(packet);
    if (text == nullptr)
    {
        NET_Log("server: error: hole punch request but no address provided");
        return;
    }
    NetAddress *client = NET_ResolveAddress(NET_SV_Context(), text);
    if (client == nullptr)
    {
        NET_Log("server: error: failed to resolve address: %s", text);
        return;
    }
    SendEmpty(client, net_packet_hole_punch);
    NET_Log("server: sent hole punch to %s", NET_AddrToString(client));
    NET_ReleaseAddress(client);
}

// True means the packet came from the master and is used up, even when it was malformed or of an
// unknown type; false leaves it to the caller.
bool NET_SV_MasterPacket(NetAddress *from, NetPacket *packet)
{
    if (master_address == nullptr || from != master_address)
        return false;
    uint32_t type;
    if (!NET_ReadInt16(packet, &type))
    {
        NET_Log("server: error: no packet type in master server message");
        return true;
    }
    NET_Log("server: packet from master server; type %d", int32_t(type));
    NET_LogPacket(packet);
    if (type == net_master_add_response)
    {
        uint32_t result;
        if (!NET_ReadInt16(packet, &result))
            return true;
        if (result == 0)
        {
            printf("Failed to register with master server at %s\n", NET_MasterServerText());
        }
        else if (!master_registered)
        {
            printf("Registered with master server at %s\n", NET_MasterServerText());
            master_registered = 1;
        }
        // Set for a refusal as well as for a success; only a reply without a result leaves it
        // unset.
        master_answered = 1;
    }
    else if (type == net_master_hole_punch)
    {
        ParseHolePunchRequest(packet);
    }
    return true;
}

// ---------------------------------------------------------------- the client's side

void NET_CL_RequestHolePunch(NetContext *context, NetAddress *server)
{
    // The master is looked up for this one request and released at the end. With none available
    // the request is silently left out, apart from the resolver's warning.
    NetAddress *master = NET_ResolveMasterServer(context);
    if (master == nullptr)
        return;
    NetPacket *packet = NET_NewPacket(32);
    NET_WriteInt16(packet, net_master_hole_punch);
    NET_WriteString(packet, NET_AddrToString(server));
    master->module->SendPacket(master, packet);
    NET_FreePacket(packet);
    NET_ReleaseAddress(master);
}
