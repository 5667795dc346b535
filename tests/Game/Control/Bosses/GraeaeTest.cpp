/*
 * Tests how a group of sisters shares one eye: who holds it, how it changes her skills and
 * chances, and when it passes on. The sisters know each other through a static list in their
 * controller, so what happens to one can change another, and the order of spawning matters. SetUp
 * makes the skills, SpawnSister writes them into a monster with different values for fighting with
 * and without the eye, and the tests read the controller's getters or the logged activation
 * commands. An eye time of 100 keeps the eye in place where a test moves it by hand.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Game/Characters/CharConfigCommand.h"
#include "Game/Control/Bosses/ControllerGraeae.h"
#include "Game/Control/Bosses/Graeae.h"
#include "ScriptedBossScene.h"
#include "Support/Game/CommandLog.h"

namespace GAME {

// A sister that keeps the commands enqueued on her.
class CommandLogGraeae : public CommandLog<Graeae>
{
    GAME_DECLARE_CLASS(CommandLogGraeae)
};

// Registration ties the class to its name, which SpawnSister passes as a string to have this
// logging type created instead of a plain Graeae.
GAME_REGISTER_CLASS(CommandLogGraeae, Graeae)

namespace {

class GraeaeTest : public ScriptedBossSceneTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ScriptedBossSceneTest::SetUp());
        const Fields instant{{"instantCast", true}};
        // The order of these entries fixes the skill numbers in the monster record: OwnAttack
        // becomes skillName1, EyeSpecial4 skillName5, Eye skillName6 and ChainNext skillName7.
        for (const char* name : {"OwnAttack", "EyeAttack", "EyeSpecial1", "OwnSpecial3", "EyeSpecial4"})
            skills.push_back(BossSkill(name));
        skills.push_back(BossSkill("Eye", "SkillActivatedBuffSelf", instant));
        skills.push_back(BossSkill("ChainNext", "SkillActivatedBuffSelf", instant));
    }

    CommandLogGraeae* SpawnSister(const Vec3& at, float eyeTimeMin)
    {
        Fields monster;
        for (size_t i = 0; i < skills.size(); ++i) {
            // Record fields count from 1 while the vector counts from 0.
            const std::string n = std::to_string(i + 1);
            monster.push_back({"skillName" + n, skills[i]});
            monster.push_back({"skillLevel" + n, std::vector<int32_t>{1}});
        }
        // The special attack fields count from 1 and the controller's slots from 0, so
        // specialAttack2SkillName is read back as slot 1. The first field holds the skill that
        // replaces the holder's normal attack.
        const Fields attacks{{"attackSkillName", Skill("OwnAttack")},
                             {"specialAttackSkillName", Skill("EyeAttack")},
                             {"specialAttack2SkillName", Skill("EyeSpecial1")},
                             {"specialAttack3SkillName", Skill("Eye")},
                             {"specialAttack4SkillName", Skill("OwnSpecial3")},
                             {"specialAttack5SkillName", Skill("EyeSpecial4")},
                             {"chainNextSkill", Skill("ChainNext")}};
        monster.insert(monster.end(), attacks.begin(), attacks.end());
        // Each chance has a value of its own, so reading the wrong field shows up in the test.
        // FleeChance 55, for example, stands against eyeFleeChance 11.
        const Fields controller{{"ViewDistance", 1.0f},       {"eyeTimeMin", eyeTimeMin},
                                {"eyeTimeMax", 0.0f},         {"FleeChance", 55},
                                {"DodgeChance", 66},          {"randomRepositionChance", 88},
                                {"eyeFleeChance", 11},        {"eyeDodgeChance", 22},
                                {"eyeLeadChance", 33},        {"eyeRandomRepositionChance", 44},
                                {"LeadChance", std::vector<int32_t>{77}}};
        return DynamicCast<CommandLogGraeae>(
                SpawnBoss("CommandLogGraeae", "ControllerGraeae", at, controller, monster));
    }
    // Has to give the same path that BossSkill returned in SetUp, because the lookups by name
    // compare against those stored strings.
    std::string Skill(const std::string& name) const { return "Records/Skills/Boss/" + name + ".dbr"; }
    static ControllerGraeae* GraeaeOf(const Monster& sister) { return DynamicCast<ControllerGraeae>(ControllerOf(sister)); }
    static uint32_t Id(const Monster& sister, const std::string& skill) { return sister.FindSkillId(skill); }
    // The skills the sister activated on herself, by record name, in order.
    std::vector<std::string> Activated(const CommandLogGraeae& sister) const
    {
        std::vector<std::string> names;
        for (const ActivateSkillConfigCmd* command : sister.Commands<ActivateSkillConfigCmd>()) {
            // Commands carry a skill reference number, not an id, so each candidate is converted
            // before comparing. A command counts only if it also targets the sister herself and
            // fires at "End"; others are left out.
            for (const char* name : {"Eye", "ChainNext"})
                if (sister.GetSkillManager().GetSkillReferenceNumber(Id(sister, Skill(name))) == command->skillNumber &&
                    command->targetId == sister.GetObjectId() && command->callbackPoint == "End")
                    names.push_back(name);
        }
        return names;
    }
    int Holders(const std::vector<CommandLogGraeae*>& sisters) const
    {
        // Sisters are dereferenced unchecked, so callers assert that the spawns succeeded first.
        int holders = 0;
        for (const CommandLogGraeae* sister : sisters)
            holders += GraeaeOf(*sister)->HasEye() ? 1 : 0;
        return holders;
    }

    std::vector<std::string> skills;
};

// The holder fights with the eye's skills and chances; a sister without it
// with her normal attack and her fourth special attack only.
TEST_F(GraeaeTest, TheEyeHolderFightsWithTheEyesSkillsAndChances)
{
    std::vector<CommandLogGraeae*> sisters;
    for (const float x : {4.0f, 10.0f, 16.0f})
        sisters.push_back(SpawnSister(Vec3(x, 0, 10), 100.0f));
    ASSERT_TRUE(sisters[0] && sisters[1] && sisters[2]);
    // The list is static and outlives a single test, so a count of 3 also shows that no sister
    // from an earlier test is left in it.
    EXPECT_EQ(ControllerGraeae::GetGraeaes().size(), 3u);
    EXPECT_EQ(Holders(sisters), 1);
    ASSERT_TRUE(GraeaeOf(*sisters[0])->HasEye()) << "the first to update after the eye was lost";
    const int difficulty = static_cast<int>(gGameEngine->GetGameDifficulty());
    for (const CommandLogGraeae* sister : sisters) {
        const ControllerGraeae* c = GraeaeOf(*sister);
        const bool eye = c->HasEye();
        SCOPED_TRACE(eye ? "holder" : "without the eye");
        EXPECT_EQ(c->GetNormalSkillId(), Id(*sister, Skill(eye ? "EyeAttack" : "OwnAttack")));
        // Slot 0 is empty for both kinds: its skill serves as the holder's normal attack and is
        // withheld from a sister without the eye.
        EXPECT_EQ(c->GetSpecialAttackSkillId(0), 0u);
        EXPECT_EQ(c->GetSpecialAttackSkillId(1), eye ? Id(*sister, Skill("EyeSpecial1")) : 0u);
        // Slot 2 holds the eye skill itself, which is never offered as an attack. It stays
        // available in the saved copy checked below.
        EXPECT_EQ(c->GetSpecialAttackSkillId(2), 0u);
        EXPECT_EQ(c->GetSpecialAttackSkillId(3), eye ? 0u : Id(*sister, Skill("OwnSpecial3")));
        EXPECT_EQ(c->GetSpecialAttackSkillId(4), eye ? Id(*sister, Skill("EyeSpecial4")) : 0u);
        EXPECT_EQ(c->GetSavedSpecialAttack(2).skillId, Id(*sister, Skill("Eye")));
        EXPECT_EQ(c->GetFleeChance(), eye ? 11 : 55);
        EXPECT_FLOAT_EQ(c->GetDodgeChance(), eye ? 22.0f : 66.0f);
        // The record gives percentages and the getter a fraction, so 33 becomes 0.33 and 77
        // becomes 0.77.
        EXPECT_FLOAT_EQ(c->GetLeadChance(difficulty), eye ? 0.33f : 0.77f);
        EXPECT_EQ(c->GetRandomRepositionChance(), eye ? 44 : 88);
    }
}

// With "eyeTimeMax" 0 the eye moves on at the first update after the
// minimum. The first switch of the group (the first holder's) fires no
// chain-next skill; the next holder's does; the old holder switches her eye
// skill off.
TEST_F(GraeaeTest, TheEyeMovesOnAtTheMinimumAndOnlyLaterSwitchesFireTheChain)
{
    std::vector<CommandLogGraeae*> sisters;
    for (const float x : {4.0f, 10.0f})
        sisters.push_back(SpawnSister(Vec3(x, 0, 10), 1.0f));
    ASSERT_TRUE(sisters[0] && sisters[1]);
    ControllerGraeae* first = GraeaeOf(*sisters[0]);
    ASSERT_TRUE(first->HasEye());
    // The first holder's switch has already used up the group's pending first fire, which is why
    // her log below shows "Eye" without "ChainNext".
    EXPECT_FALSE(ControllerGraeae::IsFirstFirePending());
    EXPECT_EQ(Activated(*sisters[0]), std::vector<std::string>{"Eye"});
    EXPECT_TRUE(Activated(*sisters[1]).empty());

    const int frames = StepUntil([&] { return !first->HasEye(); }, 40);
    ASSERT_LT(frames, 40);
    // Her eye time can still be read after the eye has gone, so it shows the moment of the
    // handover. The small tolerance allows for rounding in the summed frame times.
    EXPECT_GE(first->GetEyeTime(), 1.0f - 1e-4f);
    // One 50 ms frame past the minimum of 1 gives 1.05, so a later handover would fail here.
    EXPECT_LT(first->GetEyeTime(), 1.05f) << "moved at the first update after the minimum";
    EXPECT_TRUE(GraeaeOf(*sisters[1])->HasEye());
    // Switching the skill off is logged as another activation, so the second "Eye" is the first
    // sister giving it up.
    EXPECT_EQ(Activated(*sisters[0]), (std::vector<std::string>{"Eye", "Eye"}));
    EXPECT_EQ(Activated(*sisters[1]), (std::vector<std::string>{"Eye", "ChainNext"}));
}

// A holder who dies hands the eye to a living sister, who pauses two seconds
// in "ToggleEye"; with no other sister alive the holder keeps it.
TEST_F(GraeaeTest, ADyingHolderHandsTheEyeOnAndTheNewHolderPausesTwoSeconds)
{
    CommandLogGraeae* alone = SpawnSister(Vec3(4, 0, 4), 100.0f);
    ASSERT_NE(alone, nullptr);
    ASSERT_TRUE(GraeaeOf(*alone)->HasEye());
    // She is the only sister at this point, so the handover finds no living heir and the eye stays
    // with her.
    GraeaeOf(*alone)->KillMe();
    StepFrames(2, 50);
    EXPECT_FALSE(alone->IsAlive());
    EXPECT_TRUE(GraeaeOf(*alone)->HasEye()) << "no one to hand it to";

    CommandLogGraeae* holder = SpawnSister(Vec3(10, 0, 10), 100.0f);
    CommandLogGraeae* heir = SpawnSister(Vec3(16, 0, 10), 100.0f);
    ASSERT_TRUE(holder && heir);
    // The fallen sister keeps the eye: hand it to the living one first.
    GraeaeOf(*alone)->GiveEye(true);
    ASSERT_TRUE(GraeaeOf(*holder)->HasEye() || GraeaeOf(*heir)->HasEye());
    // Which of the two receives the eye is left open. Swapping the local pointers makes the names
    // fit the outcome, whoever it was.
    if (GraeaeOf(*heir)->HasEye())
        std::swap(holder, heir);
    // 41 frames of 50 ms make 2.05 s, enough for the pause from this first handover to run out
    // before the next one is timed.
    StepFrames(41, 50);
    ASSERT_NE(StateOf(*heir), "ToggleEye");

    GraeaeOf(*holder)->KillMe();
    // No frame has run since the kill, so the eye changes hands inside KillMe and not at a later
    // update.
    EXPECT_FALSE(GraeaeOf(*holder)->HasEye());
    EXPECT_TRUE(GraeaeOf(*heir)->HasEye());
    EXPECT_EQ(StateOf(*heir), "ToggleEye");
    // 39 frames make 1.95 s and two more make 2.05 s. The checks stay on either side of the two
    // seconds, so rounding at exactly 2 s cannot decide them.
    StepFrames(39, 50);
    EXPECT_EQ(StateOf(*heir), "ToggleEye") << "1.95 s";
    StepFrames(2, 50);
    EXPECT_NE(StateOf(*heir), "ToggleEye") << "2.05 s";
}

// A lost eye goes to the first living sister to update: a fallen one,
// though she updates first, would keep it from the others for good.
TEST_F(GraeaeTest, OnlyALivingSisterPicksUpALostEye)
{
    // The sister who is to fall is spawned first so that she also updates first, which gives her
    // the first chance at the lost eye.
    CommandLogGraeae* fallen = SpawnSister(Vec3(4, 0, 10), 100.0f);
    CommandLogGraeae* living = SpawnSister(Vec3(10, 0, 10), 100.0f);
    ASSERT_TRUE(fallen && living);
    ASSERT_TRUE(GraeaeOf(*fallen)->HasEye());
    // The eye must leave her before she dies, so that her death causes no handover of its own.
    GraeaeOf(*fallen)->GiveEye(true);
    ASSERT_TRUE(GraeaeOf(*living)->HasEye());
    GraeaeOf(*fallen)->KillMe();
    StepFrames(2, 50);
    ASSERT_FALSE(fallen->IsAlive());

    // Nobody holds the eye after this call. The single frame that follows gives both sisters one
    // update in which to claim it.
    GraeaeOf(*living)->LoseEye(true);
    StepFrames(1, 50);
    EXPECT_FALSE(GraeaeOf(*fallen)->HasEye());
    EXPECT_TRUE(GraeaeOf(*living)->HasEye());
}

} // namespace
} // namespace GAME
