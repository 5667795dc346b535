#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Records/ObjectManager.h"
#include "Game/Characters/Character.h"
#include "Game/Skills/Projectiles/ProjectileBase.h"
#include "Game/Skills/Skill.h"
#include "Support/Game/FightWorld.h"

namespace GAME {

// A hero with the mana to cast, foes that note the damage they take, a bolt
// that flies for real, and the hero's skills used as the animation's hit
// uses them: the sends go through the hero's own skill services and run as
// commands in the next frame.
class LauncherWorldTest : public FightWorldTest
{
protected:
    static constexpr const char* kFoe = "Records/Creatures/Foe.dbr";
    static constexpr const char* kBolt = "Records/Projectiles/Bolt.dbr";

    void SetUp() override;
    // The skill record with damage 10 to 10, level 1 of 1, mana cost 10 and the fields given.
    void WriteSkill(const std::string& path, const std::string& className, const SkillRecords::Fields& fields);
    // Mounts what was written and places the hero at (5, 0, 5) facing +z.
    void Begin();
    Character* Foe(const Vec3& position);
    // The skill learnt at level 1 and enabled.
    Skill* Learn(const std::string& path);
    template <typename T>
    T* LearnAs(const std::string& path)
    {
        return DynamicCast<T>(Learn(path));
    }
    // The animation's hit, then one frame to run what it sent.
    void Cast(Skill& skill, uint32_t targetId, const WorldVec3& point);
    // The projectiles the skill has made so far that still exist, oldest first.
    static std::vector<ProjectileBase*> Projectiles(const Skill& skill);
    // The damage the foe has taken in all.
    static float Taken(const Character& foe);

    Character* hero = nullptr;
};

} // namespace GAME
