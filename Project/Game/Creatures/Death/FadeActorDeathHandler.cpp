/*
 * Fades a body by a factor k that Update derives from the time since Execute. The tint is scaled
 * from the colour stored at the start, not from the current one, so the darkening does not
 * compound from step to step.
 */
#include "Game/Creatures/Death/FadeActorDeathHandler.h"

#include "Engine/Core/Object.h"
#include "Engine/Models/Actor.h"
#include "Engine/Models/GraphicsMeshInstance.h"
#include "Game/Characters/Character.h"

namespace GAME {

void FadeActorDeathHandler::Execute()
{
    DeathHandler::Execute();
    startTint = GetCharacter()->GetTintColor();
    elapsed = 0;
    // Seconds become milliseconds, the unit Update counts in.
    duration = GetCharacter()->GetDissolveTime() * 1000.0f;
}

void FadeActorDeathHandler::Update(int elapsedMs)
{
    Character* character = GetCharacter();
    elapsed += elapsedMs;
    const float t = static_cast<float>(elapsed);
    if (duration > 0.0f) {
        // With a duration of 2000 ms, k is 0.75 after 500 ms and 0.5 after 1000 ms. The same k
        // drives the attached actors' alpha, so worn items fade with the body.
        const float k = 1.0f - t / duration;
        character->SetTintColor(Color(k * startTint.red, k * startTint.green, k * startTint.blue, 1.0f));
        if (GraphicsMeshInstance* mesh = character->GetMeshInstance(); mesh != nullptr)
            mesh->SetGlobalBlendAlphaMultiplier(k);
        for (int i = 0; i < character->GetNumAttachedEntities(); ++i)
            if (auto* actor = DynamicCast<Actor>(character->GetAttachedEntity(i)); actor != nullptr)
                if (GraphicsMeshInstance* mesh = actor->GetMeshInstance(); mesh != nullptr)
                    mesh->SetGlobalBlendAlphaMultiplier(k);
    } else {
        Finish();
    }
    if (t >= duration)
        Finish();
}

} // namespace GAME
