/*
 * Puts characters built from a wolf record through life and mana loss, involuntary states,
 * bonuses, item sets and killing bites, then checks their life, tallies and the calls they send
 * out. SetUp writes the record; Spawn places a wolf, gives it a NotingController and runs one
 * frame, and tests read the controller's list back through ControllerOf. Bite sends a whole attack
 * through AttackTarget: the loss of life shows at once, but the death comes with a later Frame.
 * Events and engine calls are caught by logs that have to be in place before the action under
 * test.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/EventManager.h"
#include "Engine/Framework/EngineCallTrace.h"
#include "Engine/Math/RandomUniform.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Attributes/Bonus.h"
#include "Game/Attributes/Combat/CombatAttributeAccumulator.h"
#include "Game/Attributes/Combat/CombatAttributeDamage.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/SpecialCharHandler.h"
#include "Game/Combat/ParametersCombat.h"
#include "Game/Control/ControllerCombat.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/GameEvents.h"
#include "Support/Game/CharacterWorld.h"

namespace GAME {

// A combat controller that notes what the character tells it.
class NotingController : public ControllerCombat
{
    GAME_DECLARE_CLASS(NotingController)

public:
    void BeginStun() override { calls.push_back("BeginStun"); }
    void EndStun() override { calls.push_back("EndStun"); }
    void BeginSleep() override { calls.push_back("BeginSleep"); }
    void EndSleep() override { calls.push_back("EndSleep"); }
    void BeginTrap() override { calls.push_back("BeginTrap"); }
    void EndTrap() override { calls.push_back("EndTrap"); }
    void BeginImmobilize() override { calls.push_back("BeginImmobilize"); }
    void EndImmobilize() override { calls.push_back("EndImmobilize"); }
    // The time is cut to whole milliseconds, so attacker 7 and 1500.7 ms are noted as "ScareMe 7
    // 1500".
    void ScareMe(uint32_t attackerId, float ms) override
    {
        calls.push_back("ScareMe " + std::to_string(attackerId) + " " + std::to_string(static_cast<int>(ms)));
    }

    std::vector<std::string> calls;
};

// Spawn creates the controller by this name, so the class has to be registered together with its
// parent.
GAME_REGISTER_CLASS(NotingController, ControllerCombat)

namespace {

// SetEngineCallTrace takes a plain function, which leaves Note no way to carry a list of its own.
// It writes to the list set here and drops the call while the pointer is null.
std::vector<std::string>* gCalls = nullptr;
void Note(const char* call)
{
    if (gCalls != nullptr)
        gCalls->push_back(call);
}

// Counts the skill-point events.
class SkillPointLog : public EventHandlerInterface
{
public:
    // The log listens for as long as it lives, and the destructor takes it off again so that the
    // event manager keeps no pointer to a dead handler.
    SkillPointLog() { EventManager::Get()->Register(kSkillPointsChangedEventId, this); }
    ~SkillPointLog() override { EventManager::Get()->UnRegister(kSkillPointsChangedEventId, this); }
    void HandleEvent(const GameEvent* event) override
    {
        // The cast holds because the log registers for this one event id.
        ids.push_back(static_cast<const GameEvent_SkillPointsChanged*>(event)->objectId);
    }
    const char* GetHandlerTypeName() const override { return "SkillPointLog"; }
    std::vector<uint32_t> ids;
};

class CharacterCombatTest : public CharacterWorldTest
{
protected:
    void SetUp() override
    {
        CharacterWorldTest::SetUp();
        // The life of 50 is the starting figure behind the expected values in the tests below.
        records.Record("Records/Creatures/Wolf.dbr",
                       {{"Class", std::string("Character")}, {"characterLife", 50.0f}, {"characterMana", 40.0f}});
    }

    // A wolf in the world, driven by a noting controller, after its first frame.
    Character* Spawn(float x = 5)
    {
        Character* wolf = PlaceCharacter("Records/Creatures/Wolf.dbr", Vec3(x, 0, 5));
        if (wolf == nullptr)
            return nullptr;
        auto* controller = DynamicCast<NotingController>(
            ObjectManager::Get()->CreateObjectFromClassName("NotingController"));
        // The link is made in both directions by object id: the controller learns its parent here
        // and the wolf learns its controller on the next line.
        controller->AttachParent(wolf->GetObjectId());
        wolf->SetControllerId(controller->GetObjectId());
        Frame(10);
        return wolf;
    }

    // The result is dereferenced unchecked, so the character has to come from Spawn, which
    // attaches a controller of this type.
    NotingController& ControllerOf(const Character& character)
    {
        return *ObjectManager::Get()->GetObject<NotingController>(character.GetControllerId());
    }

    bool Bite(Character& attacker, Character& target, float fire)
    {
        RandomUniform draws;
        // A fixed seed gives each bite the same sequence of draws, so its outcome does not depend
        // on tests that ran before.
        draws.Seed(5);
        ParametersCombat params(draws);
        params.style = ParametersCombatStyle_Direct;
        params.attackerId = attacker.GetObjectId();
        params.accumulator.AddDamage(new CombatAttributeAbsDamage(CombatAttributeType_Fire, fire));
        return attacker.AttackTarget(target, params, false, 0);
    }
};

TEST_F(CharacterCombatTest, ForcedLifeLossHurtsGodsUnforcedNotEvenTallies)
{
    struct Case
    {
        bool force, invincible, god;
        float life;
    };
    // A loss of 10 that goes through leaves 50 - 10 = 40. Unforced, either flag alone stops it and
    // life stays 50; forced, it goes through in spite of the flag.
    const Case cases[] = {
        {false, false, false, 40}, {false, true, false, 50}, {false, false, true, 50},
        {true, true, false, 40},   {true, false, true, 40},
    };
    for (const Case& c : cases) {
        // A fresh wolf for each case keeps flags, life and tallies from carrying over.
        Character* wolf = Spawn();
        ASSERT_NE(wolf, nullptr);
        wolf->SetInvincible(c.invincible);
        wolf->SetGod(c.god);
        wolf->SubtractLife(10, {1, CombatAttributeType_Fire}, c.force);
        EXPECT_FLOAT_EQ(wolf->GetCurrentLife(), c.life) << c.force << c.invincible << c.god;
        // The tally follows the life really lost: 10 where the loss went through, 0 where a flag
        // stopped it.
        EXPECT_FLOAT_EQ(wolf->GetPlayStats().GetDamageReceived(), 50 - c.life);
    }
}

TEST_F(CharacterCombatTest, AnOmnipotentCharacterSpendsNoMana)
{
    for (bool omnipotent : {false, true}) {
        Character* wolf = Spawn();
        ASSERT_NE(wolf, nullptr);
        wolf->SetOmnipotent(omnipotent);
        wolf->SubtractMana(30);
        EXPECT_FLOAT_EQ(wolf->GetCharacterBio().GetManaDrain(), omnipotent ? 0 : 30);
        EXPECT_FLOAT_EQ(wolf->GetPlayStats().GetManaUsed(), omnipotent ? 0 : 30);
    }
}

TEST_F(CharacterCombatTest, InvoluntaryStatesReachTheControllerAndTheActionState)
{
    Character* wolf = Spawn();
    ASSERT_NE(wolf, nullptr);
    NotingController& controller = ControllerOf(*wolf);
    wolf->ExecuteStun();
    wolf->ExecuteStun();
    EXPECT_EQ(wolf->GetActionState(), Character_ActionStateStun);
    // The wolf is stunned, not asleep, so this release has to leave the action state as it is.
    wolf->ReleaseSleep();
    EXPECT_EQ(wolf->GetActionState(), Character_ActionStateStun) << "only a sleep releases a sleep";

    wolf->ExecuteTrap();
    EXPECT_TRUE(wolf->IsMarkedImmobilized());
    wolf->ReleaseTrap();
    EXPECT_FALSE(wolf->IsMarkedImmobilized());
    // Releasing the trap clears the immobilized mark at once, while the action state still reads
    // trap.
    EXPECT_EQ(wolf->GetActionState(), Character_ActionStateTrap);

    for (CombatAttributeType type : {CombatAttributeType_Stun, CombatAttributeType_Sleep, CombatAttributeType_Trap,
                                     CombatAttributeType_Petrify, CombatAttributeType_Immobilize,
                                     CombatAttributeType_Fear}) {
        wolf->StartInvoluntaryEffect(type);
        wolf->StopInvoluntaryEffect(type);
    }
    // Six types give five pairs: stun, sleep and trap have their own, petrify and immobilize share
    // one, and fear adds no call.
    EXPECT_EQ(controller.calls,
              (std::vector<std::string>{"BeginStun", "EndStun", "BeginSleep", "EndSleep", "BeginTrap", "EndTrap",
                                        "BeginImmobilize", "EndImmobilize", "BeginImmobilize", "EndImmobilize"}));
}

TEST_F(CharacterCombatTest, FreezeMakesItsIcyHandlerOnce)
{
    records.Record("Records/ZIrad/Creatures/NPC/IcyHandler.dbr", {{"handlerType", std::string("Freeze")}});
    Character* wolf = Spawn();
    ASSERT_NE(wolf, nullptr);
    MakeGameEngine();
    // The second round shows that stopping disables the handler and that the next freeze enables
    // one again without adding another to the list, whose size stays 1.
    for (int round = 0; round < 2; ++round) {
        wolf->StartInvoluntaryEffect(CombatAttributeType_Freeze);
        ASSERT_NE(wolf->GetFreezeHandler(), nullptr);
        EXPECT_TRUE(wolf->GetFreezeHandler()->IsEnabled());
        wolf->StopInvoluntaryEffect(CombatAttributeType_Freeze);
        EXPECT_FALSE(wolf->GetFreezeHandler()->IsEnabled());
    }
    EXPECT_EQ(wolf->GetSpecialCharHandlers().size(), 1u);
    EXPECT_EQ(ControllerOf(*wolf).calls, (std::vector<std::string>{"BeginImmobilize", "EndImmobilize",
                                                                   "BeginImmobilize", "EndImmobilize"}));
}

TEST_F(CharacterCombatTest, ABonusWithSkillPointsAnnouncesThem)
{
    // The log is made before the wolf, so an event sent while spawning would also show up in the
    // check for an empty list.
    SkillPointLog log;
    Character* wolf = Spawn();
    ASSERT_NE(wolf, nullptr);
    Bonus gold;
    gold.goldPoints = 12;
    gold.attributePoints = 2;
    wolf->TakeBonus(gold, false, static_cast<PlayStatsLifeType>(0));
    EXPECT_EQ(wolf->GetCurrentMoney(), 12u);
    EXPECT_EQ(wolf->GetModifierPoints(), 2u);
    EXPECT_TRUE(log.ids.empty());

    Bonus points;
    points.skillPoints = 3;
    // The starting points are read rather than assumed, so the check covers just the 3 that are
    // added.
    const unsigned before = wolf->GetSkillPoints();
    wolf->TakeBonus(points, false, static_cast<PlayStatsLifeType>(0));
    EXPECT_EQ(wolf->GetSkillPoints(), before + 3);
    // Comparing the whole list proves that the bonus sent one event, and that it named this wolf.
    EXPECT_EQ(log.ids, std::vector<uint32_t>{wolf->GetObjectId()});
}

TEST_F(CharacterCombatTest, WornSetItemsPickTheSetBonusByTheirNumber)
{
    // The list is indexed by the number of set items worn: 10 for one item, 25 for two.
    records.Record("Records/Sets/Wolfskin.dbr", {{"defensiveFire", std::vector<float>{10, 25}}});
    Character* wolf = Spawn();
    ASSERT_NE(wolf, nullptr);
    GameEngine& game = MakeGameEngine();
    game.LoadItemSet("Records/Sets/Wolfskin.dbr");
    // A new accumulator on each call keeps the defense of one step from adding to that of the
    // next.
    const auto fire = [wolf] {
        CombatAttributeAccumulator accumulator;
        wolf->ContributeMiscDefenseAttributes(accumulator);
        return accumulator.GetTotalDefenseType(CombatAttributeType_Fire);
    };
    // The count goes 1, 2, 1, 0. The cap is removed under a lower-case path with backslashes, so
    // item names have to match whatever their case and slashes.
    const std::pair<const char*, float> steps[] = {{"add Records/Items/Cap.dbr", 10}, {"add Records/Items/Coat.dbr", 25},
                                                   {"remove records\\items\\cap.dbr", 10},
                                                   {"remove Records/Items/Coat.dbr", 0}};
    for (const auto& [step, expected] : steps) {
        const std::string text = step;
        // The item is what follows the first space: in "add Records/Items/Cap.dbr" the space is at
        // 3, so the path starts at 4. The paths themselves must hold no space.
        const std::string item = text.substr(text.find(' ') + 1);
        if (text.rfind("add", 0) == 0)
            wolf->AddItemToSet("Records/Sets/Wolfskin.dbr", item);
        else
            wolf->RemoveItemFromSet("Records/Sets/Wolfskin.dbr", item);
        EXPECT_FLOAT_EQ(fire(), expected) << step;
    }
    // The set keeps its entry with an empty item list after the last removal; at() would throw if
    // the entry were gone.
    EXPECT_TRUE(wolf->GetItemSets().at("Records/Sets/Wolfskin.dbr").empty());
}

TEST_F(CharacterCombatTest, RepeatedBitesKillByTheRules)
{
    CreatureEventLog log;
    Character* wolf = Spawn(5);
    Character* hunter = Spawn(8);
    ASSERT_TRUE(wolf && hunter);
    MakeGameEngine();
    // The wolf starts with 50 life, so 30 leaves 20 and the later bite of 20 brings it to exactly
    // 0.
    EXPECT_TRUE(Bite(*hunter, *wolf, 30));
    Frame(10);
    EXPECT_EQ(wolf->GetLifeState(), Character_LifeStateAlive);
    EXPECT_FLOAT_EQ(wolf->GetCurrentLife(), 20);
    // The last bite leaves nothing: the registry books it, the controller kills.
    EXPECT_TRUE(Bite(*hunter, *wolf, 20));
    EXPECT_FLOAT_EQ(wolf->GetCurrentLife(), 0);
    // The registry adds up both bites, 30 + 20, and has to be read here because the death removes
    // the entry.
    EXPECT_FLOAT_EQ(rules->GetDamageByAttacker(hunter->GetObjectId(), wolf->GetObjectId()), 50);
    // Emptied so that the first entry seen after the next frame belongs to the death.
    log.entries.clear();
    std::vector<std::string> calls;
    // The list is a local variable, so the hook and the pointer are set just around the killing
    // frame and cleared straight after it.
    gCalls = &calls;
    SetEngineCallTrace(&Note);
    Frame(10);
    SetEngineCallTrace(nullptr);
    gCalls = nullptr;
    // After one frame the wolf is merely no longer alive; the dead state is checked after one
    // frame more.
    EXPECT_NE(wolf->GetLifeState(), Character_LifeStateAlive);
    ASSERT_GE(log.entries.size(), 1u);
    EXPECT_EQ(log.entries[0], (CreatureEventLog::Entry{11, wolf->GetObjectId(), wolf->GetObjectName(),
                                                       hunter->GetObjectId()}));
    EXPECT_NE(std::find(calls.begin(), calls.end(), "PlayerManagerServer::HandleBonus"), calls.end());
    EXPECT_FLOAT_EQ(rules->GetTotalDamageDone(wolf->GetObjectId()), 0) << "the entry goes with the death";
    Frame(10);
    EXPECT_EQ(wolf->GetLifeState(), Character_LifeStateDead);
    EXPECT_FALSE(Bite(*hunter, *wolf, 10)) << "the dead take no attacks";
}

} // namespace
} // namespace GAME
