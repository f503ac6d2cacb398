// The UDP transport on SDL2_net: one socket for the whole program, one
// address record per remote host and port.
#pragma once
#include <cstdint>

#include "net/transport.h"

#include <SDL_net.h>

constexpr int kDefaultUdpPort = 2342;

extern NetModule net_udp_module;
// Sends to every machine of the local network at the UDP port (or to the
// address MERID_BROADCAST_ADDRESS names); never released or freed.
extern NetAddress net_udp_broadcast_address;

// How host names become addresses (SDLNet_ResolveHost); tests install one
// that never asks a name server. nullptr puts SDL_net's back.
using NetHostLookup = int (*)(IPaddress *address, const char *host, uint16_t port);
void NET_UDP_SetHostLookup(NetHostLookup lookup);

// For tests: closes the socket and forgets every address record, so the
// next initialisation opens a socket anew (a forked process does this
// before it opens its own).
void NET_UDP_Shutdown();
// For tests: the size of the address table.
int NET_UDP_AddressTableSize();
