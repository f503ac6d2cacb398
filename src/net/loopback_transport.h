// The loopback pair: two transport ends joined by two one-way queues, so a
// program's own client talks to its own server without a socket.
#pragma once
#include "net/transport.h"

extern NetModule net_loop_client_module;
extern NetModule net_loop_server_module;
