#pragma once

#include <cstdint>
#include <string>

#include "Engine/Math/Coords.h"
#include "Engine/Math/Vec3.h"

namespace GAME {

class BinaryReader;
class BinaryWriter;

// One named node of a model as a modelling tool describes it, before it is
// compiled into a mesh: nodes name their parent, so the hierarchy is kept by
// name. Tools read and write nodes through the engine's binary streams; the
// game itself never makes them.
//
// Read never reads past the data: a count or value that runs past it makes
// Read return false and leaves the node as it was. A header string longer
// than 1 MB or running past the data is passed over (its length word read,
// the string kept as it was) and reading goes on after its length word.
class SceneModelNode
{
public:
    enum Type : int32_t
    {
        HitBox = 0,
        Mesh = 1,
        Physics = 2,
        Dummy = 4,
    };

    SceneModelNode() = default;
    SceneModelNode(const SceneModelNode&) = default;
    SceneModelNode& operator=(const SceneModelNode&) = default;

    virtual Type GetType() const = 0;
    // The header: name, parent name and user data, three strings.
    virtual bool Read(BinaryReader& reader);
    virtual void Write(BinaryWriter& writer) const;
    virtual ~SceneModelNode() = default;

    void SetName(const std::string& value) { name = value; }
    const std::string& GetName() const { return name; }
    void SetParentName(const std::string& value) { parentName = value; }
    const std::string& GetParentName() const { return parentName; }
    void SetUserData(const std::string& value) { userData = value; }
    const std::string& GetUserData() const { return userData; }

protected:
    // The three header strings of another node, the values a header string
    // that is passed over keeps when a node is read into a fresh copy.
    void CopyHeader(const SceneModelNode& other)
    {
        name = other.name;
        parentName = other.parentName;
        userData = other.userData;
    }

private:
    std::string name;
    std::string parentName;
    std::string userData;
};

// A named transform.
class SceneDummyNode : public SceneModelNode
{
public:
    Type GetType() const override { return Dummy; }
    bool Read(BinaryReader& reader) override;
    void Write(BinaryWriter& writer) const override;

    void SetCoords(const Coords& value) { coords = value; }
    const Coords& GetCoords() const { return coords; }

private:
    Coords coords;
};

// A box the game tests hits against: half sizes and a placement.
class SceneHitBoxNode : public SceneModelNode
{
public:
    Type GetType() const override { return HitBox; }
    bool Read(BinaryReader& reader) override;
    void Write(BinaryWriter& writer) const override;

    void SetExtents(const Vec3& value) { extents = value; }
    const Vec3& GetExtents() const { return extents; }
    void SetCoords(const Coords& value) { coords = value; }
    const Coords& GetCoords() const { return coords; }

private:
    Vec3 extents;
    Coords coords;
};

} // namespace GAME
