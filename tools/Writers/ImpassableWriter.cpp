/*
 * Writes the tag, the cell counts and a run of length-prefixed byte blocks in a fixed order,
 * without comparing the counts with the block sizes.
 */
#include "Writers/ImpassableWriter.h"

#include "Engine/Core/BinaryWriter.h"

namespace GAME {

namespace {

void Block(BinaryWriter& writer, const std::vector<uint8_t>& bytes)
{
    writer.WriteUInt32(static_cast<uint32_t>(bytes.size()));
    // An empty block is its zero length alone; the data pointer of an empty vector may be null, so
    // it is not passed on.
    if (!bytes.empty())
        writer.WriteBytes(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

} // namespace

std::vector<uint8_t> ImpassableWriter::Build() const
{
    BinaryWriter writer(256u);
    writer.WriteUInt32(tag);
    writer.WriteUInt32(x);
    writer.WriteUInt32(y);
    writer.WriteUInt32(z);
    Block(writer, flags);
    writer.WriteUInt32(0);
    writer.WriteUInt32(7);
    Block(writer, tok);
    for (const auto& buffer : pathBuffers)
        Block(writer, buffer);
    for (const auto& buffer : collisionBuffers)
        Block(writer, buffer);
    return writer.GetBytes();
}

} // namespace GAME
