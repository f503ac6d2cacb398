// The packet buffer and its primitives. Every read checks that its bytes are
// present: packets come from other machines and may be cut or forged.
#include "net/packet.h"

#include <cstring>

#include "core/system.h"
#include "core/zone.h"

// Pairs the number used in the code with the name sent in packets. The number itself is not
// transmitted.
struct ProtocolName
{
    int32_t number;
    const char *name;
};

// Serves both directions: a protocol needs an entry here to be written as well as to be recognised
// when read.
static const ProtocolName protocol_names[] = {
    {net_protocol_karn_0, "TESSEL_KARN_0"},
};

// ---------------------------------------------------------------- life

NetPacket *NET_NewPacket(int32_t initial_size)
{
    // Reserve grows a packet by doubling, and doubling 0 would never end, so the allocation is at
    // least one byte.
    if (initial_size < 1)
        initial_size = 1;
    auto *packet = static_cast<NetPacket *>(Z_Malloc(sizeof(NetPacket), PU_STATIC, nullptr));
    packet->data = static_cast<uint8_t *>(Z_Malloc(initial_size, PU_STATIC, nullptr));
    packet->len = 0;
    packet->alloced = initial_size;
    packet->pos = 0;
    return packet;
}

// The copy's read position is 0 wherever the original's stands, so it can be read from the start.
NetPacket *NET_PacketDup(const NetPacket *packet)
{
    NetPacket *copy = NET_NewPacket(packet->len > 0 ? packet->len : 256);
    if (packet->len > 0)
        memcpy(copy->data, packet->data, size_t(packet->len));
    copy->len = packet->len;
    return copy;
}

// The data block goes first, because its pointer is stored in the packet block freed next.
void NET_FreePacket(NetPacket *packet)
{
    Z_Free(packet->data);
    Z_Free(packet);
}

// ---------------------------------------------------------------- writes

// Makes room for `extra` more bytes by doubling the allocation.
static void Reserve(NetPacket *packet, int32_t extra)
{
    if (packet->len + extra <= packet->alloced)
        return;
    // Doubles until the write fits: 3 bytes used of 4 with 20 more wanted needs 23, so the size
    // goes 4, 8, 16, 32.
    int32_t size = packet->alloced;
    while (packet->len + extra > size)
        size *= 2;
    auto *data = static_cast<uint8_t *>(Z_Malloc(size, PU_STATIC, nullptr));
    if (packet->len > 0)
        memcpy(data, packet->data, size_t(packet->len));
    // The data moves to a new block here, so pointers into the old one, such as texts from
    // NET_ReadString, are invalid after a write that grows the packet.
    Z_Free(packet->data);
    packet->data = data;
    packet->alloced = size;
}

// Keeps only the low eight bits, so 300 is written as 44.
void NET_WriteInt8(NetPacket *packet, uint32_t value)
{
    Reserve(packet, 1);
    packet->data[packet->len++] = uint8_t(value);
}

// High byte first: 0x1234 becomes 12 34. Bits above the low sixteen are dropped.
void NET_WriteInt16(NetPacket *packet, uint32_t value)
{
    Reserve(packet, 2);
    packet->data[packet->len++] = uint8_t(value >> 8);
    packet->data[packet->len++] = uint8_t(value);
}

void NET_WriteInt32(NetPacket *packet, uint32_t value)
{
    Reserve(packet, 4);
    packet->data[packet->len++] = uint8_t(value >> 24);
    packet->data[packet->len++] = uint8_t(value >> 16);
    packet->data[packet->len++] = uint8_t(value >> 8);
    packet->data[packet->len++] = uint8_t(value);
}

// The terminating 0 is written too, since NET_ReadString finds the end by it; "abc" takes four
// bytes and an empty text one. The text must not lie in this packet's own buffer, which Reserve
// may free before the copy.
void NET_WriteString(NetPacket *packet, const char *text)
{
    const int32_t n = int32_t(strlen(text)) + 1;
    Reserve(packet, n);
    memcpy(packet->data + packet->len, text, size_t(n));
    packet->len += n;
}

// Written raw without a length, so the reader must expect exactly 20 bytes at this place.
void NET_WriteSHA1Sum(NetPacket *packet, const uint8_t digest[20])
{
    Reserve(packet, 20);
    memcpy(packet->data + packet->len, digest, 20);
    packet->len += 20;
}

// ---------------------------------------------------------------- reads

static bool Has(const NetPacket *packet, uint32_t width)
{
    // The first test keeps the unsigned subtraction from wrapping when the position is past the
    // end. With 6 bytes used and the position at 4, a width of 2 fits and a width of 4 does not.
    return packet->pos <= uint32_t(packet->len) && uint32_t(packet->len) - packet->pos >= width;
}

bool NET_ReadInt8(NetPacket *packet, uint32_t *value)
{
    if (!Has(packet, 1))
        return false;
    *value = packet->data[packet->pos];
    packet->pos += 1;
    return true;
}

