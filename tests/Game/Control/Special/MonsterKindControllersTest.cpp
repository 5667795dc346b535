#include <string>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

#include "Game/Control/ControllerAIState.h"
#include "Game/Control/Special/ControllerAktaios.h"
#include "Game/Control/Special/SpecialMonsterScene.h"

namespace GAME {
namespace {

using MonsterKindControllersTest = SpecialMonsterSceneTest;

// Allies, pets and Aktaios run the monster's own machine: every common state
// and temporary state under its name, of the same class as a monster's.
TEST_F(MonsterKindControllersTest, AlliesPetsAndAktaiosRegisterTheMonstersStates)
{
    CommandLogMonster* plain = SpawnMonster(Vec3(2, 0, 2), {{"ViewDistance", 1.0f}});
    ASSERT_NE(plain, nullptr);
    ControllerMonster* reference = ControllerOf(*plain);
    ASSERT_EQ(ControllerMonster::GetStateNames().size(), 32u);
    ASSERT_EQ(ControllerMonster::GetTemporaryStateNames().size(), 4u);
    float z = 2.0f;
    for (const char* name : {"ControllerAlly", "ControllerPet", "ControllerAktaios"}) {
        SCOPED_TRACE(name);
        z += 3.0f;
        CommandLogMonster* monster = SpawnSpecial(name, Vec3(8, 0, z), {{"ViewDistance", 1.0f}});
        ASSERT_NE(monster, nullptr);
        ControllerMonster* controller = ControllerOf(*monster);
        EXPECT_STREQ(controller->GetRTTIClassInfo().GetName(), name);
        for (const std::string& state : ControllerMonster::GetStateNames()) {
            const ControllerAIState* own = controller->GetState(state);
            ASSERT_NE(own, nullptr) << state;
            EXPECT_EQ(typeid(*own), typeid(*reference->GetState(state))) << state;
        }
        EXPECT_EQ(StateOf(*monster), "Idle") << "started as a monster does";
        // Each temporary state is queued under its name; an unknown one is not.
        size_t queued = 0;
        for (const std::string& state : ControllerMonster::GetTemporaryStateNames()) {
            controller->AddTemporaryState(state, ControllerAIStateData());
            EXPECT_EQ(controller->GetTemporaryQueueLength(), ++queued) << state;
        }
        controller->AddTemporaryState("Sneeze", ControllerAIStateData());
        EXPECT_EQ(controller->GetTemporaryQueueLength(), queued);
        controller->ClearTemporaryStates();
    }
}

// Aktaios never reads its record: a view distance of 30, an unlimited pursuit
// and a low inner-sight anger in the record leave the constructed 20, 20 and
// 50, which a monster controller reading the same keys does take.
TEST_F(MonsterKindControllersTest, AktaiosRunsOnTheConstructedTuningWhateverItsRecordSays)
{
    const Fields tuning = {{"ViewDistance", 30.0f}, {"MaxPursuitDistance", 0.0f}, {"InnerSightAngerRate", 5.0f}};
    CommandLogMonster* aktaios = SpawnSpecial("ControllerAktaios", Vec3(1, 0, 1), tuning);
    CommandLogMonster* monster = SpawnMonster(Vec3(1, 0, 19), tuning);
    // Home is the spawn point: each hero stands 25 from its monster's.
    Character* far = SpawnHero(Vec3(19, 0, 19));
    Character* farFromMonster = SpawnHero(Vec3(19, 0, 1));
    ASSERT_TRUE(aktaios && monster && far && farFromMonster);
    const struct
    {
        const char* name;
        ControllerMonster* controller;
        float view;
        float pursuit;
        float innerAnger;
        uint32_t distantHero;
        bool pursuesDistantHero;
    } cases[] = {
        {"Aktaios", ControllerOf(*aktaios), 20.0f, 20.0f, 50.0f, far->GetObjectId(), false},
        {"monster", ControllerOf(*monster), 30.0f, 0.0f, 5.0f, farFromMonster->GetObjectId(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FLOAT_EQ(c.controller->GetViewDistance(), c.view);
        EXPECT_FLOAT_EQ(c.controller->GetMaxPursuitDistance(), c.pursuit);
        EXPECT_FLOAT_EQ(c.controller->GetInnerSightAngerRate(), c.innerAnger);
        EXPECT_EQ(c.controller->InPursuitRange(c.distantHero), c.pursuesDistantHero);
    }
}

} // namespace
} // namespace GAME
