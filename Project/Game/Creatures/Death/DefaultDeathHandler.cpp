/*
 * Plays out a death by one of two routes, chosen in Execute: an immediate rag doll, or the Die
 * animation, which may turn into a rag doll partway. Finish is reached from the animation's "End",
 * from "PhysicsComplete", or straight from Execute when no animation can start. PostProcess then
 * hides the body if the fall set hideAtPostProcess, a flag that both Execute and Reset clear for
 * the next death.
 */
#include "Game/Creatures/Death/DefaultDeathHandler.h"

#include "Engine/Core/Object.h"
#include "Engine/Render/Particles/EffectEntity.h"
#include "Game/Characters/AnimationSet.h"
#include "Game/Characters/Character.h"
#include "Game/Creatures/DeathManager.h"
#include "Game/Creatures/Effects/FxMesh.h"
#include "Game/Items/Player.h"

namespace GAME {

void DefaultDeathHandler::Execute()
{
    DeathHandler::Execute();
    hideAtPostProcess = false;
    Character* character = GetCharacter();
    // A late crumple also ends as a rag doll, but it starts with the animation and waits for its
    // "ragDoll" event, so it takes the other branch.
    if (character->ShouldDoRagDoll() && !character->ShouldDoLateCrumple()) {
        character->SetPhysicsType(PhysicsTypeRagDoll);
        character->PlayAnimationSound(*character, Name::Create("deathSound1"));
    } else {
        AnimationSet* set = character->GetAnimationSet();
        // A set without a Die animation never sends its end: nothing to wait for.
        if (set == nullptr || !set->DoesAnimationExist(AnimationSet_TypeDie) ||
            !set->PlayAnimation(*character, AnimationSet_TypeDie, Name(), 1.0f, false, 1))
            Finish();
    }
    // Nobody sees an off-screen monster fall; a player's own body always stays.
    if (!character->InRenderPreLoadFrustum() && DynamicCast<Player>(character) == nullptr)
        character->SetVisibility(false);
}

void DefaultDeathHandler::AnimationCallback(const Name& event)
{
    static const Name end = Name::Create("End");
    static const Name ragDoll = Name::Create("ragDoll");
    Character* character = GetCharacter();
    if (event == end) {
        Finish();
    } else if (event == ragDoll && character->ShouldDoRagDoll() && character->ShouldDoLateCrumple()) {
        // The ragdoll data is set before the physics type changes, so that it is in place when the
        // rag doll takes over from the animation.
        character->SetRagdollData(CharacterRagDoll::EffectData(), true);
        character->SetPhysicsType(PhysicsTypeRagDoll);
    }
}

void DefaultDeathHandler::ExternalEvent(const Name& event, unsigned flags)
{
    if (event != Name::Create("PhysicsComplete"))
        return;
    // A body that reached the fall speed limit is still finished normally below; only its hiding
    // is put off until PostProcess.
    if (flags == DeathManager::kMaxFallVelocityReached)
        hideAtPostProcess = true;
    Finish();
}

void DefaultDeathHandler::Finish()
{
    DeathHandler::Finish();
    // The body's own effects die out with it.
    Character* character = GetCharacter();
    // Effects are told to stop rather than detached, so the attachment list keeps its length and
    // order while the loop walks it by index.
    for (int i = 0; i < character->GetNumAttachedEntities(); ++i) {
        Entity* attached = character->GetAttachedEntity(i);
        if (auto* effect = DynamicCast<EffectEntity>(attached); effect != nullptr) {
            effect->StopEmitting();
            effect->FadeLight();
        } else if (auto* mesh = DynamicCast<FxMesh>(attached); mesh != nullptr) {
            mesh->Stop();
        }
    }
}

void DefaultDeathHandler::PostProcess()
{
    if (hideAtPostProcess)
        GetCharacter()->SetVisibility(false);
}

void DefaultDeathHandler::Reset()
{
    DeathHandler::Reset();
    hideAtPostProcess = false;
}

} // namespace GAME
