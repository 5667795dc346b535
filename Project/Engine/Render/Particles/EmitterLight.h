#pragma once

#include "Engine/Scene/Light.h"
#include "Engine/World/WorldVec3.h"

namespace GAME {

// The point light an emitter carries. It is never placed in the world: the
// emitter moves it and hands it to the scene itself.
class EmitterLight : public Light
{
public:
    EmitterLight() = default;

    void SetPosition(const WorldVec3& value) { position = value; }
    const WorldVec3& GetPosition() const { return position; }
    bool IsSimpleMode() const { return simpleMode; }
    void SetSimpleMode(bool value)
    {
        simpleMode = value;
        Light::SetSimpleMode(value);
    }

    // Its box follows the emitter, not the world.
    void UpdateBoundingBox() override {}
    // One local light at its position, when enabled and inside the frustum.
    void AddToScene(GraphicsSceneRenderer& renderer, const Frustum* frustum) override;

private:
    WorldVec3 position;
    bool simpleMode = false;
};

} // namespace GAME
