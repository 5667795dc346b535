/*
 * Serialises instance groups one after another, each led by its own version word that decides
 * which fields follow. Build puts a zero word and the group count in front, while BuildGroup gives
 * the bare record of one group.
 */
#include "Writers/InstanceGroupWriter.h"

#include "Engine/Core/BinaryWriter.h"

namespace GAME {

namespace {

void WriteGroup(BinaryWriter& writer, const InstanceGroupWriter::Group& group)
{
    writer.WriteUInt32(group.version);
    // Version 0 is the version word alone, whatever else the group holds. Version 1 ends after the
    // members, and the group id and children follow from version 2 on.
    if (group.version == 0)
        return;
    writer.WriteString(group.name);
    writer.WriteString(group.type);
    writer.WriteUInt32(static_cast<uint32_t>(group.members.size()));
    for (const auto& member : group.members)
    {
        writer.WriteUniqueId(member.id);
        for (uint32_t word : member.region)
            writer.WriteUInt32(word);
        writer.WriteVec3(member.position);
    }
    if (group.version < 2)
        return;
    writer.WriteUniqueId(group.groupId);
    writer.WriteUInt32(static_cast<uint32_t>(group.children.size()));
    for (const UniqueId& child : group.children)
        writer.WriteUniqueId(child);
}

} // namespace

std::vector<uint8_t> InstanceGroupWriter::Build() const
{
    BinaryWriter writer(256u);
    writer.WriteUInt32(0);
    writer.WriteUInt32(static_cast<uint32_t>(groups.size()));
    for (const Group& group : groups)
        WriteGroup(writer, group);
    return writer.GetBytes();
}

std::vector<uint8_t> InstanceGroupWriter::BuildGroup(const Group& group)
{
    BinaryWriter writer(128u);
    WriteGroup(writer, group);
    return writer.GetBytes();
}

} // namespace GAME
