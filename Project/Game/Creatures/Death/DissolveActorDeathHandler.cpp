/*
 * Dissolves a dead body, with the character's delete behaviour deciding when. StartDissolve runs
 * from Execute or from the "dissolve" animation event, starts the mesh dissolve and attaches an
 * optional light and effect, remembered by object id. Update shrinks the light and finishes once
 * the character reports itself dissolved. The animation's "End" finishes too, and clears away the
 * light and effect on the way.
 */
#include "Game/Creatures/Death/DissolveActorDeathHandler.h"

#include <algorithm>

#include "Engine/Models/GraphicsMeshInstance.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Render/Particles/EffectEntity.h"
#include "Engine/Scene/Light.h"
#include "Game/Characters/Character.h"

namespace GAME {

DissolveActorDeathHandler::~DissolveActorDeathHandler() = default;

void DissolveActorDeathHandler::Execute()
{
    DeathHandler::Execute();
    if (GetCharacter()->GetDeleteBehavior() == "Dissolve")
        StartDissolve();
}

void DissolveActorDeathHandler::StartDissolve()
{
    Character* character = GetCharacter();
    if (GraphicsMeshInstance* mesh = character->GetMeshInstance(); mesh != nullptr)
        mesh->BeginDissolve(character->GetDissolveColorRed(), character->GetDissolveColorGreen(),
                            character->GetDissolveColorBlue(), character->GetDissolveTime(),
                            character->GetDissolveTexture());
    // An empty record name means the character has no such light or effect; the mesh dissolve goes
    // ahead without them.
    ObjectManager* objects = ObjectManager::Get();
    EffectEntity* effect = character->GetDissolveEffect().empty()
                               ? nullptr
                               : objects->CreateObjectFromFile<EffectEntity>(character->GetDissolveEffect());
    Light* light = character->GetDissolveLight().empty()
                       ? nullptr
                       : objects->CreateObjectFromFile<Light>(character->GetDissolveLight());
    lightRadius = kLightRadius;
    if (light != nullptr) {
        // Ids are kept instead of pointers, so Update and AnimationCallback look the objects up
        // afresh and cope with ones that have gone in the meantime.
        lightId = light->GetObjectId();
        character->Attach(light, Coords::Identity(), "Target", false, false);
        light->SetColor(Color(1.0f, 0.0f, 0.0f, 1.0f));
        light->SetRadius(lightRadius);
    }
    if (effect != nullptr) {
        effectId = effect->GetObjectId();
        character->Attach(effect, Coords::Identity(), Name(), false, false);
    }
}

void DissolveActorDeathHandler::Update(int elapsedMs)
{
    // Checked before the light, so a body without a light still finishes.
    if (GetCharacter()->GetIsDissolved()) {
        Finish();
        return;
    }
    Light* light = ObjectManager::Get()->GetObject<Light>(lightId);
    if (light == nullptr)
        return;
    // Milliseconds become seconds before the rate applies: a 100 ms step takes 0.1 * 5 = 0.5 off,
    // so 10 becomes 9.5, and the radius reaches 0 after two seconds. The clamp keeps a long step
    // from making it negative.
    lightRadius = std::max(0.0f, lightRadius - static_cast<float>(elapsedMs) * 0.001f * kLightShrink);
    light->SetRadius(lightRadius);
}

void DissolveActorDeathHandler::AnimationCallback(const Name& event)
{
    Character* character = GetCharacter();
    if (character->GetDeleteBehavior() == "DissolveOnCallback" && event == Name::Create("dissolve")) {
        StartDissolve();
        return;
    }
    // The end of the death animation ends this handler whatever the
    // behaviour: one waiting for a "dissolve" that never came would keep the
    // character from ever counting as dead.
    if (event != Name::Create("End"))
        return;
    ObjectManager* objects = ObjectManager::Get();
    // The light is taken off its parent before it is destroyed, so the body does not keep an
    // attachment to a dead object.
    if (Light* light = objects->GetObject<Light>(lightId); light != nullptr) {
        if (Entity* parent = light->GetParent(); parent != nullptr)
            parent->Detach(light);
        objects->DestroyObjectEx(light, __FILE__, __LINE__);
    }
    // With the id cleared, later updates no longer shrink a light.
    lightId = 0;
    if (auto* effect = objects->GetObject<EffectEntity>(effectId); effect != nullptr) {
        // Left where the body lies, to die out by itself.
        if (Entity* parent = effect->GetParent(); parent != nullptr)
            parent->Detach(effect);
        // Once detached, the effect needs its own place in the world to go on showing its last
        // particles; one that is already there is not added twice.
        if (!effect->IsInWorld())
            effect->AddToWorld(character->GetCoords(), true);
        effect->StopEmitting();
    }
    Finish();
}

void DissolveActorDeathHandler::ExternalEvent(const Name& event, unsigned /*flags*/)
{
    // With "Dissolve" the body coming to rest is no end, as the dissolve may still be running.
    if (GetCharacter()->GetDeleteBehavior() != "Dissolve" && event == Name::Create("PhysicsComplete"))
        Finish();
}

void DissolveActorDeathHandler::PostProcess()
{
    if (GetCharacter()->GetDeleteBehavior() == "Delete")
        GetCharacter()->SetVisibility(false);
}

} // namespace GAME
