// The "Join multiplayer game" window: an address to connect to, typed or
// picked from a search of the master server's list or of the local network,
// and "Connect", which starts the game program as a client.
#pragma once
#include <cstddef>
#include <cstdint>

#include "display/textui/table.h"
#include "display/textui/widgets.h"
#include "display/textui/windows.h"
#include "net/packet_structs.h"

struct NetAddress;
struct ResponseFile;

// The address to connect to (owned; null while empty), bound to the
// "Connect to address: " box.
extern char *ng_server_address;

void NG_JoinGameWindow(TxtWidget *widget, void *user_data);
void NG_ConnectToServer(TxtWidget *widget, void *user_data);
// The client options of "Connect", one a line: the address, the class (third
// game), the extra parameters, the game data and the extra data files.
void NG_WriteClientOptions(ResponseFile *file);
void NG_FindOnlineServer(TxtWidget *widget, void *user_data);
void NG_FindLanServer(TxtWidget *widget, void *user_data);
TxtWindow *NG_SearchWindow(const char *title);
// The search window's periodic callback; user data: the result table.
void NG_SearchPoll(void *table);
void NG_StopSearchPoll(TxtWidget *widget, void *user_data);
// One answering server as a row of the result table (user data).
void NG_AddServerRow(NetAddress *address, const QueryData *data, int32_t ping, void *table);
// A server's address button; user data: its answer.
void NG_SelectServer(TxtWidget *widget, void *user_data);

// The texts of a listed server: its ping, and its description with the
// players in front when there are any (at most 46 characters).
void NG_ServerPingText(int32_t ping, char *buffer, size_t size);
void NG_ServerDescriptionText(const QueryData *data, char *buffer, size_t size);
// The warning shown when none of the installed game data is the server's.
void NG_MissingIwadMessage(const QueryData *data, char *buffer, size_t size);

// The open search's result table, or null.
TxtTable *NG_SearchResults();
