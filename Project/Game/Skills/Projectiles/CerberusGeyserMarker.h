#pragma once

#include "Engine/Math/Vec3.h"
#include "Engine/World/WorldFrustum.h"
#include "Game/Skills/Projectiles/ProjectileAreaEffect.h"

namespace GAME {

// A geyser placed in a level: an area effect that stays where it stands,
// its own shape hidden outside the editor (its steam still shows), and hurts whoever is inside its box (not its
// radii) while a skill keeps it active. Stopping returns it to idle, ready
// for the next activation.
class CerberusGeyserMarker : public ProjectileAreaEffect
{
    GAME_DECLARE_CLASS(CerberusGeyserMarker)

public:
    CerberusGeyserMarker();

    // "sizeX", "sizeY", "sizeZ" (also its scale) and "markerId".
    void Load(const LoadTable& table) override;
    bool ShouldServerSpawn() const override { return true; }
    // Builds its box around where it stands, then ticks as an area effect.
    void ProjectileGo() override;
    // Every source's targets are those inside the box.
    bool ProcessExplosion(bool all, const WorldCoords& coords) override;
    // Idle and hidden again; never deleted.
    void ProjectileStop() override;
    // It is in the level already.
    bool AddToWorld() const override { return false; }

    const Vec3& GetSize() const { return size; }
    int GetMarkerId() const { return markerId; }
    const WorldFrustum& GetBox() const { return box; }

private:
    Vec3 size;
    int markerId = 0;
    WorldFrustum box;
};

} // namespace GAME
