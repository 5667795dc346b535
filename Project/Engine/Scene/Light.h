#pragma once

#include <cstdint>

#include "Engine/Math/Color.h"
#include "Engine/Scene/GraphicsLight.h"
#include "Engine/World/Entity.h"

namespace GAME {

class LoadTable;

// A placed point light: each frame it puts one local light into the scene,
// its colour scaled by an intensity, with specular highlights and shadows as
// the graphics quality allows. Levels place it from records; effects, items
// and death handlers make it in code.
class Light : public Entity
{
    GAME_DECLARE_CLASS(Light)

public:
    using Type = GraphicsLight::Type;

    // Radius of the marker sphere drawn when bounding boxes are shown.
    static constexpr float kDebugSphereRadius = 0.25f;

    Light() = default;
    ~Light() override;

    // "radius", "color.r", "color.g", "color.b" (0 when missing; alpha keeps
    // its value) and "castsShadows".
    void Load(const LoadTable& table) override;

    void AddToScene(GraphicsSceneRenderer& renderer, const Frustum* frustum) override;
    // A cube of the radius around the light's position.
    void UpdateBoundingBox() override;
    // Lights are picked only in the editor, as the sphere they reach.
    void GetIntersection(const Ray& ray, Intersection& intersection, PhysicsSurface surface) const override;
    void InitialUpdate() override;
    bool GetShouldRenderAcrossPortals() const override { return true; }

    // Lights always show on the minimap; the entity's const query keeps the
    // entity's answer.
    using Entity::IncludeInMinimap;
    virtual bool IncludeInMinimap() { return true; }
    virtual void Enable() { enabled = true; }
    virtual void Disable() { enabled = false; }
    bool IsEnabled() const { return enabled; }

    void SetColor(const Color& value) { color = value; }
    const Color& GetColor() const { return color; }
    // Kept in [0, 1]; anything not above 0 (NaN included) becomes 0.
    void SetIntensity(float value);
    float GetIntensity() const { return intensity; }
    void SetType(Type value) { type = value; }
    Type GetType() const { return type; }
    void SetRadius(float value);
    float GetRadius() const { return radius; }
    void SetShadowIntensity(float value) { shadowIntensity = value; }
    float GetShadowIntensity() const { return shadowIntensity; }
    void SetShadowCasting(bool value) { shadowCasting = value; }
    bool GetShadowCasting() const { return shadowCasting; }
    // Shadows even under low-quality lighting.
    void SetForceShadows(bool value) { forceShadows = value; }
    // Neither specular highlights nor shadows.
    void SetSimpleMode(bool value) { simpleMode = value; }

private:
    Type type = GraphicsLight::Global;
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    float intensity = 1.0f;
    float radius = 10.0f;
    float shadowIntensity = 1.0f;
    bool shadowCasting = false;
    bool forceShadows = false;
    bool enabled = true;
    bool simpleMode = false;
};

} // namespace GAME
