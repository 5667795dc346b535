/*
 * Casts spells at a chosen target or around a point and checks who is affected and by how much.
 * The usual path is to write the skill records, call Begin, learn the skills, place takers at
 * measured distances from the hero, cast, and step frames before looking. Buff skills name a
 * second record in buffSkillName, and that record's name is what IsSkillBuffActive is asked for.
 * Dispel and bonus are also driven without a cast, by handing the skill a projectile's report.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Records/ObjectManager.h"
#include "Engine/World/World.h"
#include "Game/Rules/GameText.h"
#include "Game/Skills/ProjectileInfo.h"
#include "Game/Skills/SkillManager.h"
#include "Game/Skills/Spells/Skill_AttackBuff.h"
#include "Game/Skills/Spells/Skill_AttackBuffRadius.h"
#include "Game/Skills/Spells/Skill_BuffOther.h"
#include "Game/Skills/Spells/Skill_DispelMagic.h"
#include "Game/Skills/Spells/Skill_GiveBonus.h"
#include "Game/Skills/Spells/Skill_RefreshCooldown.h"
#include "SpellWorld.h"
#include "Support/Game/RecordingLocalization.h"

namespace GAME {
namespace {

constexpr const char* kTargetSpellsCurse = "Records/Skills/Curse.dbr";
constexpr const char* kTargetSpellsWard = "Records/Skills/Ward.dbr";

// Gives each line as its class number, a colon and the text, such as 7:tagSkillRefreshTime(2.0),
// so a whole list can be compared at once. Characters are copied one by one, which suits the plain
// ASCII used here.
std::vector<std::string> TargetSpellsTextShown(const std::vector<GameTextLine>& lines)
{
    std::vector<std::string> shown;
    for (const GameTextLine& line : lines)
        shown.push_back(std::to_string(line.textClass) + ":" + std::string(line.text.begin(), line.text.end()));
    return shown;
}

class TargetSpellsTest : public SpellWorldTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(SpellWorldTest::SetUp());
        // The curse record sets no target radius, while the ward below has one of 5 and spreads
        // around the caster. The ward also gives 15 life, so its arrival can be read from a
        // character's life.
        skillRecords.Skill(kTargetSpellsCurse, "SkillBuff_Debuf",
                           {{"skillMaxLevel", 1}, {"skillActiveDuration", std::vector<float>{30.0f}}});
        skillRecords.Skill(kTargetSpellsWard, "SkillBuff_Passive",
                           {{"skillMaxLevel", 1}, {"skillActiveDuration", std::vector<float>{30.0f}},
                            {"skillLifeBonus", std::vector<float>{15.0f}},
                            {"skillTargetRadius", std::vector<float>{5.0f}}});
    }
    // A character of the given side whose own machine takes what it is given.
    Character* Taker(const Vec3& at, bool ally)
    {
        Character* made = ally ? Ally(at) : Foe(at);
        if (made != nullptr)
            made->GetSkillManager().SetAsControllingManager();
        return made;
    }
};

// With the hero at x 5, the foes stand at x 25.9 and 26.2. The reach is 20 plus the extents of
// caster and target, which puts the limit between 20.9 and 21.2, so the first is cursed and the
// second is not.
TEST_F(TargetSpellsTest, ADebuffReachesTwentyBeyondBothExtentsWhileTheRadiusOneReachesAnyPoint)
{
    WriteSkill("Records/Skills/Hex.dbr", "Skill_AttackBuff", {Text("buffSkillName", kTargetSpellsCurse)});
    skillRecords.Skill("Records/Skills/HexAll.dbr", "Skill_AttackBuffRadius",
                       {Text("buffSkillName", "Records/Skills/CurseAll.dbr")});
    skillRecords.Skill("Records/Skills/CurseAll.dbr", "SkillBuff_Debuf",
                       {{"skillMaxLevel", 1}, {"skillActiveDuration", std::vector<float>{30.0f}},
                        {"skillTargetRadius", std::vector<float>{3.0f}}});
    ASSERT_NO_FATAL_FAILURE(Begin());
    hero->SetCurrentMana(1000.0f);
    Skill* hex = Learn("Records/Skills/Hex.dbr");
    ASSERT_NE(hex, nullptr);
    EXPECT_EQ(std::string(hex->GetObjectName()), kTargetSpellsCurse) << "the skill goes by its buff";
    const struct
    {
        float away;
        bool cursed;
    } cases[] = {{20.9f, true}, {21.2f, false}};
    for (const auto& c : cases) {
        Character* foe = Taker(Vec3(5.0f + c.away, 0, 5), false);
        ASSERT_NE(foe, nullptr);
        Cast(*hex, foe->GetObjectId(), foe->GetCoords().GetOrigin());
        StepFrames(2, 16);
        EXPECT_EQ(foe->IsSkillBuffActive(kTargetSpellsCurse), c.cursed) << c.away;
    }

    // Around a point 40 away: the foes within 3 of it, not the ally there.
    Skill* hexAll = Learn("Records/Skills/HexAll.dbr");
    ASSERT_NE(hexAll, nullptr);
    // Measured from the point at x 45, the foes are 0, 2 and 5 away against a radius of 3. The
    // ally is 1 away, well within it, so its team is what must keep it out.
    Character* inside = Taker(Vec3(45, 0, 5), false);
    Character* edge = Taker(Vec3(47, 0, 5), false);
    Character* outside = Taker(Vec3(50, 0, 5), false);
    Character* friendThere = Taker(Vec3(44, 0, 5), true);
    ASSERT_TRUE(inside && edge && outside && friendThere);
    Cast(*hexAll, 0, WorldVec3(region, Vec3(45, 0, 5)));
    StepFrames(2, 16);
    const std::string all = "Records/Skills/CurseAll.dbr";
    EXPECT_TRUE(inside->IsSkillBuffActive(all));
    EXPECT_TRUE(edge->IsSkillBuffActive(all));
    EXPECT_FALSE(outside->IsSkillBuffActive(all));
    EXPECT_FALSE(friendThere->IsSkillBuffActive(all));
}

// From the hero at (5, 5) the near ally is 3 away, the far one 10 and the foe about 2.2. With a
// radius of 5 the far ally is left out by distance and the foe by its side.
TEST_F(TargetSpellsTest, ABuffWithARadiusGoesToEveryAllyAroundTheCasterAndNotTwice)
{
    WriteSkill("Records/Skills/Bless.dbr", "Skill_BuffOther", {Text("buffSkillName", kTargetSpellsWard)});
    ASSERT_NO_FATAL_FAILURE(Begin());
    // The hero is not made by Taker, so it needs this call to take the ward itself.
    hero->GetSkillManager().SetAsControllingManager();
    hero->SetCurrentMana(1000.0f);
    auto* bless = LearnAs<Skill_BuffOther>("Records/Skills/Bless.dbr");
    Character* near = Taker(Vec3(8, 0, 5), true);
    Character* far = Taker(Vec3(15, 0, 5), true);
    Character* foe = Taker(Vec3(6, 0, 7), false);
    ASSERT_TRUE(bless && near && far && foe);
    HangCountingSecondary(*bless);
    // The wounds leave room for the bonus: the near ally drops to 100 and the hero to 10, so the
    // ward's 15 life brings them to 115 and 25.
    Wound(*near, 400.0f);
    Wound(*hero, 40.0f);
    EXPECT_TRUE(bless->IsValidTarget(near->GetObjectId()));

    // The far ally is chosen; the radius decides.
    Cast(*bless, far->GetObjectId(), far->GetCoords().GetOrigin());
    StepFrames(2, 16);
    EXPECT_TRUE(hero->IsSkillBuffActive(kTargetSpellsWard)) << "the caster too";
    EXPECT_TRUE(near->IsSkillBuffActive(kTargetSpellsWard));
    EXPECT_FALSE(far->IsSkillBuffActive(kTargetSpellsWard));
    EXPECT_FALSE(foe->IsSkillBuffActive(kTargetSpellsWard));
    EXPECT_FLOAT_EQ(near->GetCurrentLife(), 115.0f) << "the instant bonus";
    EXPECT_FLOAT_EQ(hero->GetCurrentLife(), 25.0f);
    // Two characters got the ward, yet the secondary ran once: it goes off per cast, not per
    // receiver.
    EXPECT_EQ(SpellCountingSecondary::Hits(), 1);

    EXPECT_FALSE(bless->IsValidTarget(near->GetObjectId())) << "already carries it";
    EXPECT_FALSE(bless->IsValidTarget(hero->GetObjectId()));
    EXPECT_TRUE(bless->IsValidTarget(far->GetObjectId()));
}

// An ally loses its debuffs and is not struck; a foe loses its buffs, is
// struck and keeps the spell aura; the projectile's reports of friends and
// foes count alike.
TEST_F(TargetSpellsTest, ADispelCleansAnAllyAndStripsAndStrikesAFoeDirectlyOrByItsProjectile)
{
    WriteSkill("Records/Skills/Hex.dbr", "Skill_AttackBuff", {Text("buffSkillName", kTargetSpellsCurse)});
    WriteSkill("Records/Skills/Bless.dbr", "Skill_BuffOther", {Text("buffSkillName", kTargetSpellsWard)});
    WriteSkill("Records/Skills/Dispel.dbr", "Skill_DispelMagic", {Text("skillSpellAura", kGlow)});
    ASSERT_NO_FATAL_FAILURE(Begin());
    auto* hex = LearnAs<Skill_AttackBuff>("Records/Skills/Hex.dbr");
    auto* bless = LearnAs<Skill_BuffOther>("Records/Skills/Bless.dbr");
    auto* dispel = LearnAs<Skill_DispelMagic>("Records/Skills/Dispel.dbr");
    ASSERT_TRUE(hex && bless && dispel);
    EXPECT_EQ(static_cast<int>(dispel->GetTargetType()), 4) << "a player's request keeps the chosen target";

    for (const bool byProjectile : {false, true}) {
        SCOPED_TRACE(byProjectile ? "projectile" : "direct");
        Character* ally = Taker(Vec3(5, 0, 9), true);
        Character* foe = Taker(Vec3(8, 0, 9), false);
        ASSERT_TRUE(ally && foe);
        // Both carry a buff and a debuff.
        for (Character* who : {ally, foe}) {
            // TargetResult is handed the ids directly, which puts the debuff on an ally and the
            // buff on a foe without a cast choosing by side.
            hex->TargetResult(*hero, {who->GetObjectId()}, hero->GetCoords(), 1, 0, false);
            bless->TargetResult(*hero, {who->GetObjectId()}, hero->GetCoords(), 1, 0, false);
        }
        StepFrames(2, 16);
        for (Character* who : {ally, foe}) {
            // Checked before the dispel, since a buff that had not arrived would let the later
            // absence checks pass for nothing.
            ASSERT_TRUE(who->IsSkillBuffActive(kTargetSpellsCurse));
            ASSERT_TRUE(who->IsSkillBuffActive(kTargetSpellsWard));
        }
        // Read after the ward has landed, because its life bonus may have changed the value.
        const float allyLife = ally->GetCurrentLife();
        if (byProjectile) {
            ProjectileInfo info;
            info.casterId = hero->GetObjectId();
            info.skillId = dispel->GetObjectId();
            info.launchCoords = hero->GetCoords();
            // Allies and foes are reported through separate calls; the info ties both to the
            // caster and the skill by id.
            dispel->TargetFriendInformation(info, ally->GetCoords(), {ally->GetObjectId()});
            dispel->TargetInformation(info, foe->GetCoords(), {foe->GetObjectId()});
            StepFrames(2, 16);
        } else {
            for (Character* who : {ally, foe}) {
                Cast(*dispel, who->GetObjectId(), who->GetCoords().GetOrigin());
                StepFrames(1, 16);
            }
        }
        EXPECT_FALSE(ally->IsSkillBuffActive(kTargetSpellsCurse));
        EXPECT_TRUE(ally->IsSkillBuffActive(kTargetSpellsWard));
        EXPECT_FLOAT_EQ(ally->GetCurrentLife(), allyLife) << "an ally is not attacked";
        EXPECT_EQ(AurasOf(*ally, kGlow), 0);
        EXPECT_TRUE(foe->IsSkillBuffActive(kTargetSpellsCurse));
        EXPECT_FALSE(foe->IsSkillBuffActive(kTargetSpellsWard));
        EXPECT_FLOAT_EQ(Taken(*foe), 10.0f);
        EXPECT_EQ(AurasOf(*foe, kGlow), 1);
        // Both rounds use the same two spots, so the first pair has to leave before the second is
        // made. The mana is set again for the next round's casts.
        world.RemoveEntity(ally);
        world.RemoveEntity(foe);
        hero->SetCurrentMana(100.0f);
    }
}

TEST_F(TargetSpellsTest, ARefreshShortensOrEndsTheOtherCooldownsButNeverItsOwn)
{
    // Level 1 takes 2 seconds off the other cooldowns; level 2 has a time of 0, which ends them
    // outright. The skill's own 60 seconds must stay untouched.
    WriteSkill("Records/Skills/Refresh.dbr", "Skill_RefreshCooldown",
               {{"skillMaxLevel", 2}, {"refreshTime", std::vector<float>{2.0f, 0.0f}},
                {"skillCooldownTime", std::vector<float>{60.0f, 60.0f}}});
    WriteSkill("Records/Skills/Slow.dbr", "Skill_AttackSpell",
               {{"skillCooldownTime", std::vector<float>{10.0f}}});
    ASSERT_NO_FATAL_FAILURE(Begin());
    RecordingLocalization texts{
        {"SimpleStringFormat", "s"}, {"tagSkillRefreshTime", "f"}, {"tagSkillRefreshTimeInfinate", ""}};
    auto* refresh = LearnAs<Skill_RefreshCooldown>("Records/Skills/Refresh.dbr");
    Skill* slow = Learn("Records/Skills/Slow.dbr");
    ASSERT_TRUE(refresh && slow);
    // At level 1 the slow skill goes from 10000 ms to 8000, at level 2 to 0. The next-level text
    // shows the level 2 form while at level 1 and is empty at level 2, the highest.
    const struct
    {
        unsigned level;
        int slowLeft;
        std::vector<std::string> now;
        std::vector<std::string> next;
    } cases[] = {
        {1, 8000, {"7:tagSkillRefreshTime(2.0)"}, {"35:SimpleStringFormat(tagSkillRefreshTimeInfinate)"}},
        {2, 0, {"7:SimpleStringFormat(tagSkillRefreshTimeInfinate)"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        refresh->SetSkillLevel(c.level);
        // Both cooldowns start afresh in each round and no frame is stepped before the checks, so
        // the times compare exactly.
        slow->StartCooldown();
        refresh->StartCooldown();
        const int ownLeft = refresh->GetCooldownRemaining();
        refresh->ActivateNow(*hero, Name::Create("Hit"), 0, hero->GetCoords().GetOrigin());
        EXPECT_EQ(slow->GetCooldownRemaining(), c.slowLeft);
        EXPECT_EQ(refresh->GetCooldownRemaining(), ownLeft);
        std::vector<GameTextLine> now;
        refresh->CreateUISpecializedText1(static_cast<GameTextClass>(7), now);
        std::vector<GameTextLine> next;
        refresh->CreateUINextSpecializedText1(next);
        EXPECT_EQ(TargetSpellsTextShown(now), c.now);
        EXPECT_EQ(TargetSpellsTextShown(next), c.next);
    }
}

// From the hero at (5, 5) the near ally is 15 away and the far one 25, past the reach of about 20.
// Both are wounded down to 100, so the bonus of 25 shows as 125.
TEST_F(TargetSpellsTest, AnInstantBonusGoesToAnAllyInReachOrToThoseItsProjectileFinds)
{
    WriteSkill("Records/Skills/Mend.dbr", "Skill_GiveBonus", {{"skillLifeBonus", std::vector<float>{25.0f}}});
    ASSERT_NO_FATAL_FAILURE(Begin());
    auto* mend = LearnAs<Skill_GiveBonus>("Records/Skills/Mend.dbr");
    Character* near = Taker(Vec3(5, 0, 20), true);
    Character* far = Taker(Vec3(5, 0, 30), true);
    ASSERT_TRUE(mend && near && far);
    Wound(*near, 400.0f);
    Wound(*far, 400.0f);
    hero->SetCurrentMana(1000.0f);
    Cast(*mend, near->GetObjectId(), near->GetCoords().GetOrigin());
    Cast(*mend, far->GetObjectId(), far->GetCoords().GetOrigin());
    StepFrames(2, 16);
    EXPECT_FLOAT_EQ(near->GetCurrentLife(), 125.0f);
    EXPECT_FLOAT_EQ(far->GetCurrentLife(), 100.0f) << "beyond a spell's reach";

    // The report goes straight to the skill with no cast, so the far ally that the cast just
    // missed now gets its 25.
    ProjectileInfo info;
    info.casterId = hero->GetObjectId();
    info.launchCoords = hero->GetCoords();
    mend->TargetInformation(info, far->GetCoords(), {far->GetObjectId()});
    StepFrames(2, 16);
    EXPECT_FLOAT_EQ(far->GetCurrentLife(), 125.0f) << "what a projectile reports, at any distance";
}

} // namespace
} // namespace GAME
