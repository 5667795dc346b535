/*
 * Alternates between running from the frightener and hiding until the controller's fear ends.
 * PickRunToPoint finds a destination and draws the run time; Hide is the fallback and draws the
 * hide time. An expired timer or a path that ends early leads to RunAgain, which chooses between
 * the two anew.
 */
#include "Game/Control/Monster/Effects/ControllerMonsterStateScared.h"

#include "Engine/Framework/Engine.h"
#include "Game/Control/Monster/Effects/ControllerMonsterStateFlee.h"

namespace GAME {

void ControllerMonsterStateScared::OnBegin()
{
    runTimer = 0;
    hideTimer = 0;
    WorldVec3 point;
    if (!PickRunToPoint(point)) {
        Hide();
        return;
    }
    if (Monster* monster = GetCharacter(); monster != nullptr)
        monster->PlayNetSound(monster->GetFleeSound());
    MoveTo(point, 0, 0, AnimationSet_TypeRun);
}

bool ControllerMonsterStateScared::PickRunToPoint(WorldVec3& out)
{
    const Monster* monster = GetCharacter();
    if (monster == nullptr)
        return false;
    const Character* enemy = ObjectManager::Get()->GetObject<Character>(GetCurrentEnemy());
    if (enemy == nullptr) {
        if (gEngine != nullptr)
            gEngine->Log(LogPriorityError, "%s is scared of an invalid enemy.", monster->GetObjectName());
        return false;
    }
    Vec3 away = monster->GetPathPosition() - enemy->GetPathPosition();
    if (away.LengthSquared() > 0.0f)
        away = away.Unit();
    bool found = false;
    // Each attempt draws a new scatter, so a blocked point may be followed by a reachable one.
    // After five failures `out` holds a rejected point, which the callers leave unused.
    for (int attempt = 0; attempt < 5 && !found; ++attempt) {
        out = MonsterPointAwayFrom(*monster, away, GetController()->GetFleeDistance());
        found = monster->CanMoveTo(out, 0.5f);
    }
    runTimer = static_cast<int>(MonsterUniformRoll(1000.0f, 2000.0f));
    return found;
}

void ControllerMonsterStateScared::Hide()
{
    Idle();
    // Clears the run time a failed pick has drawn, so that the next run is tried as soon as hiding
    // ends.
    runTimer = 0;
    hideTimer = static_cast<int>(MonsterUniformRoll(500.0f, 1000.0f));
}

void ControllerMonsterStateScared::RunAgain()
{
    WorldVec3 point;
    if (PickRunToPoint(point))
        MoveTo(point, 0, 0, AnimationSet_TypeRun);
    else
        Hide();
}

void ControllerMonsterStateScared::OnUpdate(int ms)
{
    if (!GetController()->StillScared()) {
        SetState("Return", ControllerAIStateData());
        return;
    }
    // With 20 ms of hiding left, a 33 ms update falls through, takes the run timer from 0 to -33
    // and calls RunAgain at once.
    if (hideTimer > 0) {
        hideTimer -= ms;
        if (hideTimer > 0)
            return;
    }
    runTimer -= ms;
    if (runTimer < 0)
        RunAgain();
}

} // namespace GAME
