// Finding servers: a broadcast query on the local network, the master
// server's list, or a query to one named address; and the server's side of
// the master server (registration and the hole punches it asks for).
// Replies come from anyone: each is read with checked reads, and no reply
// decides how much is allocated here.
#pragma once
#include <cstdint>

#include "net/packet_structs.h"

struct NetAddress;
struct NetContext;
struct NetModule;
struct NetPacket;

// The master server's host name (a port may follow after a colon; without
// one the standard port 2342 is used). Built in empty: no master server is
// configured, and everything that needs one says so at once. The
// environment variable MERID_MASTER_SERVER, when set and not empty, takes
// its place.
extern const char *net_master_host;

enum QueryTargetKind : int32_t
{
    query_target_server = 0,
    query_target_master = 1,
    query_target_broadcast = 2,
};

enum QueryTargetState : int32_t
{
    query_state_queued = 0,
    query_state_queried = 1,
    query_state_responded = 2,
    query_state_no_response = 3,
};

struct QueryTarget
{
    int32_t kind;
    int32_t state;
    NetAddress *addr;  // one reference; nullptr for the broadcast target
    QueryData data;
    int32_t ping;
    int64_t query_time;
    int32_t query_attempts;
};

// No more targets than this are kept; a reply from one more stranger, or a
// longer master list, is ignored.
constexpr int32_t kMaxQueryTargets = 512;
// The most datagrams one poll step reads.
constexpr int32_t kQueryReadsPerStep = 1024;

// Gets (address, answer, ping in ms, user) for each new answer.
using NetQueryCallback = void (*)(NetAddress *address, const QueryData *data, int32_t ping, void *user);

// The master server's address text, host and port ("" when none is
// configured); a buffer shared by every call.
const char *NET_MasterServerText();
// The master server's address through the context's modules (one
// reference), or nullptr after a warning on standard error.
NetAddress *NET_ResolveMasterServer(NetContext *context);

void NET_QueryInit();
// The target of that address; with `create`, a new server target when there
// is none (nullptr when the list is full).
QueryTarget *NET_QueryTargetFor(NetAddress *address, bool create);
// A query to the address, or with nullptr a broadcast through every module of
// the query context.
void NET_QuerySend(NetAddress *address);
// One pass of a search: gives up on targets that stayed silent, asks the
// next target that is due (at most one, 50 ms after the last), and takes one
// reply, handing each new answer to the callback with `user`. 1 while some
// target is still waiting, else 0 (also for an empty list).
int32_t NET_QueryPoll(NetQueryCallback callback, void *user);
// Asks every target until each has answered or given up, or a callback
// cleared the running flag.
void NET_MasterQuery(NetQueryCallback callback);
// The launcher's searches, polled by its main loop: a new target list with
// the broadcast (1), or with the master server (1; 0 after a warning when
// its address cannot be resolved, leaving the list empty).
int32_t NET_StartLanQuery();
int32_t NET_StartMasterQuery();
void NET_QueryFree();
// The targets of the last search, for tests.
int32_t NET_QueryTargetCount();
const QueryTarget *NET_QueryTargetAt(int32_t index);

// The searches of -localsearch, -search and -query.
void NET_LocalSearch();
void NET_InternetSearch();
void NET_QueryAddress(const char *text);
// The listing of the searches, on standard output.
void NET_QueryPrint(NetAddress *address, const QueryData *data, int32_t ping, void *user);
// The search of -autojoin: the first server on the local network that
// answered (one reference), or nullptr.
NetAddress *NET_FindLANServer();

// The server's side. With -privateserver nothing is registered; otherwise
// the master is resolved through the server's context and asked to list
// this server.
void NET_SV_AnnounceToMaster();
void NET_RegisterWithMaster();
// A packet from the master's address is the master's (true; the packet is
// used up); any other is left for the server.
bool NET_SV_MasterPacket(NetAddress *from, NetPacket *packet);
// Registers again every 30 seconds and resolves the master again every
// eight hours.
void NET_SV_MasterUpkeep();
// Forgets the master's address (the server's reset).
void NET_SV_ForgetMaster();

// The client's side: asks the master, resolved through the client's
// context, to have the server open its way to us.
void NET_CL_RequestHolePunch(NetContext *context, NetAddress *server);

// For tests and the fuzzer: the module the queries go through and its
// broadcast address (nullptr: the UDP transport and its broadcast).
void NET_QuerySetModule(NetModule *module, NetAddress *broadcast);
