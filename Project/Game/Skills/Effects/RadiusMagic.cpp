/*
 * Grows a ring over time and gives its size and strength to the shader by name. UpdateSelf adds up
 * the elapsed milliseconds, from which GetCurrentRadius derives the radius on demand. Once the
 * radius passes endRadius, the object leaves the world and is destroyed.
 */
#include "Game/Skills/Effects/RadiusMagic.h"

#include <cstring>

#include "Engine/Records/ObjectManager.h"
#include "Engine/World/World.h"

namespace GAME {

GAME_REGISTER_CLASS(RadiusMagic, Decoration)

void RadiusMagic::SetEffect(float radius, float expansionMs)
{
    effect.radius = radius;
    effect.expansionTime = expansionMs;
    // A radius of 3 at 10 ms per unit gives an end radius of 6, which is passed once more than 60
    // ms have run.
    endRadius = 2.0f * radius;
}

void RadiusMagic::SetEffect(const RadiusEffect& value)
{
    effect = value;
    endRadius = 2.0f * effect.radius;
}

float RadiusMagic::GetCurrentRadius() const
{
    // A ring without expansion time is grown at once rather than divided by zero.
    if (effect.expansionTime <= 0.0f)
        return elapsed > 0 ? 2.0f * endRadius + 1.0f : 0.0f;
    return static_cast<float>(elapsed) / effect.expansionTime;
}

void RadiusMagic::UpdateSelf(int elapsedMs)
{
    Decoration::UpdateSelf(elapsedMs);
    if (removed)
        return;
    elapsed += elapsedMs;
    if (GetCurrentRadius() > endRadius)
    {
        // Deletion is deferred to the end of the frame; this update is its last.
        removed = true;
        if (World* world = World::GetCurrent(); world != nullptr && IsInWorld())
            world->RemoveEntity(this);
        if (ObjectManager* objects = ObjectManager::Get(); objects != nullptr)
            objects->DestroyObjectEx(this, "RadiusMagic", __LINE__);
    }
}

bool RadiusMagic::GetShaderParam(const char* name, float& value) const
{
    if (name == nullptr || std::strcmp(name, "radius") != 0)
        return false;
    value = GetCurrentRadius();
    return true;
}

bool RadiusMagic::GetShaderParamFloat4(const char* name, Vec4& value) const
{
    if (name == nullptr || std::strcmp(name, "strength") != 0)
        return false;
    const float a = GetCurrentRadius() / endRadius;
    // Falls slowly at first and then faster: 0.03 at the start, 0.0225 at half the end radius, 0
    // at the end radius.
    const float s = (1.0f - a * a) * 0.03f;
    value = Vec4(s, 0.0f, 0.0f, s);
    return true;
}

} // namespace GAME
