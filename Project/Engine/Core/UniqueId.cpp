/*
 * Makes, compares and stores 128-bit ids held as four words. Generate takes 16 random bytes,
 * stamps the GUID version and variant into them and packs them into words; when that fails the id
 * is left null. Read and Write mirror each other, so a change of word order in one must be made in
 * both.
 */
#include "Engine/Core/UniqueId.h"

#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace GAME {

namespace {

// Fills bytes from the system's random source; false when it gives fewer.
bool ReadSystemRandom(uint8_t* bytes, size_t count)
{
    const int fd = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    // A read may give fewer bytes than asked or be interrupted by a signal, so the loop resumes at
    // done. End of file or another error leaves it short.
    size_t done = 0;
    while (done < count) {
        const ssize_t got = ::read(fd, bytes + done, count - done);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        done += static_cast<size_t>(got);
    }
    ::close(fd);
    return done == count;
}

uint32_t BigEndianWord(const uint8_t* p)
{
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
           (static_cast<uint32_t>(p[2]) << 8) | static_cast<uint32_t>(p[3]);
}

} // namespace

bool UniqueId::Generate()
{
    // A version-4 GUID: 32-bit field, two 16-bit fields, eight bytes.
    uint8_t guid[16];
    if (!ReadSystemRandom(guid, sizeof guid)) {
        Clear();
        return false;
    }
    // Only the high nibble is replaced: 0xAB becomes 0x4B.
    guid[6] = static_cast<uint8_t>((guid[6] & 0x0F) | 0x40); // version 4 (high nibble of field 3)
    guid[8] = static_cast<uint8_t>((guid[8] & 0x3F) | 0x80); // RFC 4122 variant

    const uint32_t field1 = BigEndianWord(guid);
    const uint32_t field2 = (static_cast<uint32_t>(guid[4]) << 8) | guid[5];
    const uint32_t field3 = (static_cast<uint32_t>(guid[6]) << 8) | guid[7];
    words[0] = field1;
    // Bytes 4 to 7 of 12 34 4B CD give 0x1234 and 0x4BCD, joined to 0x12344BCD.
    words[1] = (field2 << 16) | field3;
    words[2] = BigEndianWord(guid + 8);
    words[3] = BigEndianWord(guid + 12);
    return true;
}

// The result of Generate is dropped, so a failure shows only as a null id.
UniqueId UniqueId::CreateNew()
{
    UniqueId id;
    id.Generate();
    return id;
}

uint32_t UniqueId::GetPart(int index) const
{
    return index >= 0 && index < 4 ? words[index] : 0;
}

void UniqueId::SetPart(int index, uint32_t value)
{
    if (index >= 0 && index < 4) {
        words[index] = value;
    }
}

bool UniqueId::IsNull() const
{
    return (words[0] | words[1] | words[2] | words[3]) == 0;
}

void UniqueId::Clear()
{
    words[0] = words[1] = words[2] = words[3] = 0;
}

bool UniqueId::operator==(const UniqueId& other) const
{
    return words[0] == other.words[0] && words[1] == other.words[1] &&
           words[2] == other.words[2] && words[3] == other.words[3];
}

bool UniqueId::operator<(const UniqueId& other) const
{
    // The first differing word decides. Equal ids give false both ways, as ordered containers
    // require.
    for (int i = 0; i < 4; ++i) {
        if (words[i] != other.words[i]) {
            return words[i] < other.words[i];
        }
    }
    return false;
}

void UniqueId::Read(BinaryReader& reader)
{
    // All four words or none: a cut-off id reads as the null id.
    if (!reader.CanRead(16)) {
        reader.SetFailed();
        Clear();
        return;
    }
    for (int i = 3; i >= 0; --i) {
        words[i] = reader.ReadUInt32();
    }
}

void UniqueId::Write(BinaryWriter& writer) const
{
    for (int i = 3; i >= 0; --i) {
        writer.WriteUInt32(words[i]);
    }
}

} // namespace GAME
