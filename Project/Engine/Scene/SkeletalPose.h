#pragma once

#include <utility>
#include <vector>

#include "Engine/Core/Name.h"
#include "Engine/Math/Coords.h"

namespace GAME {

// The placements of a skeleton's bones at one moment, keyed by bone name.
class SkeletalPose
{
public:
    // The bone table's size.
    static constexpr int kMaxBones = 251;

    // Sets (or replaces) a bone's placement; false when the table is full.
    bool SetBoneCoords(const Name& bone, const Coords& coords);
    // Null when the pose does not hold the bone.
    const Coords* GetBoneCoords(const Name& bone) const;
    int GetNumBones() const { return static_cast<int>(bones.size()); }
    void Clear() { bones.clear(); }

private:
    std::vector<std::pair<Name, Coords>> bones;
};

} // namespace GAME
