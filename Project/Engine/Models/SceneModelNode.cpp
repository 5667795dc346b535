/*
 * Reads and writes the three header strings of a node, and the two node kinds that add a
 * placement, or half sizes and a placement, to them. Each derived Read works on a fresh node and
 * assigns it back only if the stream is still valid after the last field. Each Write emits its
 * fields in the order the matching Read takes them, so the two must change together.
 */
#include "Engine/Models/SceneModelNode.h"

#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"

namespace GAME {

bool SceneModelNode::Read(BinaryReader& reader)
{
    // A string too long or running past the data is passed over: its length
    // word is consumed, the string keeps its value and reading goes on.
    std::string newName = name;
    std::string newParent = parentName;
    std::string newUserData = userData;
    reader.ReadString(newName);
    reader.ReadString(newParent);
    reader.ReadString(newUserData);
    if (!reader.IsValid())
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
    // Without this a header string that is passed over would come out empty instead of keeping
    // this node's value.
    parsed.CopyHeader(*this);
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
    parsed.CopyHeader(*this);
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
