#include "Engine/Models/SceneModelNode.h"

#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"

namespace GAME {

bool SceneModelNode::ReadString(BinaryReader& reader, std::string& value)
{
    const uint32_t length = reader.ReadUInt32();
    if (!reader.IsValid() || length > kMaxStringLength || !reader.CanRead(length))
        return false;
    value.assign(reinterpret_cast<const char*>(reader.GetCurrent()), length);
    return reader.Skip(length);
}

bool SceneModelNode::Read(BinaryReader& reader)
{
    std::string newName, newParent, newUserData;
    if (!ReadString(reader, newName) || !ReadString(reader, newParent) || !ReadString(reader, newUserData))
        return false;
    name = std::move(newName);
    parentName = std::move(newParent);
    userData = std::move(newUserData);
    return true;
}

void SceneModelNode::Write(BinaryWriter& writer) const
{
    writer.WriteString(name);
    writer.WriteString(parentName);
    writer.WriteString(userData);
}

bool SceneDummyNode::Read(BinaryReader& reader)
{
    SceneDummyNode parsed;
    if (!parsed.SceneModelNode::Read(reader))
        return false;
    parsed.coords = reader.ReadCoords();
    if (!reader.IsValid())
        return false;
    *this = parsed;
    return true;
}

void SceneDummyNode::Write(BinaryWriter& writer) const
{
    SceneModelNode::Write(writer);
    writer.WriteCoords(coords);
}

bool SceneHitBoxNode::Read(BinaryReader& reader)
{
    SceneHitBoxNode parsed;
    if (!parsed.SceneModelNode::Read(reader))
        return false;
    parsed.extents = reader.ReadVec3();
    parsed.coords = reader.ReadCoords();
    if (!reader.IsValid())
        return false;
    *this = parsed;
    return true;
}

void SceneHitBoxNode::Write(BinaryWriter& writer) const
{
    SceneModelNode::Write(writer);
    writer.WriteVec3(extents);
    writer.WriteCoords(coords);
}

} // namespace GAME
