// The network debug log of -netlog: every step of the client and the server
// and every packet they receive, stamped with the millisecond clock.
#pragma once

struct NetPacket;

// Opens the log when -netlog names a file.
void NET_StartDebugLog();
// Closes the log (at exit; later lines go nowhere).
void NET_CloseDebugLog();
// One line, when the log is open; nothing is formatted otherwise.
void NET_Log(const char *format, ...) __attribute__((format(printf, 1, 2)));
// A hex dump of the packet from its read position to its end.
void NET_LogPacket(const NetPacket *packet);
