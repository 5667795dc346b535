/*
 * Keeps bone transforms in a hash table keyed by name, blends them, and converts them to and from
 * axes and a byte-packed stream. SetBone is the one way in for single bones: Blend, Add, ReadData
 * and SetBoneCoords all store through it. Blend, Add and WriteData walk the occupied slots from
 * firstUsedSlot on, so that field must be the lowest occupied slot, or kMaxBones when there is
 * none, which ends the walk before it touches the table.
 */
#include "Engine/Models/SkeletalPose.h"

#include <cmath>
#include <cstring>

#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"
#include "Engine/Math/Quaternion.h"

namespace GAME {

namespace {

// A zero vector comes back unchanged instead of being divided by its zero length.
Vec3 SafeUnit(const Vec3& v)
{
    const float length = v.Length();
    return length > 0.0f ? v * (1.0f / length) : v;
}

// Double hashing: the step lies between 1 and 250 and 251 is prime, so i from 0 to 250 visits each
// slot once. A hash of 1010 starts at slot 6 with a step of 11, giving 6, 17, 28 and so on.
uint32_t Probe(uint32_t hash, int i)
{
    return (hash % 251u + static_cast<uint32_t>(i) * (hash % 250u + 1u)) % 251u;
}

// Rows are the axes: row 0 is the x axis.
using Matrix = float[3][3];

// Gives a pure rotation for a unit quaternion. No normalisation takes place, so a blended or
// unpacked one that is slightly off unit length scales the axes a little.
void Rotation(const float q[4], Matrix m)
{
    const float x = q[0], y = q[1], z = q[2], w = q[3];
    m[0][0] = 1 - 2 * (y * y + z * z);
    m[0][1] = 2 * (x * y - w * z);
    m[0][2] = 2 * (x * z + w * y);
    m[1][0] = 2 * (x * y + w * z);
    m[1][1] = 1 - 2 * (x * x + z * z);
    m[1][2] = 2 * (y * z - w * x);
    m[2][0] = 2 * (x * z - w * y);
    m[2][1] = 2 * (y * z + w * x);
    m[2][2] = 1 - 2 * (x * x + y * y);
}

uint8_t PackComponent(float c)
{
    // Rounded to the nearest byte: every byte the reader turns into a
    // component packs back to itself, so a pose loaded and saved again keeps
    // its bytes (truncating would creep one step down on most of them).
    const float v = std::floor((c + 1.0f) * 127.5f + 0.5f);
    // Written as a negated test so that NaN also ends here; converting it to an integer would be
    // undefined.
    if (!(v > 0.0f))
        return 0;
    return v >= 255.0f ? 255 : static_cast<uint8_t>(v);
}

uint32_t PackQuaternion(const float q[4])
{
    uint32_t packed = 0;
    for (int i = 0; i < 4; ++i)
        packed |= static_cast<uint32_t>(PackComponent(q[i])) << (8 * i);
    return packed;
}

void UnpackQuaternion(uint32_t packed, float q[4])
{
    for (int i = 0; i < 4; ++i)
        q[i] = static_cast<float>((packed >> (8 * i)) & 0xFF) * (2.0f / 255.0f) - 1.0f;
}

} // namespace

SkeletalPose::SkeletalPose(const SkeletalPose& other) { *this = other; }

SkeletalPose& SkeletalPose::operator=(const SkeletalPose& other)
{
    if (this == &other)
        return *this;
    if (other.table == nullptr)
    {
        table.reset();
    }
    else
    {
        // An existing table is overwritten in place, so assigning to a filled pose allocates
        // nothing. Copying the slots one to one keeps the probe paths valid.
        if (table == nullptr)
            table = std::make_unique<Slot[]>(kMaxBones);
        std::copy(other.table.get(), other.table.get() + kMaxBones, table.get());
    }
    firstUsedSlot = other.firstUsedSlot;
    return *this;
}

void SkeletalPose::Clear()
{
    if (table != nullptr)
        std::fill(table.get(), table.get() + kMaxBones, Slot());
    firstUsedSlot = kMaxBones;
}

int SkeletalPose::FindBone(const Name& bone) const
{
    // The empty name marks free slots; it is never a bone.
    if (table == nullptr || bone == Name::noName)
        return -1;
    const uint32_t hash = bone.Hash();
    for (int i = 0; i < kMaxBones; ++i)
    {
        const uint32_t slot = Probe(hash, i);
        if (table[slot].key == bone)
            return static_cast<int>(slot);
        // SetBone would have used this free slot, so the name cannot lie further along. This holds
        // because bones are never removed singly; emptying one slot would hide the bones probed
        // past it.
        if (table[slot].key == Name::noName)
            return -1;
    }
    return -1;
}

void SkeletalPose::SetBone(const Name& bone, const AffineParts& parts)
{
    if (bone == Name::noName)
        return;
    if (table == nullptr)
        table = std::make_unique<Slot[]>(kMaxBones);
    const uint32_t hash = bone.Hash();
    for (int i = 0; i < kMaxBones; ++i)
    {
        const uint32_t slot = Probe(hash, i);
        Slot& entry = table[slot];
        // Replaces the bone if present, otherwise takes the first free slot on its path. The
        // search stops there, so a name never occupies two slots.
        if (entry.key == bone || entry.key == Name::noName)
        {
            entry.key = bone;
            entry.parts = parts;
            if (static_cast<int>(slot) < firstUsedSlot)
                firstUsedSlot = static_cast<int>(slot);
            return;
        }
    }
}

SkeletalPose::AffineParts SkeletalPose::GetBone(const Name& bone) const
{
    const int slot = FindBone(bone);
    return slot >= 0 ? table[slot].parts : AffineParts();
}

// Reads the table without a null test, so pass a slot that came from GetFirstSlot or from here,
// and stop at kMaxBones.
int SkeletalPose::GetNextSlot(int slot) const
{
    for (int s = slot + 1; s < kMaxBones; ++s)
    {
        if (table[s].key != Name::noName)
            return s;
    }
    return kMaxBones;
}

Coords SkeletalPose::ToCoords(const AffineParts& parts)
{
    Matrix r;
    Matrix s;
    Rotation(parts.q, r);
    Rotation(parts.u, s);
    for (int row = 0; row < 3; ++row)
    {
        // Each k scales one column of s, not one axis row. With u the identity and k = (1, 2, 1),
        // the result is r with its middle column doubled.
        for (int column = 0; column < 3; ++column)
            s[row][column] *= parts.k[column];
    }
    Matrix m;
    for (int row = 0; row < 3; ++row)
    {
        for (int column = 0; column < 3; ++column)
            m[row][column] = r[row][0] * s[0][column] + r[row][1] * s[1][column] + r[row][2] * s[2][column];
    }
    return Coords(Vec3(m[0][0], m[0][1], m[0][2]), Vec3(m[1][0], m[1][1], m[1][2]), Vec3(m[2][0], m[2][1], m[2][2]),
                  Vec3(parts.t[0], parts.t[1], parts.t[2]));
}

Coords SkeletalPose::GetBoneCoords(const Name& bone) const
{
    const int slot = FindBone(bone);
    return slot >= 0 ? ToCoords(table[slot].parts) : Coords();
}

void SkeletalPose::SetBoneCoords(const Name& bone, const Coords& coords)
{
    Coords c = coords;
    AffineParts parts;
    // A negative triple product means mirrored axes, which a quaternion cannot express, so y is
    // turned round before the rotation is extracted.
    if (c.xAxis.Dot(c.yAxis.Cross(c.zAxis)) < 0.0f)
    {
        c.yAxis = -c.yAxis;
        parts.k[1] = -1.0f;
    }
    // Makes the axes orthonormal in turn: x keeps its direction, y loses its part along x, and z
    // its parts along both. This strips scale and shear, which FromCoords could not carry in a
    // quaternion.
    Vec3 x = SafeUnit(c.xAxis);
    Vec3 y = SafeUnit(c.yAxis - x * x.Dot(c.yAxis));
    Vec3 z = SafeUnit(c.zAxis - x * x.Dot(c.zAxis) - y * y.Dot(c.zAxis));
    // Our rotation matrix is the transpose of Coords::FromQuaternion's, so the
    // conjugate of the shared decomposition is the quaternion that rebuilds it.
    const Quaternion q = Quaternion::FromCoords(Coords(x, y, z, Vec3()));
    parts.q[0] = -q.x;
    parts.q[1] = -q.y;
    parts.q[2] = -q.z;
    parts.q[3] = q.w;
    parts.t[0] = c.origin.x;
    parts.t[1] = c.origin.y;
    parts.t[2] = c.origin.z;
    SetBone(bone, parts);
}

void SkeletalPose::Slerp(const float p[4], const float r[4], float f, float out[4])
{
    float c = p[0] * r[0] + p[1] * r[1] + p[2] * r[2] + p[3] * r[3];
    float sign = 1.0f;
    // A quaternion and its negative are the same rotation, so on a negative dot product r is
    // negated to blend the short way round.
    if (c < 0.0f)
    {
        sign = -1.0f;
        c = -c;
    }
    float w0 = 1.0f - f;
    float w1 = f;
    // Close to 1 the sine nears zero and the division breaks down, so the linear weights stay. The
    // test also keeps a c rounded above 1 away from acos. For c = 0 and f = 0.5 both weights are
    // sin(45 degrees), about 0.707.
    if (c < 1.0f - 0.0001f)
    {
        const float theta = std::acos(c);
        const float s = std::sin(theta);
        w0 = std::sin((1.0f - f) * theta) / s;
        w1 = std::sin(f * theta) / s;
    }
    for (int i = 0; i < 4; ++i)
        out[i] = w0 * p[i] + w1 * sign * r[i];
}

// The parts are blended separately; translations 2 and 6 at f = 0.25 give 3. Values of f are not
// clamped, so those outside 0 to 1 extrapolate.
SkeletalPose::AffineParts SkeletalPose::Interpolate(const AffineParts& a, const AffineParts& b, float f)
{
    AffineParts out;
    for (int i = 0; i < 3; ++i)
    {
        out.t[i] = (1.0f - f) * a.t[i] + f * b.t[i];
        out.k[i] = (1.0f - f) * a.k[i] + f * b.k[i];
    }
    Slerp(a.q, b.q, f, out.q);
    Slerp(a.u, b.u, f, out.u);
    return out;
}

void SkeletalPose::Blend(const SkeletalPose& other, float amount)
{
    for (int s = other.GetFirstSlot(); s < kMaxBones; s = other.GetNextSlot(s))
    {
        const Name& name = other.table[s].key;
        // A bone missing here comes from GetBone as identity parts: with amount 0.25, a
        // translation of 8 in other arrives as 2. Bones that only this pose has are not visited
        // and stay as they are.
        SetBone(name, Interpolate(GetBone(name), other.table[s].parts, amount));
    }
}

void SkeletalPose::Add(const SkeletalPose& other)
{
    for (int s = other.GetFirstSlot(); s < kMaxBones; s = other.GetNextSlot(s))
        SetBone(other.table[s].key, other.table[s].parts);
}

bool SkeletalPose::ReadData(BinaryReader& reader)
{
    const uint32_t count = reader.ReadUInt32();
    const bool withScale = reader.ReadUInt32() != 0;
    // Name digest 16, translation 12 and packed rotation 4 make 32 bytes; scale and packed stretch
    // rotation raise that to 48. Keep this in step with the reads below and with WriteData.
    const uint32_t boneSize = withScale ? 16 + 12 + 4 + 12 + 4 : 16 + 12 + 4;
    // The count is bounded by the data before anything is read for it.
    if (!reader.CanReadElements(count, boneSize))
    {
        reader.SetFailed();
        return false;
    }
    for (uint32_t i = 0; i < count; ++i)
    {
        uint32_t digest[Name::kWordCount];
        for (uint32_t& word : digest)
            word = reader.ReadUInt32();
        Name name;
        name.SetDigest(digest);
        AffineParts parts;
        for (float& v : parts.t)
            v = reader.ReadFloat();
        UnpackQuaternion(reader.ReadUInt32(), parts.q);
        if (withScale)
        {
            for (float& v : parts.k)
                v = reader.ReadFloat();
            UnpackQuaternion(reader.ReadUInt32(), parts.u);
        }
        else
        {
            // With u all zero every product in Rotation vanishes and leaves the identity, so
            // together with the default scale of 1 the bone is rotation and translation only.
            parts.u[3] = 0.0f;
        }
        // The count may exceed the table size; names that find no slot are dropped after their
        // bytes are consumed. A repeated name keeps its last values.
        SetBone(name, parts);
    }
    return reader.IsValid();
}

void SkeletalPose::WriteData(BinaryWriter& writer, bool withScale) const
{
    // The count precedes the bones in the stream, so the slots are walked once to count and again
    // to write. An empty pose still writes both header words, which ReadData expects.
    uint32_t count = 0;
    if (table != nullptr)
    {
        for (int s = GetFirstSlot(); s < kMaxBones; s = GetNextSlot(s))
            ++count;
    }
    writer.WriteUInt32(count);
    writer.WriteUInt32(withScale ? 1u : 0u);
    if (count == 0)
        return;
    for (int s = GetFirstSlot(); s < kMaxBones; s = GetNextSlot(s))
    {
        const Slot& slot = table[s];
        for (int w = 0; w < Name::kWordCount; ++w)
            writer.WriteUInt32(slot.key.GetDigest()[w]);
        for (float v : slot.parts.t)
            writer.WriteFloat(v);
        writer.WriteUInt32(PackQuaternion(slot.parts.q));
        // Without scale, k and u are left out, and a bone read back gets a scale of 1.
        if (withScale)
        {
            for (float v : slot.parts.k)
                writer.WriteFloat(v);
            writer.WriteUInt32(PackQuaternion(slot.parts.u));
        }
    }
}

} // namespace GAME
