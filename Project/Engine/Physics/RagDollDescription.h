#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Engine/Core/Name.h"
#include "Engine/Math/Coords.h"
#include "Engine/Math/Vec3.h"

namespace GAME {

class GraphicsMesh;
class SkeletalPose;

// How two rag-doll bodies are joined. Text "ball", "hinge", "fixed", "universal".
enum JointType : int32_t
{
    JointTypeNone = 0,
    JointTypeBall = 1,
    JointTypeHinge = 2,
    // Held as a slider without travel.
    JointTypeFixed = 3,
    JointTypeUniversal = 4,
};

// An axis of a joint's frame. Text "x", "y", "z".
enum JointAxis : int32_t
{
    JointAxisX = 0,
    JointAxisY = 1,
    JointAxisZ = 2,
};

// A further bone that follows a rag-doll body rigidly.
struct FusedBone
{
    Name name;
    // Relative to the body.
    Coords placement;
    std::string nameText;
};

// One rag-doll body, spanning two bones of the mesh's skeleton.
struct RigidBodyDescription
{
    Name parentName;
    // The parent bone relative to the body.
    Coords parent;
    Name childName;
    // The child bone relative to the body.
    Coords child;
    // Half extents of the collision box; also the side lengths of the mass box.
    Vec3 extents;
    bool collides = false;
    float density = 100.0f;
    std::vector<FusedBone> fusedBones;
    std::string parentNameText;
    std::string childNameText;
    // Impacts of this body may count as the rag doll's first.
    bool playFallSound = false;
    bool reserved = false;

    // Fills the description from two bones of a posed mesh placed at
    // `entity`; `body` receives the body's placement.
    void Init(const Coords& entity, const GraphicsMesh& mesh, const SkeletalPose& pose, Coords& body);

    // Angles (x, y, z) of placement b's x axis seen in placement a; x is
    // always 0, and an angle whose side component is 0.1 or less is 0.
    static Vec3 GetRotationAngles(const Coords& a, const Coords& b);
};

// One joint between two rag-doll bodies.
struct JointDescription
{
    uint32_t rigidBody0 = 0;
    uint32_t rigidBody1 = 0;
    JointType jointType = JointTypeNone;
    // 0: at the first body's parent bone; otherwise at its child bone.
    uint32_t jointConnection = 0;
    // The hinge axis.
    JointAxis jointAxis0 = JointAxisX;
    float loStop0 = 0.0f;
    float hiStop0 = 0.0f;
    JointAxis jointAxis1 = JointAxisX;
    float loStop1 = 0.0f;
    float hiStop1 = 0.0f;
    // The joint may be left out, with breakChance percent.
    bool breakable = false;
    int32_t breakChance = 50;
};

// One block of a mesh's description text as the mesh reader parsed it: its
// "key = value" pairs in order and its nested blocks.
struct DescriptionBlock
{
    std::string name;
    std::vector<std::pair<std::string, std::string>> values;
    std::vector<DescriptionBlock> blocks;

    // The first value of the key; null when absent.
    const std::string* Find(const char* key) const;
};

// A "RigidBodyDescription" block with its nested "FusedBone" blocks, and a
// "JointDescription" block. Bools are true only for "true", numbers are
// decimal in the "C" locale, vectors are "(x, y, z)". Missing keys keep their
// defaults; false when a value is present but cannot be read (the rest is
// still read).
bool ReadRigidBodyDescription(const DescriptionBlock& block, RigidBodyDescription& description);
bool ReadJointDescription(const DescriptionBlock& block, JointDescription& description);

} // namespace GAME
