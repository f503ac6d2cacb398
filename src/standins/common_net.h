// Stand-in for the server searches and the master server until they are
// built: the calls of the start-up's network stages. Delete with
// common_net.cpp.
#pragma once
#include <cstdint>

#include "net/transport.h"

// The local-network search of -autojoin: the first server that answered
// (one reference), or nullptr.
NetAddress *NET_FindLANServer();

void NET_SV_AnnounceToMaster();
void NET_InternetSearch();
void NET_QueryAddress(const char *address);
void NET_LocalSearch();

// What the stand-in answers, for tests: the address text of the server
// -autojoin finds (nullptr: none).
struct NetStandin
{
    const char *lan_server;
};
extern NetStandin net_standin;
// The calls made, one line each ("NET_FindLANServer", ...).
extern char net_standin_calls[2048];
// Forgets the calls and puts the answers back to none.
void NET_StandinReset();
