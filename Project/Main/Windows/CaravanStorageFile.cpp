/*
 * Turns a storage sack's content into the bytes of a file and back. Encode streams the body into
 * memory and puts its checksum in front; Parse verifies that checksum before it reads a single
 * property. Both go through StreamBody, which picks the reader or the writer by the stream's
 * direction. The two body functions name the same properties in the same order, so a change to one
 * needs the matching change in the other.
 */
#include "Main/Windows/CaravanStorageFile.h"

#include <cctype>
#include <cmath>
#include <utility>

#include "Engine/Files/Crc32.h"
#include "Engine/Files/IOStreamRead.h"
#include "Engine/Files/IOStreamWrite.h"

namespace GAME {

namespace {

// Folds slashes to backslashes and letters to lower case, so "Save/A.dxg" and "save\a.dxg" compare
// equal. The cast to unsigned char is needed because tolower is undefined for negative char
// values.
std::string CaravanFileComparablePath(const std::string& path)
{
    std::string out = path;
    for (char& c : out)
        c = c == '/' ? '\\' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool CaravanFileReadBody(IOStream* stream, const std::string& path, CaravanStorageContent& content)
{
    content = CaravanStorageContent();
    stream->BeginBlock();
    // Starts at 0, so a body without the property is refused like one of another version.
    int version = 0;
    stream->StreamPropertyEx("stashVersion", version);
    if (version != CaravanStorageFile::kVersion)
        return false;
    // Preset to the expected path, which is why a body without "fName" passes the comparison.
    std::string name = path;
    stream->StreamPropertyEx("fName", name);
    if (!CaravanStorageFile::IsSamePath(name, path))
        return false;
    int columns = 0;
    int rows = 0;
    stream->StreamPropertyEx("sackWidth", columns);
    stream->StreamPropertyEx("sackHeight", rows);
    if (columns < 1 || rows < 1 || columns > CaravanStorageFile::kMaxCells || rows > CaravanStorageFile::kMaxCells)
        return false;
    content.columns = columns;
    content.rows = rows;
    int count = 0;
    stream->StreamPropertyEx("numItems", count);
    auto* reader = dynamic_cast<IOStreamRead*>(stream);
    // The count is only an upper limit; zero or a negative one reads no items. For a stream that
    // is not an IOStreamRead both position checks are skipped and the count alone ends the loop.
    for (int index = 0; index < count; ++index) {
        // A count beyond the data would only read defaults.
        if (reader != nullptr && reader->GetPosition() >= reader->GetFileLength())
            break;
        // A record starts with its stack count; without one the items end.
        const uint32_t before = reader != nullptr ? reader->GetPosition() : 0;
        CaravanStoredItem item;
        stream->StreamPropertyEx("stackCount", item.stackCount);
        if (reader != nullptr && reader->GetPosition() == before)
            break;
        // The replica and both offsets are read before the grid test, so a rejected item still
        // leaves the stream at the next record. In a sack of 10 columns, column 9.5 is kept and
        // 10.0 is dropped.
        item.replica.StreamProperties(stream);
        stream->StreamPropertyEx("xOffset", item.column);
        stream->StreamPropertyEx("yOffset", item.row);
        // An item off the grid could never be reached or taken out again.
        if (!std::isfinite(item.column) || !std::isfinite(item.row) || item.column < 0.0f || item.row < 0.0f ||
            item.column >= static_cast<float>(columns) || item.row >= static_cast<float>(rows))
            continue;
        item.replica.objectId = 0;
        content.items.push_back(std::move(item));
    }
    stream->EndBlock();
    return true;
}

void CaravanFileWriteBody(IOStream* stream, const std::string& path, const CaravanStorageContent& content)
{
    int version = CaravanStorageFile::kVersion;
    std::string name = path;
    int columns = content.columns;
    int rows = content.rows;
    int count = static_cast<int>(content.items.size());
    stream->BeginBlock();
    stream->StreamPropertyEx("stashVersion", version);
    stream->StreamPropertyEx("fName", name);
    stream->StreamPropertyEx("sackWidth", columns);
    stream->StreamPropertyEx("sackHeight", rows);
    stream->StreamPropertyEx("numItems", count);
    // Each item is copied because the stream calls take modifiable variables even when writing,
    // while the caller's content is const.
    for (CaravanStoredItem item : content.items) {
        stream->StreamPropertyEx("stackCount", item.stackCount);
        item.replica.StreamProperties(stream);
        stream->StreamPropertyEx("xOffset", item.column);
        stream->StreamPropertyEx("yOffset", item.row);
    }
    stream->EndBlock();
}

} // namespace

bool CaravanStorageFile::IsSamePath(const std::string& first, const std::string& second)
{
    return CaravanFileComparablePath(first) == CaravanFileComparablePath(second);
}

bool CaravanStorageFile::StreamBody(IOStream* stream, const std::string& path, CaravanStorageContent& content)
{
    if (stream == nullptr)
        return false;
    if (stream->IsReading())
        return CaravanFileReadBody(stream, path, content);
    CaravanFileWriteBody(stream, path, content);
    return true;
}

std::vector<uint8_t> CaravanStorageFile::Encode(const std::string& path, const CaravanStorageContent& content)
{
    // Never shut down: the stream only gathers the body in memory.
    IOStreamWrite body("", IOStream::IOStreamTypeDiskPath, 0);
    // StreamBody needs a content it may fill when reading, so the const argument is copied.
    CaravanStorageContent copy = content;
    StreamBody(&body, path, copy);
    if (!body.IsComplete())
        return {};
    const uint32_t check = Crc32(body.GetFileBuffer(), static_cast<int>(body.GetFileLength()));
    std::vector<uint8_t> bytes;
    bytes.reserve(4 + body.GetFileLength());
    // Lowest byte first, whatever the machine's byte order: 0x11223344 becomes 44 33 22 11, which
    // Parse puts together again.
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<uint8_t>(check >> shift));
    bytes.insert(bytes.end(), body.GetFileBuffer(), body.GetFileBuffer() + body.GetFileLength());
    return bytes;
}

bool CaravanStorageFile::Parse(const uint8_t* data, uint32_t size, const std::string& path,
                               CaravanStorageContent& out)
{
    out = CaravanStorageContent();
    // The order of the tests matters: below 4 bytes the unsigned size - 4 would wrap around. The
    // upper bound keeps the body length within an int.
    if (data == nullptr || size < 4 || size - 4 > 0x7fffffffu)
        return false;
    const uint32_t stored = static_cast<uint32_t>(data[0]) | static_cast<uint32_t>(data[1]) << 8 |
                            static_cast<uint32_t>(data[2]) << 16 | static_cast<uint32_t>(data[3]) << 24;
    const int bodyLength = static_cast<int>(size - 4);
    if (Crc32(data + 4, bodyLength) != stored)
        return false;
    IOStreamRead body(reinterpret_cast<const char*>(data + 4), IOStream::IOStreamTypeMemory, bodyLength);
    // Filled apart from `out` and moved over only on success, so a body refused halfway leaves
    // `out` empty.
    CaravanStorageContent content;
    if (!StreamBody(&body, path, content))
        return false;
    out = std::move(content);
    return true;
}

} // namespace GAME
