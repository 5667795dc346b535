#pragma once

#include <string>

#include <gtest/gtest.h>

#include "Engine/Records/ObjectLookup.h"
#include "Game/Characters/AnimationSet.h"
#include "Game/Characters/Character.h"
#include "Game/Rules/TeamManager.h"
#include "Support/Game/CombatCharacter.h"
#include "Support/Game/FightWorld.h"

namespace GAME {

// The harness world with a hero of the players' team that has an attack
// animation, and foes of the monsters' team that every blow reaches at its
// plain damage.
class WeaponSkillFixture : public FightWorldTest
{
protected:
    static constexpr const char* kWeaponSkillCombat = "Records/Test/WeaponSkillCombat.dbr";
    static constexpr const char* kWeaponSkillFoe = "Records/Creatures/WeaponSkillFoe.dbr";

    // Records the foe with that much life and spawns the hero.
    void SetUpHeroAndFoes(float foeLife)
    {
        ASSERT_NO_FATAL_FAILURE(FightWorldTest::SetUp());
        records.Record(kWeaponSkillCombat, {{"combatRegionTorsoChance", 100},
                                            {"probabilityToHitEquation", std::string("(offensiveAbilityDV*0)+100")},
                                            {"normalPTHEquation", std::string("(probabilityToHitDV*0)+1")},
                                            {"pthThreshold1", 5000.0f},
                                            {"pthThreshold2", 5000.0f},
                                            {"pthThreshold3", 5000.0f},
                                            {"pthThreshold4", 5000.0f},
                                            {"pthThreshold5", 5000.0f},
                                            {"pthThreshold6", 5000.0f}});
        records.Record(kWeaponSkillFoe, {{"Class", CombatCharacter::RecordClass()},
                                         {"characterLife", foeLife},
                                         {"unloadedBoundingBoxExtents", 0.5f},
                                         {"combatManagerRecord", std::string(kWeaponSkillCombat)}});
        hero = Spawn(kHero, Vec3(5, 0, 5));
        ASSERT_NE(hero, nullptr);
        hero->SetTeam(TeamManager::DefaultPlayerTeam());
        hero->GetAnimationSet()->AddAnimation(AnimationSet_TypeAttack, "anim.anm", 1.0f, 100.0f, "");
    }

    // A foe `ahead` units along the hero's facing and `aside` along its right.
    CombatCharacter* PlaceFoe(float ahead, float aside = 0.0f)
    {
        Mount();
        const WorldCoords& coords = hero->GetCoords();
        const Vec3 at = coords.GetOrigin().GetRegionPosition() + coords.GetZAxis() * ahead + coords.GetXAxis() * aside;
        auto* foe = DynamicCast<CombatCharacter>(PlaceCharacter(kWeaponSkillFoe, at));
        if (foe != nullptr)
            foe->SetTeam(TeamManager::DefaultMonsterTeam());
        return foe;
    }

    Character* hero = nullptr;
};

} // namespace GAME