// Reinterprets the byte as signed: 0xff gives -1 and 0x7f gives 127.
bool NET_ReadSInt8(NetPacket *packet, int32_t *value)
{
    uint32_t v;
    if (!NET_ReadInt8(packet, &v))
        return false;
    *value = int8_t(uint8_t(v));
    return true;
}

bool NET_ReadInt16(NetPacket *packet, uint32_t *value)
{
    if (!Has(packet, 2))
        return false;
    const uint8_t *p = packet->data + packet->pos;
    *value = (uint32_t(p[0]) << 8) | p[1];
    packet->pos += 2;
    return true;
}

// The 16-bit value is reinterpreted as signed, so 0xfffe gives -2.
bool NET_ReadSInt16(NetPacket *packet, int32_t *value)
{
    uint32_t v;
    if (!NET_ReadInt16(packet, &v))
        return false;
    *value = int16_t(uint16_t(v));
    return true;
}

bool NET_ReadInt32(NetPacket *packet, uint32_t *value)
{
    if (!Has(packet, 4))
        return false;
    // Each byte is widened to unsigned before its shift, because a byte of 0x80 or more shifted by
    // 24 as a signed int would not fit.
    const uint8_t *p = packet->data + packet->pos;
    *value = (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
    packet->pos += 4;
    return true;
}

bool NET_ReadSHA1Sum(NetPacket *packet, uint8_t digest[20])
{
    if (!Has(packet, 20))
        return false;
    memcpy(digest, packet->data + packet->pos, 20);
    packet->pos += 20;
    return true;
}

const char *NET_ReadString(NetPacket *packet)
{
    // A position exactly at the end passes this test, but the search then covers no bytes and the
    // read fails below.
    if (packet->pos > uint32_t(packet->len))
        return nullptr;
    const uint32_t start = packet->pos;
    const void *end = memchr(packet->data + start, 0, size_t(uint32_t(packet->len) - start));
    if (end == nullptr)
    {
        // The unterminated rest is skipped, so reads that follow fail too instead of taking text
        // bytes for numbers.
        packet->pos = uint32_t(packet->len);
        return nullptr;
    }
    // With the text "abc" starting at 2, its 0 byte is at 5 and the position becomes 6. The
    // returned pointer refers to the packet's buffer, so it must not be used after the packet is
    // freed.
    packet->pos = uint32_t(static_cast<const uint8_t *>(end) - packet->data) + 1;
    return reinterpret_cast<const char *>(packet->data + start);
}

const char *NET_ReadSafeString(NetPacket *packet)
{
    const char *text = NET_ReadString(packet);
    if (text == nullptr)
        return nullptr;
    // The text lies inside the packet's own buffer, so it is cleaned there.
    char *out = const_cast<char *>(text);
    // The write pointer never passes the read pointer, since characters are only dropped: "a",
    // tab, "b" becomes "ab". The packet's position was already set past the original 0 byte, so
    // the shorter text does not shift later reads.
    for (const char *in = text; *in != '\0'; ++in)
    {
        const unsigned char c = static_cast<unsigned char>(*in);
        if ((c >= 0x20 && c < 0x7f) || c == '\n')
            *out++ = char(c);
    }
    *out = '\0';
    return text;
}

// ---------------------------------------------------------------- protocols

void NET_WriteProtocol(NetPacket *packet, int32_t protocol)
{
    for (const ProtocolName &p : protocol_names)
    {
        if (p.number == protocol)
        {
            NET_WriteString(packet, p.name);
            return;
        }
    }
    // Reached only when no entry matched; writing nothing would leave the packet one field short
    // for its reader.
    I_Error("NET_WriteProtocol: protocol %d missing from protocol_names list; please add it.", protocol);
}

// The match is exact, including case; other names give net_protocol_unknown.
static int32_t ProtocolByName(const char *name)
{
    for (const ProtocolName &p : protocol_names)
        if (strcmp(p.name, name) == 0)
            return p.number;
    return net_protocol_unknown;
}

int32_t NET_ReadProtocol(NetPacket *packet)
{
    const char *name = NET_ReadString(packet);
    if (name == nullptr)
        return net_protocol_unknown;
    return ProtocolByName(name);
}

void NET_WriteProtocolList(NetPacket *packet)
{
    // This count must equal the number of names written after it, as NET_ReadProtocolList reads
    // that many strings.
    NET_WriteInt8(packet, 1);
    NET_WriteProtocol(packet, net_protocol_karn_0);
}

int32_t NET_ReadProtocolList(NetPacket *packet)
{
    uint32_t count;
    if (!NET_ReadInt8(packet, &count))
        return net_protocol_unknown;
    int32_t result = net_protocol_unknown;
    for (uint32_t i = 0; i < count; ++i)
    {
        // A missing string discards even a protocol already recognised, so a cut list is not half
        // accepted.
        const char *name = NET_ReadString(packet);
        if (name == nullptr)
            return net_protocol_unknown;
        const int32_t number = ProtocolByName(name);
        // Unknown names are passed over without losing an earlier match: an unknown name,
        // TESSEL_KARN_0 and another unknown name still give net_protocol_karn_0. A count of 0
        // gives unknown.
        if (number != net_protocol_unknown)
            result = number;
    }
    return result;
}
