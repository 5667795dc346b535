#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Game/Control/ControllerAIState.h"
#include "Game/Control/Monster/ControllerMonster.h"
#include "Game/Items/PlayStats.h"
#include "Support/Game/MonsterStateScene.h"
#include "Support/Game/ScopedSeeds.h"

namespace GAME {
namespace {

// The controller's own clocks: heals, buffs and emotes that it queues by
// itself, frame after frame, without any event.
class MonsterTimersTest : public MonsterStateSceneTest
{
protected:
    static void Wound(Character& character, float fraction)
    {
        character.SubtractLife(character.GetCurrentLife() * (1.0f - fraction), PlayStatsDamageType{}, true);
    }

    // The ally the skill use at the head of the queue is for, or 0.
    static uint32_t QueuedAllyOf(const Monster& monster)
    {
        return StateOf(monster) == "UseSkillOnAlly" ? ControllerOf(monster)->GetCurrentAlly() : 0;
    }
};

// The heal countdown runs out: the healer turns to a leader below its
// share of life before anyone else, else to the ally with the smallest
// share below "healAllyHealthPercentage"; nobody low enough, no heal. The
// heal used restarts the countdown at the heal delay.
TEST_F(MonsterTimersTest, TheHealCountdownHealsTheLeaderFirstThenTheWeakestAlly)
{
    struct Case
    {
        const char* name;
        int leaderPercent;
        float leaderLife, weakLife, weakerLife; // shares of full life
        int expected; // 0 none, 1 leader, 2 weak, 3 weaker
    };
    const Case cases[] = {
        {"weakest ally", 0, 0.3f, 0.4f, 0.2f, 3},
        {"wounded leader first", 50, 0.4f, 0.3f, 0.1f, 1},
        {"leader above its share", 30, 0.4f, 0.3f, 0.1f, 3},
        {"nobody low enough", 0, 0.8f, 0.6f, 0.55f, 0},
    };
    float z = 4.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Fields tuning{{"ViewDistance", 4.0f},
                            {"healLeaderHealthPercentage", c.leaderPercent},
                            {"healAllyHealthPercentage", 50}};
        CommandLogMonster* healer = SpawnMonster(Vec3(10, 0, z), tuning);
        CommandLogMonster* leader = SpawnMonster(Vec3(12, 0, z), {{"ViewDistance", 1.0f}});
        CommandLogMonster* weak = SpawnMonster(Vec3(10, 0, z + 2), {{"ViewDistance", 1.0f}});
        CommandLogMonster* weaker = SpawnMonster(Vec3(8, 0, z), {{"ViewDistance", 1.0f}});
        ASSERT_TRUE(healer && leader && weak && weaker);
        z += 11.0f;
        healer->SetLeader(leader->GetObjectId());
        Wound(*leader, c.leaderLife);
        Wound(*weak, c.weakLife);
        Wound(*weaker, c.weakerLife);
        ControllerMonster* controller = ControllerOf(*healer);
        const uint32_t heal = controller->GetDefaultSkillId();
        controller->SetHealSkill(heal, 2500);
        controller->SetHealCountdown(300);

        StepFrames(1, 250);
        EXPECT_EQ(StateOf(*healer), "Idle") << "50 ms still to wait";
        StepFrames(1, 50);
        const uint32_t ids[] = {0, leader->GetObjectId(), weak->GetObjectId(), weaker->GetObjectId()};
        EXPECT_EQ(QueuedAllyOf(*healer), ids[c.expected]);
        if (c.expected != 0) {
            EXPECT_EQ(controller->GetCurrentSkillID(), heal);
            EXPECT_EQ(controller->GetHealCountdown(), 2500) << "the heal used restarts the countdown";
        } else {
            EXPECT_LE(controller->GetHealCountdown(), 0) << "no heal, the countdown stays out";
        }
        controller->ClearTemporaryStates();
    }
}

// Every 4 s a monster that buffs "WheneverPossible" buffs itself and then
// the ally that "BuffAllyTargeting" names; other behaviours never buff on
// this clock.
TEST_F(MonsterTimersTest, WheneverPossibleBuffsComeEveryFourSeconds)
{
    struct Case
    {
        const char* name;
        const char* selfBehaviour;
        const char* allyBehaviour;
        bool self, ally;
    };
    const Case cases[] = {
        {"self", "WheneverPossible", "NeverUseSkill", true, false},
        {"ally", "NeverUseSkill", "WheneverPossible", false, true},
        {"both", "WheneverPossible", "WheneverPossible", true, true},
        {"when idle", "WhenIdle", "WhenIdle", false, false},
    };
    float z = 4.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CommandLogMonster* buffer = SpawnMonster(Vec3(10, 0, z), {{"ViewDistance", 4.0f},
                                                                  {"BuffSelfBehavior", std::string(c.selfBehaviour)},
                                                                  {"BuffAllyBehavior", std::string(c.allyBehaviour)}});
        CommandLogMonster* ally = SpawnMonster(Vec3(12, 0, z), {{"ViewDistance", 1.0f}});
        ASSERT_TRUE(buffer && ally);
        z += 10.0f;
        ControllerMonster* controller = ControllerOf(*buffer);
        const uint32_t skill = controller->GetDefaultSkillId();
        controller->SetBuffSelfSkill(skill);
        controller->SetBuffOtherSkill(skill);

        const auto drain = [&] {
            std::vector<uint32_t> queued;
            while (controller->GetTemporaryQueueLength() > 0 && queued.size() < 3) {
                queued.push_back(QueuedAllyOf(*buffer));
                EXPECT_EQ(controller->GetCurrentSkillID(), skill);
                EndAnimation(*buffer);
                controller->Update(1);
            }
            return queued;
        };
        const auto waitForBuffs = [&] { return StepUntil([&] { return controller->GetTemporaryQueueLength() > 0; }, 100); };
        // The spawn frames already ran part of the first period.
        const int firstWait = waitForBuffs();
        const std::vector<uint32_t> first = drain();
        const int period = waitForBuffs();
        const std::vector<uint32_t> second = drain();
        std::vector<uint32_t> expected;
        if (c.self)
            expected.push_back(buffer->GetObjectId());
        if (c.ally)
            expected.push_back(ally->GetObjectId());
        EXPECT_EQ(first, expected);
        EXPECT_EQ(second, expected);
        if (!expected.empty()) {
            EXPECT_LE(firstWait, 80);
            EXPECT_EQ(period, 80) << "4 s of 50 ms frames";
        }
    }
}

