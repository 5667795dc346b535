/*
 * Turns parsed description blocks into rag-doll body and joint descriptions, and can also derive a
 * body description from two bones of a posed mesh. Both readers go through ValueReader, which
 * touches a field only when its key is present and collects failures in one flag, so a bad value
 * does not stop the rest from being read. Names of joint types and axes are translated by
 * PhysicsRagDoll and do not affect the returned result.
 */
#include "Engine/Physics/RagDollDescription.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "Engine/Physics/PhysicsRagDoll.h"
#include "Engine/Models/GraphicsMesh.h"
#include "Engine/Models/SkeletalPose.h"

namespace GAME {

namespace {

// Reads the values of one block, remembering whether any failed.
class ValueReader
{
public:
    explicit ValueReader(const DescriptionBlock& block_) : block(block_) {}

    void Text(const char* key, std::string& out) const
    {
        if (const std::string* value = block.Find(key))
            out = *value;
    }
    void NameAndText(const char* key, Name& name, std::string& text) const
    {
        if (const std::string* value = block.Find(key))
        {
            text = *value;
            name = Name::Create(value->c_str());
        }
    }
    void Bool(const char* key, bool& out) const
    {
        // Text other than "true", such as "1", sets false, even over a true default, and does not
        // count as a failure.
        if (const std::string* value = block.Find(key))
            out = *value == "true";
    }
    void Float(const char* key, float& out)
    {
        if (const std::string* value = block.Find(key))
            Parse(*value, out);
    }
    template <class Integer>
    void Int(const char* key, Integer& out)
    {
        if (const std::string* value = block.Find(key))
            Parse(*value, out);
    }
    void Vector(const char* key, Vec3& out)
    {
        // Parse stands on the left so that it still runs after an earlier value has failed.
        if (const std::string* value = block.Find(key))
            ok = out.Parse(value->c_str()) && ok;
    }
    void Placement(const char* origin, const char* x, const char* y, const char* z, Coords& out)
    {
        Vector(origin, out.origin);
        Vector(x, out.xAxis);
        Vector(y, out.yAxis);
        Vector(z, out.zAxis);
    }

    // Once false it stays false; only numbers and vectors can clear it.
    bool ok = true;

private:
    // std::from_chars accepts neither leading blanks nor a plus sign, so both are stripped first:
    // " +0.5 " reads as 0.5. The whole text must be consumed, so "12abc" fails, as do "1.5" for an
    // integer, an empty text and a number out of range. On failure `out` keeps its previous value.
    template <class Number>
    void Parse(const std::string& text, Number& out)
    {
        const char* begin = text.data();
        const char* end = begin + text.size();
        while (begin < end && (*begin == ' ' || *begin == '\t'))
            ++begin;
        while (end > begin && (end[-1] == ' ' || end[-1] == '\t'))
            --end;
        if (begin < end && *begin == '+')
            ++begin;
        Number value{};
        const auto result = std::from_chars(begin, end, value);
        if (result.ec != std::errc() || result.ptr != end)
        {
            ok = false;
            return;
        }
        out = value;
    }

