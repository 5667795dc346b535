#pragma once

#include "Engine/Models/Actor.h"

namespace GAME {

// An invisible marker placed in a level that a skill record may name as the
// place its effects come from. It announces its life with entity events 1
// (loaded), 2 (first update; the skill profiles listening for its name keep
// its id) and 3 (going). Only the editor shows it.
class SkillLocation : public Actor
{
    GAME_DECLARE_CLASS(SkillLocation)

public:
    static constexpr const char* kMeshFile = "System/Meshes/Sphere.msh";

    SkillLocation() { SetPhysicsType(PhysicsTypeNone); }
    // Sends the destroy event; in the editor the marker leaves the filter.
    ~SkillLocation() override;

    void Load(const LoadTable& table) override;
    void InitialUpdate() override;
    bool CanCollide(const Entity*) const override { return false; }

    virtual void DebugRender() {}

protected:
    void UpdateSelf(int elapsedMs) override;
};

} // namespace GAME
