#pragma once

#include "Game/Skills/Projectiles/ProjectileFireballLike.h"

namespace GAME {

// A fireball that hugs the ground at the height it was launched above it.
class ProjectileTerrainFollowing : public ProjectileFireballLike
{
    GAME_DECLARE_CLASS(ProjectileTerrainFollowing)

public:
    ProjectileTerrainFollowing() = default;

    // Flies along its launch facing unless it has a target character.
    void LoadInfo(const ProjectileInfo& info, unsigned seed) override;
    void ProjectileGo() override;

    float GetHoverHeight() const { return hoverHeight; }

protected:
    void UpdateSelf(int elapsedMs) override;

private:
    float hoverHeight = 1.0f;
};

} // namespace GAME