    // Held by reference, so the block must outlive the reader.
    const DescriptionBlock& block;
};

} // namespace

const std::string* DescriptionBlock::Find(const char* key) const
{
    for (const auto& value : values)
    {
        if (value.first == key)
            return &value.second;
    }
    return nullptr;
}

bool ReadRigidBodyDescription(const DescriptionBlock& block, RigidBodyDescription& description)
{
    ValueReader reader(block);
    reader.NameAndText("parentName", description.parentName, description.parentNameText);
    reader.Placement("parentOrigin", "parentXAxis", "parentYAxis", "parentZAxis", description.parent);
    reader.NameAndText("childName", description.childName, description.childNameText);
    reader.Placement("childOrigin", "childXAxis", "childYAxis", "childZAxis", description.child);
    reader.Vector("extents", description.extents);
    reader.Bool("collides", description.collides);
    reader.Float("density", description.density);
    reader.Bool("playFallSound", description.playFallSound);
    bool ok = reader.ok;
    for (const DescriptionBlock& nested : block.blocks)
    {
        if (nested.name != "FusedBone")
            continue;
        FusedBone bone;
        ValueReader boneReader(nested);
        boneReader.NameAndText("name", bone.name, bone.nameText);
        boneReader.Placement("origin", "xAxis", "yAxis", "zAxis", bone.placement);
        ok = boneReader.ok && ok;
        // The bone is added even if one of its values failed. Bones are appended, so reading into
        // a description that already has some keeps the old ones too.
        description.fusedBones.push_back(bone);
    }
    return ok;
}

bool ReadJointDescription(const DescriptionBlock& block, JointDescription& description)
{
    ValueReader reader(block);
    reader.Int("rigidBody0", description.rigidBody0);
    reader.Int("rigidBody1", description.rigidBody1);
    if (const std::string* type = block.Find("jointType"))
        description.jointType = PhysicsRagDoll::ToJointType(*type);
    reader.Int("jointConnection", description.jointConnection);
    if (const std::string* axis = block.Find("jointAxis0"))
        description.jointAxis0 = PhysicsRagDoll::ToJointAxis(*axis);
    reader.Float("loStop0", description.loStop0);
    reader.Float("hiStop0", description.hiStop0);
    if (const std::string* axis = block.Find("jointAxis1"))
        description.jointAxis1 = PhysicsRagDoll::ToJointAxis(*axis);
    reader.Float("loStop1", description.loStop1);
    reader.Float("hiStop1", description.hiStop1);
    reader.Bool("breakable", description.breakable);
    reader.Int("breakChance", description.breakChance);
    return reader.ok;
}

// The bone names must be set beforehand. Both bones are stored relative to the body, so `body *
// parent` gives the parent's world placement again. With unrotated bones at x = 0 and x = 0.6, the
// body sits at 0.3, the bones at -0.3 and 0.3 from it, and the half extent along x is 0.3; the
// other two are fixed at 0.15.
void RigidBodyDescription::Init(const Coords& entity, const GraphicsMesh& mesh, const SkeletalPose& pose, Coords& body)
{
    const Coords parentWorld = entity * mesh.GetAbsCoords(pose, parentName);
    const Coords childWorld = entity * mesh.GetAbsCoords(pose, childName);
    body = PhysicsRagDoll::GetRigidBodyCoords(parentWorld, childWorld);
    const Coords inverse = body.GetInverse();
    parent = inverse * parentWorld;
    child = inverse * childWorld;
    extents = Vec3((parentWorld.origin - childWorld.origin).Length() * 0.5f, 0.15f, 0.15f);
    collides = true;
}

Vec3 RigidBodyDescription::GetRotationAngles(const Coords& a, const Coords& b)
{
    // These are the components of b's x axis along a's three axes. Dropping y gives the angle
    // about y, dropping z the angle about z, both in radians.
    const float alongX = a.xAxis.Dot(b.xAxis);
    const float alongY = a.yAxis.Dot(b.xAxis);
    const float alongZ = a.zAxis.Dot(b.xAxis);
    Vec3 angles;
    const Vec3 u(alongX, 0.0f, alongZ);
    if (u.LengthSquared() > 0.0f && std::fabs(alongZ) > 0.1f)
    {
        // Rounding can push a unit vector's component just past 1, where acos would return NaN,
        // hence the clamp. As acos yields only 0 to pi, the side component supplies the sign:
        // components (0.6, 0, 0.8) give about 0.927, and (0.6, 0, -0.8) give -0.927.
        angles.y = std::acos(std::clamp(u.Unit().x, -1.0f, 1.0f));
        if (alongZ < 0.0f)
            angles.y = -angles.y;
    }
    const Vec3 t(alongX, alongY, 0.0f);
    if (t.LengthSquared() > 0.0f && std::fabs(alongY) > 0.1f)
    {
        angles.z = std::acos(std::clamp(t.Unit().x, -1.0f, 1.0f));
        if (alongY < 0.0f)
            angles.z = -angles.z;
    }
    return angles;
}

} // namespace GAME
