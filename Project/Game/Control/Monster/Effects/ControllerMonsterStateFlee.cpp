/*
 * Carries a monster away from its current enemy, at times after a flee animation. OnBegin either
 * plays that animation or calls DoFlee at once; in the first case HandleEvent calls it when the
 * animation ends. DoFlee asks PickFleePoint for a destination and starts the run and its timer.
 * `animating` holds the timer back until then, and `fled` tells OnEnd whether a run was ordered.
 */
#include "Game/Control/Monster/Effects/ControllerMonsterStateFlee.h"

#include <vector>

#include "Engine/Math/Sphere.h"

namespace GAME {

WorldVec3 MonsterPointAwayFrom(const Character& monster, const Vec3& away, float distance)
{
    // The scatter does not grow with distance: before the drop to the floor, `away` (1, 0, 0) and
    // distance 10 shift x by 9 to 11 and z by -1 to 1. A zero `away` leaves only the scatter.
    const float sideX = MonsterUniformRoll(-1.0f, 1.0f);
    const float sideZ = MonsterUniformRoll(-1.0f, 1.0f);
    WorldVec3 point = monster.GetPathPosition();
    point.TranslateToFloor(Vec3(away.x * distance + sideX, away.y * distance, away.z * distance + sideZ));
    return point;
}

void ControllerMonsterStateFlee::OnBegin()
{
    fled = false;
    animating = false;
    GetController()->IncrementFleeCount();
    Monster* monster = GetCharacter();
    if (monster == nullptr)
        return;
    // The second roll is made only when the first fails. A won animation roll without a playable
    // animation plays no sound, and the run starts at once.
    if (MonsterPercentRoll() < monster->GetFleeAnimChance()) {
        if (monster->CanPlayAnimation(AnimationSet_TypeFlee)) {
            PlayAnimation(AnimationSet_TypeFlee, Name(), 1.0f, false, 0);
            animating = true;
            monster->PlayNetSound(monster->GetFleeSound());
        }
    } else if (MonsterPercentRoll() < monster->GetFleeSoundChance()) {
        monster->PlayNetSound(monster->GetFleeSound());
    }
    if (!animating)
        DoFlee();
}

void ControllerMonsterStateFlee::HandleEvent(const Name& event)
{
    if (!IsAnimationEnd(event) || !animating)
        return;
    DoFlee();
    animating = false;
}

void ControllerMonsterStateFlee::DoFlee()
{
    WorldVec3 point;
    Monster* monster = GetCharacter();
    if (monster != nullptr && PickFleePoint(point)) {
        MoveTo(point, 0, 0,
               monster->CanPlayAnimation(AnimationSet_TypeFlee) ? AnimationSet_TypeFlee : AnimationSet_TypeRun);
        fleeTimer = GetController()->GetFleeTime();
        fled = true;
        return;
    }
    // Keeps OnEnd from clearing anger or moving the spawn point for a flight that never started.
    fled = false;
    SetState("Idle", ControllerAIStateData());
}

void ControllerMonsterStateFlee::OnUpdate(int ms)
{
    if (animating)
        return;
    fleeTimer -= ms;
    if (fleeTimer < 0)
        SetState("Idle", ControllerAIStateData());
}

void ControllerMonsterStateFlee::OnEnd()
{
    ControllerMonster* controller = GetController();
    // Comes before the test of `fled`, so a failed attempt resets the timer too.
    controller->ResetFleeTimer();
    if (!fled)
        return;
    if (controller->GetClearAngerWhenFleeing())
        controller->ClearAnger();
    if (Monster* monster = GetCharacter(); monster != nullptr && controller->GetResetOriginAfterFleeing())
        monster->SetSpawnPoint(monster->GetCoords());
}

bool ControllerMonsterStateFlee::PickFleePoint(WorldVec3& out)
{
    ControllerMonster* controller = GetController();
    const Monster* monster = GetCharacter();
    const Character* enemy = ObjectManager::Get()->GetObject<Character>(GetCurrentEnemy());
    if (monster == nullptr || enemy == nullptr)
        return false;
    Vec3 away = monster->GetPathPosition() - enemy->GetPathPosition();
    // Two characters on the same spot have no direction between them, so the zero vector is kept
    // rather than normalised.
    if (away.LengthSquared() > 0.0f)
        away = away.Unit();
    switch (controller->GetFleeTarget()) {
    case ControllerMonster::AwayFromEnemy:
        out = MonsterPointAwayFrom(*monster, away, controller->GetFleeDistance());
        return true;
    case ControllerMonster::TowardsAllies: {
        const WorldVec3 home = controller->GetHomePosition();
        std::vector<Character*> friends;
        controller->GetFriendsInSphere(friends, home.GetRegion(),
                                       Sphere(home.GetRegionPosition(), controller->GetRoamDistance()),
                                       controller->ShouldIgnorePets());
        // The first friend that passes is taken, not the nearest. With `away` (1, 0, 0), a friend
        // at offset (5, 0, 2) gives dot 5 and length about 5.4 and passes; one at (-5, 0, 0) is
        // skipped.
        for (const Character* other : friends) {
            if (DynamicCast<Monster>(other) == nullptr)
                continue;
            const Vec3 towards = other->GetPathPosition() - monster->GetPathPosition();
            // Only a friend on the far side from the enemy, and not at its elbow.
            if (!(towards.Dot(away) > 0.0f) || !(towards.Length() > 3.0f))
                continue;
            const float reach = monster->GetExtents() + other->GetExtents();
            // The point lies past the friend: extents of 1 each give a reach of 2, so a friend 10
            // units off puts it 12 to 14 units away.
            const float beyond = MonsterUniformRoll(reach, 2.0f * reach);
            out = monster->GetPathPosition();
            out.TranslateToFloor(towards + towards.Unit() * beyond);
            return true;
        }
        out = MonsterPointAwayFrom(*monster, away, controller->GetFleeDistance());
        return true;
    }
    case ControllerMonster::TowardsHome:
        out = controller->GetHomePosition();
        return true;
    }
    return false;
}

} // namespace GAME
