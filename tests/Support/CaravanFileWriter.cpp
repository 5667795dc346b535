/*
 * Builds caravan storage files for tests, sound or deliberately damaged. Body streams the struct's
 * fields into a byte buffer, and CaravanWriterWithCheck puts the check value of those bytes in
 * front of them. File is the two joined, while AlteredFile changes one bit of the body between the
 * steps.
 */
#include "Support/CaravanFileWriter.h"

#include <algorithm>
#include <fstream>

#include "Engine/Files/IOStreamWrite.h"

namespace GAME {

namespace {

std::vector<uint8_t> CaravanWriterWithCheck(const std::vector<uint8_t>& body)
{
    const uint32_t check = CaravanFileWriter::Check(body.data(), body.size());
    // Lowest byte first whatever the machine's byte order: 0x11223344 is stored as 44 33 22 11.
    std::vector<uint8_t> bytes = {static_cast<uint8_t>(check), static_cast<uint8_t>(check >> 8),
                                  static_cast<uint8_t>(check >> 16), static_cast<uint8_t>(check >> 24)};
    bytes.insert(bytes.end(), body.begin(), body.end());
    return bytes;
}

} // namespace

uint32_t CaravanFileWriter::Check(const uint8_t* data, size_t size)
{
    // Starting from 0 means an empty body checks to 0. A single byte 0x80 shifts down to 1 in
    // seven rounds, and the eighth makes it 0xEDB88320.
    uint32_t crc = 0;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1u) != 0 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    return crc;
}

std::vector<uint8_t> CaravanFileWriter::Body() const
{
    IOStreamWrite stream("", IOStream::IOStreamTypeDiskPath, 0);
    // The stream calls work on local copies, so this const method leaves the writer's fields alone
    // whatever they do with their arguments.
    int versionValue = version;
    std::string name = fileName;
    int width = sackWidth;
    int height = sackHeight;
    // The count may disagree with the list on purpose: numItems 5 with two items claims five, yet
    // the loop below still writes two.
    int count = numItems < 0 ? static_cast<int>(items.size()) : numItems;
    stream.BeginBlock();
    stream.StreamPropertyEx("stashVersion", versionValue);
    if (writeFileName)
        stream.StreamPropertyEx("fName", name);
    stream.StreamPropertyEx("sackWidth", width);
    stream.StreamPropertyEx("sackHeight", height);
    stream.StreamPropertyEx("numItems", count);
    for (Item item : items) {
        stream.StreamPropertyEx("stackCount", item.stackCount);
        stream.BeginBlock();
        stream.StreamPropertyEx("baseName", item.baseName);
        stream.StreamPropertyEx("prefixName", item.prefixName);
        stream.StreamPropertyEx("suffixName", item.suffixName);
        stream.StreamPropertyEx("relicName", item.relicName);
        stream.StreamPropertyEx("relicBonus", item.relicBonus);
        stream.StreamPropertyEx("seed", item.seed);
        stream.StreamPropertyEx("var1", item.var1);
        stream.EndBlock();
        stream.StreamPropertyEx("xOffset", item.xOffset);
        stream.StreamPropertyEx("yOffset", item.yOffset);
    }
    stream.EndBlock();
    return std::vector<uint8_t>(stream.GetFileBuffer(), stream.GetFileBuffer() + stream.GetFileLength());
}

std::vector<uint8_t> CaravanFileWriter::File() const { return CaravanWriterWithCheck(Body()); }

std::vector<uint8_t> CaravanFileWriter::AlteredFile(size_t at, bool recomputeCheck) const
{
    std::vector<uint8_t> body = Body();
    std::vector<uint8_t> bytes = File();
    // An offset past the body changes nothing, and the result then equals File().
    if (at < body.size())
        body[at] ^= 0x01;
    if (recomputeCheck)
        return CaravanWriterWithCheck(body);
    // The check value of the untouched body stays in the first four bytes, and the body's length
    // has not changed, so the copy fits exactly.
    std::copy(body.begin(), body.end(), bytes.begin() + 4);
    return bytes;
}

bool CaravanFileWriter::WriteTo(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

} // namespace GAME
