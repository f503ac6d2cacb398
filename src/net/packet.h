// The network's byte buffer: a growable packet with a read position, the
// big-endian read and write primitives every packet is made of, and the
// protocol names peers agree on.
#pragma once
#include <cstdint>

struct NetPacket
{
    uint8_t *data;     // a zone block of `alloced` bytes
    int32_t len;       // bytes used
    int32_t alloced;   // bytes allocated
    uint32_t pos;      // read position, 0..len
};

// A packet with room for `initial_size` bytes (at least 1); freed with
// NET_FreePacket by whoever made or received it.
NetPacket *NET_NewPacket(int32_t initial_size);
// A copy of the packet's bytes, allocated to its length (256 when empty).
NetPacket *NET_PacketDup(const NetPacket *packet);
void NET_FreePacket(NetPacket *packet);

// Writes: a packet grows by doubling when a write does not fit.
void NET_WriteInt8(NetPacket *packet, uint32_t value);
void NET_WriteInt16(NetPacket *packet, uint32_t value);
void NET_WriteInt32(NetPacket *packet, uint32_t value);
void NET_WriteString(NetPacket *packet, const char *text);
void NET_WriteSHA1Sum(NetPacket *packet, const uint8_t digest[20]);

// Reads: false when the bytes are not all there, and then a fixed-width
// read leaves the position where it was.
bool NET_ReadInt8(NetPacket *packet, uint32_t *value);
bool NET_ReadSInt8(NetPacket *packet, int32_t *value);
bool NET_ReadInt16(NetPacket *packet, uint32_t *value);
bool NET_ReadSInt16(NetPacket *packet, int32_t *value);
bool NET_ReadInt32(NetPacket *packet, uint32_t *value);
bool NET_ReadSHA1Sum(NetPacket *packet, uint8_t digest[20]);
// The text in place, up to its 0 byte, and the position past it; nullptr
// when no 0 byte comes before the end (the position is then at the end).
const char *NET_ReadString(NetPacket *packet);
// As NET_ReadString, with every character that is neither printable nor a
// newline removed in place.
const char *NET_ReadSafeString(NetPacket *packet);

// Protocol numbers; `net_protocol_unknown` stands for a name not known here.
constexpr int32_t net_protocol_karn_0 = 0;
constexpr int32_t net_protocol_unknown = 2;

// The protocol's name as a string; a number without a name is fatal.
void NET_WriteProtocol(NetPacket *packet, int32_t protocol);
// The number of the name read (unknown for an unknown name or none).
int32_t NET_ReadProtocol(NetPacket *packet);
// A count and the names: this program always offers its one protocol.
void NET_WriteProtocolList(NetPacket *packet);
// The last known protocol of the list; unknown when none is known or the
// list is cut short.
int32_t NET_ReadProtocolList(NetPacket *packet);
