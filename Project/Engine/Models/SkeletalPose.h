#pragma once

#include <memory>

#include "Engine/Core/Name.h"
#include "Engine/Math/Coords.h"

namespace GAME {

class BinaryReader;
class BinaryWriter;

// The local transforms of one skeleton's bones, keyed by bone name in a fixed
// open-addressing table of 251 slots (a prime; a skeleton has at most 251
// bones). The table is allocated on the first insertion, so scratch poses cost
// nothing until filled.
class SkeletalPose
{
public:
    static constexpr int kMaxBones = 251;

    // A transform kept decomposed so that poses blend without matrix work.
    struct AffineParts
    {
        float t[3] = {0.0f, 0.0f, 0.0f};       // translation
        float q[4] = {0.0f, 0.0f, 0.0f, 1.0f}; // rotation x, y, z, w
        float k[3] = {1.0f, 1.0f, 1.0f};       // scale
        float u[4] = {0.0f, 0.0f, 0.0f, 1.0f}; // stretch rotation x, y, z, w
    };

    SkeletalPose() = default;
    ~SkeletalPose() = default;
    SkeletalPose(const SkeletalPose& other);
    SkeletalPose& operator=(const SkeletalPose& other);
    SkeletalPose(SkeletalPose&& other) noexcept = default;
    SkeletalPose& operator=(SkeletalPose&& other) noexcept = default;

    bool IsEmpty() const { return firstUsedSlot == kMaxBones; }
    // Whether the bone table exists: from the first insertion on, also after
    // Clear.
    bool HasBoneTable() const { return table != nullptr; }
    // Forgets every bone (the table is kept).
    void Clear();

    // Stores the parts under the name; a new name that finds no free slot is
    // dropped. The empty name is ignored: it marks free slots.
    void SetBone(const Name& bone, const AffineParts& parts);
    // Identity parts when the bone is absent.
    AffineParts GetBone(const Name& bone) const;
    bool ContainsBone(const Name& bone) const { return FindBone(bone) >= 0; }
    // The identity when the bone is absent.
    Coords GetBoneCoords(const Name& bone) const;
    // Keeps rotation, translation and a mirrored y axis; other scale is dropped.
    void SetBoneCoords(const Name& bone, const Coords& coords);

    // Moves each of other's bones towards other by amount (0 keeps this
    // pose); a bone only other has starts from the identity.
    void Blend(const SkeletalPose& other, float amount);
    // Copies other's bones over this pose's.
    void Add(const SkeletalPose& other);

    // The compact binary form; reading adds to the bones already present.
    // False when the data ends early (the bones read before are kept).
    bool ReadData(BinaryReader& reader);
    void WriteData(BinaryWriter& writer, bool withScale) const;

    // Occupied slots in slot order: for (int s = GetFirstSlot(); s < kMaxBones; s = GetNextSlot(s)).
    int GetFirstSlot() const { return firstUsedSlot; }
    int GetNextSlot(int slot) const;
    const Name& GetSlotName(int slot) const { return table[slot].key; }
    const AffineParts& GetSlotParts(int slot) const { return table[slot].parts; }

    static AffineParts Interpolate(const AffineParts& a, const AffineParts& b, float f);
    // Shortest-path spherical blend, not renormalised.
    static void Slerp(const float p[4], const float r[4], float f, float out[4]);
    static Coords ToCoords(const AffineParts& parts);

private:
    struct Slot
    {
        Name key;
        AffineParts parts;
    };

    int FindBone(const Name& bone) const;

    std::unique_ptr<Slot[]> table;
    int firstUsedSlot = kMaxBones;
};

} // namespace GAME