// The first emote comes between the constructed 5 and 10 s, the next after
// the record's period; a monster that rolls no emote or has no emote
// animation never plays one.
TEST_F(MonsterTimersTest, EmotesComeOnTheirOwnClockWhenTheMonsterCanPlayThem)
{
    ScopedGameSeed seed(77);
    const Fields everySecond{{"ViewDistance", 1.0f},
                             {"randomEmoteChance", 100},
                             {"randomEmoteMinTime", 1000},
                             {"randomEmoteMaxTime", 1000}};
    CommandLogMonster* emoter = SpawnMonster(Vec3(10, 0, 4), everySecond);
    CommandLogMonster* unable = SpawnMonster(Vec3(10, 0, 12), everySecond);
    Fields never = everySecond;
    never[1] = {"randomEmoteChance", 0};
    CommandLogMonster* unwilling = SpawnMonster(Vec3(10, 0, 20), never);
    ASSERT_TRUE(emoter && unable && unwilling);
    AddAnimation(*emoter, AnimationSet_TypeEmote);
    AddAnimation(*unwilling, AnimationSet_TypeEmote);

    std::vector<int> starts; // ms since the spawn of the emoter
    bool wasEmoting = false;
    int others = 0;
    for (int elapsed = 200; elapsed <= 12000; elapsed += 50) {
        StepFrames(1, 50);
        const bool emoting = StateOf(*emoter) == "Emote";
        if (emoting && !wasEmoting)
            starts.push_back(elapsed);
        wasEmoting = emoting;
        others += StateOf(*unable) == "Emote" || StateOf(*unwilling) == "Emote";
    }
    ASSERT_GE(starts.size(), 2u);
    EXPECT_GE(starts[0], 5000);
    EXPECT_LE(starts[0], 10050);
    EXPECT_EQ(starts[1] - starts[0], 1000);
    EXPECT_EQ(others, 0);
}

} // namespace
} // namespace GAME
