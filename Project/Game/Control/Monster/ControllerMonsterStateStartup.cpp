#include "Game/Control/Monster/ControllerMonsterStateStartup.h"

#include "Engine/Core/Name.h"

namespace GAME {

void ControllerMonsterStateStartup::OnBegin()
{
    if (!GetController()->CanPlayStartupAnim()) {
        SetState("Idle", ControllerAIStateData());
        return;
    }
    const Monster* monster = GetCharacter();
    const AnimationSet* set = monster != nullptr ? monster->GetAnimationSet() : nullptr;
    // A spawn animation whose file is missing plays as an empty one, which
    // never reaches its last frame and so never sends the "End" this state
    // waits for: such a monster rises at once.
    if (set != nullptr && set->DoesAnimationExist(AnimationSet_TypeSpawn)
        && set->GetLength(AnimationSet_TypeSpawn) > 1) {
        // Once only: a monster re-entering "Startup" waits for no second rise.
        if (!spawnAnimationPlayed) {
            spawnAnimationPlayed = true;
            PlayAnimation(AnimationSet_TypeSpawn, Name(), 1.0f, false, 0);
        }
        return;
    }
    SetState("Idle", ControllerAIStateData());
    UseInitialSkillIfSet();
}

void ControllerMonsterStateStartup::HandleEvent(const Name& event)
{
    if (event != Name::Create("End"))
        return;
    SetState("Idle", ControllerAIStateData());
    if (spawnAnimationPlayed)
        UseInitialSkillIfSet();
}

void ControllerMonsterStateStartup::UseInitialSkillIfSet()
{
    ControllerMonster* controller = GetController();
    if (const uint32_t skill = controller->GetInitialSkillId(); skill != 0)
        AddTemporaryState("UseSkillOnAlly", ControllerAIStateData(0, controller->GetParentId(), skill, WorldVec3()));
}

} // namespace GAME
