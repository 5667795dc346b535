/*
 * Runs a figure through its life: start animation, idle, end animation, fade out, removal.
 * StartAnimating and ReleaseToWorld begin the two halves, AnimationCallback moves the state on
 * when a one-shot animation ends, and UpdateSelf applies the fade and finally destroys the object.
 * When Play reports failure, the next stage begins at once. The fade has its own countdown, apart
 * from the state, so the figure can brighten while its start animation plays.
 */
#include "Game/Skills/Effects/Puppet.h"

#include <algorithm>

#include "Engine/Graphics/ResourceLoader.h"
#include "Engine/Models/GraphicsMeshInstance.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/World.h"

namespace GAME {

GAME_REGISTER_CLASS(Puppet, Actor)

namespace {

void LoadAnimation(const LoadTable& table, const char* key, const char* speedKey, AnimationSingle& holder)
{
    if (const std::string name = table.GetValue(key, ""); !name.empty())
        holder.AddAnimation(name, table.GetFloat(speedKey, 1.0f), 1.0f, nullptr);
}

} // namespace

Puppet::Puppet()
{
    SetPhysicsType(PhysicsTypeNone);
}

void Puppet::Load(const LoadTable& table)
{
    Actor::Load(table);
    LoadAnimation(table, "startAnimation", "startAnimationSpeed", startAnimation);
    LoadAnimation(table, "idleAnimation", "idleAnimationSpeed", idleAnimation);
    LoadAnimation(table, "endAnimation", "endAnimationSpeed", endAnimation);
    // The record gives fade times in seconds and the code counts milliseconds, so 0.5 becomes 500.
    fadeInTime = static_cast<int>(table.GetFloat("fadeInTime", 0.0f) * 1000.0f);
    fadeOutTime = static_cast<int>(table.GetFloat("fadeOutTime", 0.0f) * 1000.0f);
}

bool Puppet::PreLoad(int elapsedMs, bool force)
{
    const bool loaded = Actor::PreLoad(elapsedMs, force);
    for (AnimationSingle* holder : {&startAnimation, &idleAnimation, &endAnimation})
        holder->PreLoad(ResourcePriority::Normal);
    return loaded;
}

void Puppet::InitialUpdate()
{
    Actor::InitialUpdate();
}

void Puppet::StartAnimating()
{
    FadeIn();
    if (startAnimation.Play(*this, Name(), 1.0f, false, 1))
        state = StateStarting;
    else
        StartIdle();
}

void Puppet::StartIdle()
{
    idleAnimation.Play(*this, Name(), 1.0f, true, 0);
    state = StateIdle;
}

void Puppet::FadeIn()
{
    fadingIn = true;
    fadeCountdown = fadeInTime;
}

void Puppet::FadeOut()
{
    fadingIn = false;
    fadeCountdown = fadeOutTime;
}

void Puppet::ReleaseToWorld()
{
    if (endAnimation.Play(*this, Name(), 1.0f, false, 1))
    {
        state = StateEnding;
        return;
    }
    FadeOut();
    state = StateFadingOut;
}

void Puppet::AnimationCallback(int channel, const Name& name)
{
    Actor::AnimationCallback(channel, name);
    // Only the "End" event on channel 0 moves the state on; while idle or fading out it changes
    // nothing.
    if (channel != 0 || name != Name::Create("End"))
        return;
    if (state == StateStarting)
        StartIdle();
    else if (state == StateEnding)
    {
        FadeOut();
        state = StateFadingOut;
    }
}

void Puppet::UpdateSelf(int elapsedMs)
{
    Actor::UpdateSelf(elapsedMs);
    if (fadeCountdown > 0)
    {
        // With a fade-in of 500 and 100 ms elapsed, the countdown is 400, the fraction 0.8 and the
        // brightness 0.2. The last step may take the countdown below zero, which the clamp turns
        // into full or no brightness. A fade time of 0 doesn't get here, so the total isn't zero.
        fadeCountdown -= elapsedMs;
        const int total = fadingIn ? fadeInTime : fadeOutTime;
        const float fraction = static_cast<float>(fadeCountdown) / static_cast<float>(total);
        const float brightness = std::clamp(fadingIn ? 1.0f - fraction : fraction, 0.0f, 1.0f);
        if (GraphicsMeshInstance* mesh = GetMeshInstance(); mesh != nullptr)
            mesh->SetDiffuseColor(Color(brightness, brightness, brightness, 1.0f));
    }
    if (state == StateFadingOut && fadeCountdown <= 0)
    {
        // Leaving the fading state first keeps a later update from destroying the figure twice.
        state = StateNone;
        if (World* world = World::GetCurrent(); world != nullptr && IsInWorld())
            world->RemoveEntity(this);
        if (ObjectManager* objects = ObjectManager::Get(); objects != nullptr)
            objects->DestroyObjectEx(this, "Puppet", __LINE__);
    }
}

} // namespace GAME
