/*
 * Turns a placed entity into at most one renderer light per AddToScene call, built afresh from the
 * stored colour, intensity, radius and shadow settings. Load only fills fields; InitialUpdate then
 * derives the bounding box, and SetRadius rebuilds it on later changes. In editor mode the light
 * also joins an editor filter category and can be hit by a picking ray; elsewhere picking reports
 * a miss.
 */
#include "Engine/Scene/Light.h"

#include <limits>

#include "Engine/Diagnostics/EditorFilter.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Math/Frustum.h"
#include "Engine/Math/Intersection.h"
#include "Engine/Math/Sphere.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Render/DebugRenderManager.h"
#include "Engine/Render/GraphicsSceneRenderer.h"
#include "Engine/Graphics/GraphicsEngine.h"

namespace GAME {

GAME_REGISTER_CLASS(Light, Entity)

namespace {

// The editor filter's category of lights.
constexpr int kEditorFilterLights = 4;

// A missing engine counts as not being in the editor, so lights can be destroyed or queried
// without one.
bool InEditorMode()
{
    return gEngine != nullptr && gEngine->IsEditorMode();
}

} // namespace

// Undoes the registration made in InitialUpdate, under the same editor-mode test and object id.
Light::~Light()
{
    if (InEditorMode())
        EditorFilter::Get()->RemoveFilterObject(GetObjectId());
}

void Light::Load(const LoadTable& table)
{
    // Written straight to the field rather than through SetRadius, so the bounding box stays stale
    // until InitialUpdate or another UpdateBoundingBox call.
    radius = table.GetFloat("radius", 0.0f);
    color.red = table.GetFloat("color.r", 0.0f);
    color.green = table.GetFloat("color.g", 0.0f);
    color.blue = table.GetFloat("color.b", 0.0f);
    shadowCasting = table.GetBool("castsShadows", false);
}

void Light::SetIntensity(float value)
{
    // Written so that NaN fails the first test.
    if (!(value > 0.0f))
        intensity = 0.0f;
    else
        intensity = value > 1.0f ? 1.0f : value;
}

void Light::SetRadius(float value)
{
    radius = value;
    UpdateBoundingBox();
}

void Light::InitialUpdate()
{
    Entity::InitialUpdate();
    if (InEditorMode())
        EditorFilter::Get()->AddFilterObject(GetObjectId(), kEditorFilterLights);
    UpdateBoundingBox();
}

void Light::UpdateBoundingBox()
{
    const Vec3 position = GetCoords().GetOrigin().GetRegionPosition();
    SetRegionBoundingBox(ABBox(position, Vec3(radius, radius, radius)), false);
}

void Light::GetIntersection(const Ray& ray, Intersection& intersection, PhysicsSurface surface) const
{
    // Infinity means no hit. It is set before the early return, so callers get a defined distance
    // even when picking is off.
    intersection.distance = std::numeric_limits<float>::infinity();
    if (static_cast<uint32_t>(surface) == 0 || !InEditorMode())
        return;
    const Sphere sphere(GetCoords().GetOrigin().GetRegionPosition(), radius);
    intersection.distance = sphere.GetIntersection(ray);
    // The point and surface are filled in only for a real hit; on a miss they keep whatever the
    // caller had there.
    if (intersection.distance < std::numeric_limits<float>::infinity())
    {
        intersection.point = ray.GetPoint(intersection.distance);
        intersection.surface = static_cast<PhysicsSurface>(0);
    }
}

void Light::AddToScene(GraphicsSceneRenderer& renderer, const Frustum* frustum)
{
    if (!enabled)
        return;
    const WorldCoords placement = GetCoords();
    const Vec3 position = placement.GetOrigin().GetRegionPosition();
    if (frustum != nullptr)
    {
        // Culled only when wholly behind some plane: a frustum without planes
        // hides nothing.
        for (unsigned i = 0; i < frustum->GetNumPlanes(); ++i)
            if (frustum->GetPlane(i).GetSignedDistance(position) < -radius)
                return;
    }

    GraphicsLight light;
    light.SetType(GraphicsLight::Local);
    // Intensity is folded into the colour: red 0.8 at intensity 0.5 is submitted as 0.4. Alpha is
    // fixed at 1 whatever the stored colour holds.
    light.SetColor(Color(color.red * intensity, color.green * intensity, color.blue * intensity, 1.0f));
    light.SetObjectToWorldCoords(placement);
    light.SetRadius(radius);
    light.SetShadowIntensity(shadowIntensity);
    // Both effects start off, so simple mode needs no further work and skips the quality lookup.
    light.SetCastsShadows(false);
    light.SetCastsSpecular(false);
    if (!simpleMode)
    {
        const GraphicsEngine* graphics = gEngine != nullptr ? gEngine->GetGraphicsEngine() : nullptr;
        const bool lowQuality = graphics != nullptr && graphics->UseLowQualityLighting();
        light.SetCastsSpecular(!lowQuality);
        // forceShadows only overrides the low-quality limit; a light without shadowCasting still
        // casts none.
        light.SetCastsShadows(shadowCasting && (!lowQuality || forceShadows));
    }
    renderer.AddLight(light);

    if (renderer.IsRenderFlagSet(RenderFlagBoundingBoxes))
        DebugRenderManager::Get()->RenderSphere(placement.GetRegion(), Sphere(position, kDebugSphereRadius),
                                                light.GetColor());
}

} // namespace GAME
