#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "../Launchers/LauncherWorld.h"
#include "Game/Skills/SkillSecondary.h"

namespace GAME {

// A secondary that counts the hits its primary hands it.
class SpellCountingSecondary : public SkillSecondary
{
    GAME_DECLARE_CLASS(SpellCountingSecondary)

public:
    void ActivateNow(Character& character, uint32_t targetId, const std::vector<uint32_t>& targets,
                     const WorldVec3& position) override;
    static int& Hits();
};

// The launcher world with an aura record, a second hero-team ally and a
// counting secondary to hang under a skill.
class SpellWorldTest : public LauncherWorldTest
{
protected:
    static constexpr const char* kGlow = "Records/Effects/Glow.dbr";
    static constexpr const char* kCounting = "Records/Skills/Counting.dbr";

    void SetUp() override;
    Character* Ally(const Vec3& position);
    // A counting secondary under the skill; the count starts at 0.
    void HangCountingSecondary(Skill& skill);
    static Vec3 Place(const Character& character);
    // Life taken away as plain damage.
    static void Wound(Character& character, float amount);
    static int AurasOf(Character& character, const std::string& record, int* remainingMs = nullptr);
};

} // namespace GAME
