/*
 * Keeps bone placements in a small list that is searched by name.
 */
#include "Engine/Scene/SkeletalPose.h"

namespace GAME {

bool SkeletalPose::SetBoneCoords(const Name& bone, const Coords& coords)
{
    for (auto& entry : bones)
    {
        if (entry.first == bone)
        {
            entry.second = coords;
            return true;
        }
    }
    // Checked only for new bones, so a full table still accepts replacements.
    if (static_cast<int>(bones.size()) >= kMaxBones)
        return false;
    bones.emplace_back(bone, coords);
    return true;
}

// The pointer holds only until a bone is added or the pose cleared.
const Coords* SkeletalPose::GetBoneCoords(const Name& bone) const
{
    for (const auto& entry : bones)
    {
        if (entry.first == bone)
            return &entry.second;
    }
    return nullptr;
}

} // namespace GAME
