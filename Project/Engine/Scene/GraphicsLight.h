#pragma once

#include "Engine/Math/Color.h"
#include "Engine/World/WorldCoords.h"

namespace GAME {

// The values a scene is lit with: the world's global light and every local light
// entity fill one and hand it to the scene renderer. Setters take values as
// given; nothing is validated.
class GraphicsLight
{
public:
    enum Type : int
    {
        Global = 0, // the scene's sun: placed by its coordinates, casts shadows
        Local = 1,  // at a position, reaching as far as its radius
    };

    GraphicsLight() = default;

    void SetType(Type value) { type = value; }
    Type GetType() const { return type; }
    void SetColor(const Color& value) { color = value; }
    const Color& GetColor() const { return color; }
    void SetRadius(float value) { radius = value; }
    float GetRadius() const { return radius; }
    void SetCastsSpecular(bool value) { castsSpecular = value; }
    bool GetCastsSpecular() const { return castsSpecular; }
    void SetCastsShadows(bool value) { castsShadows = value; }
    bool GetCastsShadows() const { return castsShadows; }
    void SetShadowIntensity(float value) { shadowIntensity = value; }
    float GetShadowIntensity() const { return shadowIntensity; }
    void SetObjectToWorldCoords(const WorldCoords& value) { objectToWorld = value; }
    const WorldCoords& GetObjectToWorldCoords() const { return objectToWorld; }

private:
    Type type = Local;
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    float radius = 10.0f;
    bool castsSpecular = true;
    bool castsShadows = false;
    float shadowIntensity = 1.0f;
    WorldCoords objectToWorld;
};

} // namespace GAME
