/*
 * Extends the launcher fixture with what the spell tests share: an aura record, a secondary skill
 * that only counts its activations, and helpers that place, wound and inspect characters. The
 * count is one static shared by every instance, so a test hangs the secondary, casts, then reads
 * the count.
 */
#include "SpellWorld.h"

#include "Engine/Records/ObjectManager.h"
#include "Engine/World/World.h"
#include "Game/Characters/AuraManager.h"
#include "Game/Rules/TeamManager.h"

namespace GAME {

GAME_REGISTER_CLASS(SpellCountingSecondary, SkillSecondary)

int& SpellCountingSecondary::Hits()
{
    static int hits = 0;
    return hits;
}

void SpellCountingSecondary::ActivateNow(Character& /*character*/, uint32_t /*targetId*/,
                                         const std::vector<uint32_t>& /*targets*/, const WorldVec3& /*position*/)
{
    ++Hits();
}

void SpellWorldTest::SetUp()
{
    ASSERT_NO_FATAL_FAILURE(LauncherWorldTest::SetUp());
    records.Record(kGlow, {Text("Class", "Entity")});
    skillRecords.Skill(kCounting, "SpellCountingSecondary", {{"skillMaxLevel", 1}});
}

Character* SpellWorldTest::Ally(const Vec3& position)
{
    // Built as a foe and then moved to the player team; a failed build is passed on as nullptr for
    // the caller to check.
    Character* ally = Foe(position);
    if (ally != nullptr)
        ally->SetTeam(TeamManager::DefaultPlayerTeam());
    return ally;
}

void SpellWorldTest::HangCountingSecondary(Skill& skill)
{
    // The static outlives a single test, so without this reset earlier hits would be counted too.
    SpellCountingSecondary::Hits() = 0;
    if (Skill* secondary = ObjectManager::Get()->CreateObjectFromFile<Skill>(kCounting); secondary != nullptr) {
        secondary->SetSkillLevel(1);
        skill.AddSecondarySkill(secondary->GetObjectId());
    }
}

Vec3 SpellWorldTest::Place(const Character& character)
{
    return character.GetCoords().GetOrigin().GetRegionPosition();
}

void SpellWorldTest::Wound(Character& character, float amount)
{
    character.ApplyDamage(amount, PlayStatsDamageType(), CombatAttributeType());
}

int SpellWorldTest::AurasOf(Character& character, const std::string& record, int* remainingMs)
{
    int count = 0;
    for (const AuraContainer& aura : character.GetAuraManager().GetAuras())
        if (aura.recordName == record) {
            ++count;
            // With several matches the last one's time wins; with none, the caller's variable is
            // left as it was.
            if (remainingMs != nullptr)
                *remainingMs = aura.remainingMs;
        }
    return count;
}

} // namespace GAME
