#pragma once

#include <cstdint>
#include <string>

#include "Engine/Math/ABBox.h"
#include "Engine/Models/Actor.h"

namespace GAME {

// A point a scripted character uses: it names the character it is meant for
// and its place in that character's sequence. Shown as a sphere.
class ScriptPoint : public Actor
{
    GAME_DECLARE_CLASS(ScriptPoint)

public:
    static constexpr const char* kMeshFile = "System/Meshes/Sphere.msh";

    ScriptPoint() = default;

    void Load(const LoadTable& table) override;
    bool CanCollide(const Entity* /*other*/) const override { return false; }
    // Nothing to collide with: zero extents.
    OBBox GetCollisionBox(int index) const override;
    void InitialUpdate() override;
    // A box around its origin of the actor's radius each way.
    virtual ABBox GetScriptBoundingBox() const;

    const std::string& GetScriptCharacter() const { return scriptCharacter; }
    int32_t GetSequenceNum() const { return sequenceNum; }

private:
    std::string scriptCharacter;
    int32_t sequenceNum = 0;
};

// Where the camera stands in a hall-of-fame scene; only the editor shows it.
class HallOfFameCamera : public Actor
{
    GAME_DECLARE_CLASS(HallOfFameCamera)

public:
    HallOfFameCamera() = default;

    void Load(const LoadTable& table) override;
    void InitialUpdate() override;
    bool ShouldServerSpawn() const override { return true; }
    bool CanCollide(const Entity* /*other*/) const override { return false; }
};

// Where a character stands in a hall-of-fame scene; only the editor shows it.
class HallOfFameStand : public Actor
{
    GAME_DECLARE_CLASS(HallOfFameStand)

public:
    HallOfFameStand() = default;

    void Load(const LoadTable& table) override;
    void InitialUpdate() override;
    bool ShouldServerSpawn() const override { return true; }
    bool CanCollide(const Entity* /*other*/) const override { return false; }
};

} // namespace GAME
