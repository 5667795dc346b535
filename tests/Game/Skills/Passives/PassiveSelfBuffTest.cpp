/*
 * Runs passive buffs that switch themselves on, either at low life or when hit, and checks the
 * moments at which they go on and off. The skill does not switch itself directly: it sends the new
 * state to its manager's services, and the loopback services hand it straight back, so a switch
 * has taken effect when the call returns. Make has to come first in a test, because it builds the
 * records, the host and the skill and joins the three. Time passes only through the milliseconds
 * given to Update, which lets the tests check an end to the millisecond.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Math/RandomUniform.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/World.h"
#include "Game/Attributes/Bonus.h"
#include "Game/Characters/Character.h"
#include "Game/Combat/ParametersCombat.h"
#include "Game/Items/PlayStats.h"
#include "Game/Skills/Passives/Skill_PassiveSelfBuff.h"
#include "Support/Game/CharacterWorld.h"
#include "Support/Game/CombatCharacter.h"
#include "Support/Game/ScriptedSkillManager.h"

namespace GAME {
namespace {

using Field = GameRecordWriter::Field;

// Services that run each switch at once on this machine, as the command
// would, and count the switches.
class LoopbackServices : public SkillServicesLog
{
public:
    void SendSkillActiveUpdate(const Skill* skill, const SkillActiveState& state) override
    {
        // Noted before it is carried out, so the list keeps the order of sending and also holds
        // switches sent while there is no host.
        switches.push_back(state.active);
        // The services receive the skill as const, but taking in a new state changes it, hence the
        // cast.
        if (host != nullptr)
            const_cast<Skill*>(skill)->ReceiveActiveUpdate(*host, state, false);
    }
    Character* host = nullptr;
    std::vector<bool> switches;
};

class LoopbackOwner : public ScriptedSkillManager
{
public:
    // Without control there are no services at all, so the skill has nowhere to send a switch and
    // its state stays as it is.
    SkillServicesBase* GetSkillServices() override { return controlling ? &loop : nullptr; }
    LoopbackServices loop;
};

class PassiveSelfBuffTest : public CharacterWorldTest
{
protected:
    void SetUp() override
    {
        CharacterWorldTest::SetUp();
        World::SetCurrent(&world);
        owner.controlling = true;
    }
    void TearDown() override
    {
        // The skill is taken off the host while the host still exists, before the base class takes
        // the world down. The pointer stays null when Make failed, and there is nothing to
        // uninstall.
        if (skill != nullptr)
            skill->UnInstall(host);
        World::SetCurrent(nullptr);
        CharacterWorldTest::TearDown();
    }

    template <class T>
    T* Make(const char* className, std::vector<Field> fields)
    {
        const std::string path = std::string("Records/Skills/") + className + ".dbr";
        // The fields come in by value, so the class and the level limit can be added here without
        // touching the caller's list.
        fields.insert(fields.begin(), Field{"Class", std::string(className)});
        fields.push_back({"skillMaxLevel", 1});
        records.Record(path, fields);
        records.Record("Records/Test/Owner.dbr", {{"Class", CombatCharacter::RecordClass()}, {"characterLife", 100.0f}});
        // Both records are written before the mount, and the host and the skill are created from
        // them only after it.
        Mount();
        if (rules == nullptr)
            MakeGameEngine();
        host = PlaceCharacter("Records/Test/Owner.dbr", Vec3(0.0f, 0.0f, 0.0f));
        T* made = ObjectManager::Get()->CreateObjectFromFile<T>(path);
        if (made == nullptr || host == nullptr)
            return nullptr;
        // Must be in place before the first switch: without a host the services would note the
        // switch but not carry it out.
        owner.loop.host = host;
        made->SetManager(&owner);
        made->SetSkillLevel(1);
        made->ReceiveStateUpdate(SkillState(1, true), true);
        skill = made;
        return made;
    }
    void SetLifeTo(float life)
    {
        const float now = host->GetCurrentLife();
        if (life < now) {
            // Life is moved by the difference. From 100 to 25 the host loses 75 here, and from 25
            // to 40 it gains 15 as a bonus below; asking for the present life gives a bonus of
            // zero.
            host->SubtractLife(now - life, PlayStatsDamageType{}, true);
        } else {
            Bonus bonus;
            bonus.lifePoints = life - now;
            host->TakeBonus(bonus, false, static_cast<PlayStatsLifeType>(0));
        }
    }

    LoopbackOwner owner;
    Character* host = nullptr;
    Skill* skill = nullptr;
};

TEST_F(PassiveSelfBuffTest, ALowLifeBuffHoldsWhileLifeIsLowAndEndsTheDurationAfterLifeRecovers)
{
    auto* rally = Make<Skill_PassiveOnLifeBuffSelf>(
        "Skill_PassiveOnLifeBuffSelf", {{"lifeMonitorPercent", std::vector<float>{30.0f}},
                                        {"skillActiveDuration", std::vector<float>{10.0f}},
                                        {"damageAbsorption", std::vector<float>{5.0f}}});
    ASSERT_NE(rally, nullptr);
    ASSERT_FLOAT_EQ(host->GetLifeLimit(), 100.0f);

    rally->Update(*host, 100);
    EXPECT_FALSE(rally->IsRunning()) << "full life";

    // The limit is 30 percent of a full life of 100, so 25 lies below it and the 40 used later
    // lies above.
    SetLifeTo(25.0f);
    rally->Update(*host, 100);
    EXPECT_TRUE(rally->IsRunning());
    // The absorption of 5 comes off the amount: 20 goes in and 15 comes out. Once the buff is off,
    // the same 20 passes unchanged.
    EXPECT_FLOAT_EQ(rally->ModifyDamage(20.0f, static_cast<CombatAttributeType>(2)), 15.0f) << "shields while on";
    // A minute is six times the buff's duration, so the duration cannot be running down while life
    // is low.
    for (int i = 0; i < 60; ++i)
        rally->Update(*host, 1000);
    EXPECT_TRUE(rally->IsRunning()) << "a minute at low life";

    SetLifeTo(40.0f);
    // 5000, 4999 and 1 add up to exactly the 10 s of the duration, so the buff must still hold at
    // 9999 ms and end on the very next one.
    rally->Update(*host, 5000);
    EXPECT_TRUE(rally->IsRunning());
    rally->Update(*host, 4999);
    EXPECT_TRUE(rally->IsRunning());
    rally->Update(*host, 1);
    EXPECT_FALSE(rally->IsRunning()) << "ten seconds after recovering";
    EXPECT_FLOAT_EQ(rally->ModifyDamage(20.0f, static_cast<CombatAttributeType>(2)), 20.0f);
    // Two switches in all: the minute at low life did not send the state again.
    EXPECT_EQ(owner.loop.switches, (std::vector<bool>{true, false}));
}

TEST_F(PassiveSelfBuffTest, AnOnHitBuffTriggersOnTheFirstHitAndNotAgainUntilItEnds)
{
    auto* riposte = Make<Skill_PassiveOnHitBuffSelf>(
        "Skill_PassiveOnHitBuffSelf", {{"onHitActivationChance", std::vector<float>{100.0f}},
                                       {"skillActiveDuration", std::vector<float>{2.0f}}});
    ASSERT_NE(riposte, nullptr);
    RandomUniform random;
    ParametersCombat hit(random);

    riposte->OnHitActivation(*host, hit);
    EXPECT_TRUE(riposte->IsRunning());
    EXPECT_TRUE(riposte->IsTrackable(0));
    EXPECT_EQ(riposte->TrackableTotalTime(0), 2000);
    riposte->OnHitActivation(*host, hit);
    // The two updates make up the 2000 ms counted from the first hit. The hits in between neither
    // sent a switch nor started the time again, or the buff would outlast the second update.
    riposte->Update(*host, 1500);
    riposte->OnHitActivation(*host, hit);
    EXPECT_EQ(owner.loop.switches, (std::vector<bool>{true})) << "once while running";

    riposte->Update(*host, 500);
    EXPECT_FALSE(riposte->IsRunning());
    riposte->OnHitActivation(*host, hit);
    EXPECT_EQ(owner.loop.switches, (std::vector<bool>{true, false, true})) << "again after it ended";

    // Another machine waits for the controlling one's switch.
    owner.controlling = false;
    // With control gone the services are null, so the stop finds no one to send its switch to and
    // the buff stays on.
    riposte->StopSkill(*host);
    EXPECT_TRUE(riposte->IsRunning());
}

} // namespace
} // namespace GAME
