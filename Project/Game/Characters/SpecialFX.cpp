/*
 * Runs the life of one particle effect: it is created stopped, started and stopped on request,
 * then either left in the world or destroyed. Both ways out detach the effect from its parent and
 * clear the pointer, and the methods that use the effect do nothing while it is null.
 */
#include "Game/Characters/SpecialFX.h"

#include "Engine/Models/Actor.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Render/Particles/EffectEntity.h"

namespace GAME {

void SpecialFX::LoadFX(const std::string& recordName, Actor* owner)
{
    record = recordName;
    actor = owner;
    if (record.empty())
        return;
    ObjectManager* objects = ObjectManager::Get();
    effect = objects != nullptr ? objects->CreateObjectFromFile<EffectEntity>(record) : nullptr;
    if (effect == nullptr)
        return;
    effect->StopEmitting();
    if (actor != nullptr)
        actor->Attach(effect, Coords(), "", false, false);
}

void SpecialFX::StartFx()
{
    if (effect == nullptr)
        return;
    effect->StartEmitting();
    started = true;
}

void SpecialFX::StopFx()
{
    // The started flag stays set, so an effect stopped here is still released into the world
    // rather than deleted.
    if (effect != nullptr)
        effect->StopEmitting();
}

void SpecialFX::ReleaseFx(const WorldCoords& coords)
{
    if (effect == nullptr)
        return;
    if (!started)
    {
        DeleteFx();
        return;
    }
    if (effect->GetParent() != nullptr)
        effect->GetParent()->Detach(effect);
    // Left to finish its particles; it removes itself when they end.
    effect->AddToWorld(coords, true);
    // The effect now ends by itself, so a kept pointer could outlive it.
    effect = nullptr;
}

void SpecialFX::DeleteFx()
{
    if (effect == nullptr)
        return;
    effect->StopEmitting();
    if (effect->GetParent() != nullptr)
        effect->GetParent()->Detach(effect);
    if (ObjectManager* objects = ObjectManager::Get(); objects != nullptr)
        objects->DestroyObjectEx(effect, "SpecialFX", __LINE__);
    effect = nullptr;
}

void SpecialFX::Reload(Actor* owner)
{
    if (owner != nullptr)
        ReleaseFx(owner->GetCoords());
    // LoadFX gets a reference to the very member it assigns, a self-assignment that std::string
    // allows.
    LoadFX(record, owner);
}

void SpecialFX::Reset()
{
    if (effect != nullptr)
        effect->Reset();
}

void SpecialFX::PreLoad(int elapsedMs, bool force)
{
    if (effect != nullptr)
        effect->PreLoad(elapsedMs, force);
}

} // namespace GAME
