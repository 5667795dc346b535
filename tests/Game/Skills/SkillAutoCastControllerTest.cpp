/*
 * Checks skills that a character casts on its own. A controller is built from a record that names
 * a trigger, a kind of target and a chance. Events such as an update, a hit or a buff go in, and
 * when the trigger fires, the roll allows it and a target is found, an activation command reaches
 * the hero. The hero logs its commands, and as the controllers of a test share that log, the
 * counts keep growing. After a cast, a controller needs an Update before a further hit or buff can
 * cast again.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Math/RandomUniform.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/World.h"
#include "Game/Characters/CharConfigCommand.h"
#include "Game/Rules/Team.h"
#include "Game/Items/Weapon.h"
#include "Game/Skills/AutoCast/SkillAutoCastController.h"
#include "Game/Skills/AutoCast/SkillAutoCastTarget.h"
#include "Game/Skills/Buffs/SkillActivatedBuffSelf.h"
#include "Game/Skills/Skill.h"
#include "Support/Game/CharacterWorld.h"
#include "Support/Game/CommandLogCharacter.h"
#include "Support/Game/SkillRecords.h"
#include "Support/Game/TypedWeapon.h"

namespace GAME {

// A self buff that shows itself as running while its active state is on.
class RunningSelfBuff : public SkillActivatedBuffSelf
{
    GAME_DECLARE_CLASS(RunningSelfBuff)

public:
    // Ignores the id and follows the active flag, so a test can switch the skill between running
    // and idle through ReceiveActiveUpdate.
    bool IsTrackable(uint32_t) const override { return GetActiveState().active; }
};

// Any other skill that shows itself as running.
class RunningOtherSkill : public Skill
{
    GAME_DECLARE_CLASS(RunningOtherSkill)

public:
    bool IsTrackable(uint32_t) const override { return GetActiveState().active; }
};

// Registration lets the last test make both kinds by class name, without a record.
GAME_REGISTER_CLASS(RunningSelfBuff, SkillActivatedBuffSelf)
GAME_REGISTER_CLASS(RunningOtherSkill, Skill)

namespace {

const Team kPlayers(2, 0);
const Team kMonsters(3, 0);

class SkillAutoCastTest : public CharacterWorldTest
{
protected:
    // Records come first, then the engine, then the hero and his skill, since these are made from
    // the records. A fatal failure in here keeps the test body from running, so the tests use hero
    // without checking it.
    void SetUp() override
    {
        CharacterWorldTest::SetUp();
        World::SetCurrent(&world);
        // A life of 100 makes points and percent the same number, which SetLifePercent relies on.
        records.Record("Records/Creatures/Hero.dbr",
                       {{"Class", CommandLogCharacter::RecordClass()}, {"characterLife", 100.0f},
                        {"characterMana", 100.0f}});
        records.Record("Records/Creatures/Wolf.dbr", {{"Class", std::string("Character")}, {"characterLife", 50.0f}});
        records.Record("Records/Items/Sword.dbr", {{"Class", TypedWeapon::RecordClass()}, {"testWeaponType", 3}});
        skills.Skill("Records/Skills/Ward.dbr", "Skill");
        // Writes one record per pair of trigger and target. Sneeze is no known trigger and serves
        // the cases that must stay inert. The 0 is the chance to run; the tests expect a cast at
        // each firing with it, so it means that no roll holds the cast back.
        for (const char* trigger : {"OnEquip", "LowHealth", "LowMana", "AttackEnemy", "CastBuff", "CastDebuf",
                                    "HitByEnemy", "HitByMelee", "HitByProjectile", "Sneeze"})
            for (const char* target : {"Self", "Enemy", "Ally"})
                skills.AutoCastController(Controller(trigger, target), trigger, target, 0, 10.0f);
        skills.AutoCastController("Records/Controllers/Auto/Even.dbr", "CastBuff", "Ally", 50);
        MakeGameEngine();
        hero = dynamic_cast<CommandLogCharacter*>(PlaceCharacter("Records/Creatures/Hero.dbr", Vec3(0, 0, 0)));
        ASSERT_NE(hero, nullptr);
        hero->SetTeam(kPlayers);
        Skill* ward = ObjectManager::Get()->CreateObjectFromFile<Skill>("Records/Skills/Ward.dbr");
        ASSERT_NE(ward, nullptr);
        // The skill has to be in the hero's manager, because the command names it by its reference
        // number there and not by its object id.
        hero->GetSkillManager().AddSkillId(ward->GetObjectId());
        wardId = ward->GetObjectId();
    }
    void TearDown() override
    {
        World::SetCurrent(nullptr);
        CharacterWorldTest::TearDown();
    }

    // SetUp writes the records under these paths and the tests ask for them by the same ones, so
    // both build them here.
    static std::string Controller(const std::string& trigger, const std::string& target)
    {
        return "Records/Controllers/Auto/" + trigger + target + ".dbr";
    }
    uint32_t Place(const char* record, const Vec3& position, const Team& team)
    {
        Character* character = PlaceCharacter(record, position);
        if (character == nullptr)
            return 0;
        character->SetTeam(team);
        return character->GetObjectId();
    }
    std::vector<const ActivateSkillConfigCmd*> Casts() const { return hero->Commands<ActivateSkillConfigCmd>(); }
    // Adds the difference, which is negative when life has to fall. The assertion leaves just this
    // helper, so after a failure the calling test goes on.
    void SetLifePercent(float percent)
    {
        hero->GetCharacterBio().AddLifeFast(percent - hero->GetCurrentLife());
        ASSERT_FLOAT_EQ(hero->GetCurrentLife(), percent);
    }

    SkillRecords skills{records};
    CommandLogCharacter* hero = nullptr;
    uint32_t wardId = 0;
};

TEST_F(SkillAutoCastTest, EachTriggerFiresOnItsOwnEvents)
{
    enum Event { Update, Attack, Melee, Projectile, Retaliation, Direct, Buff, Debuf };
    struct Case
    {
        const char* trigger;
        const char* tag;
        std::vector<Event> fires;
    };
    // The general HitByEnemy takes three kinds of hit, but retaliation fires none of the triggers.
    // LowHealth and LowMana stay quiet even on Update, since the hero's life and mana are full.
    const Case cases[] = {
        {"OnEquip", "xtagAutoSkillCondition08", {Update}},
        {"LowHealth", "xtagAutoSkillCondition01", {}},
        {"LowMana", "xtagAutoSkillCondition02", {}},
        {"AttackEnemy", "xtagAutoSkillCondition07", {Attack}},
        {"CastBuff", "xtagAutoSkillCondition06", {Buff}},
        {"CastDebuf", nullptr, {Debuf}},
        {"HitByEnemy", "xtagAutoSkillCondition03", {Melee, Projectile, Direct}},
        {"HitByMelee", "xtagAutoSkillCondition04", {Melee}},
        {"HitByProjectile", "xtagAutoSkillCondition05", {Projectile}},
    };
    for (const Case& row : cases) {
        // CastDebuf works as a trigger but has no display tag, so null is expected for it.
        if (row.tag == nullptr)
            EXPECT_EQ(SkillAutoCastController::GetDisplayActivationTag(Controller(row.trigger, "Self")), nullptr);
        else
            EXPECT_STREQ(SkillAutoCastController::GetDisplayActivationTag(Controller(row.trigger, "Self")), row.tag);
        for (Event event : {Update, Attack, Melee, Projectile, Retaliation, Direct, Buff, Debuf}) {
            // A new trigger is made for each event, so an earlier firing cannot be mistaken for
            // this one.
            auto trigger = SkillAutoCastTrigger::Create(row.trigger, hero, 0);
            ASSERT_NE(trigger, nullptr) << row.trigger;
            switch (event) {
            case Update: trigger->Update(); break;
            case Attack: trigger->AttackingEnemy(5, 0); break;
            case Melee: trigger->HitByEnemy(5, ParametersCombatStyle_Probability); break;
            case Projectile: trigger->HitByEnemy(5, ParametersCombatStyle_Projectile); break;
            case Retaliation: trigger->HitByEnemy(5, ParametersCombatStyle_Retaliation); break;
            case Direct: trigger->HitByEnemy(5, ParametersCombatStyle_Direct); break;
            case Buff: trigger->CastingBuff(5); break;
            case Debuf: trigger->CastingDebuf(5); break;
            }
            const bool expected = std::find(row.fires.begin(), row.fires.end(), event) != row.fires.end();
            EXPECT_EQ(trigger->HasFired(), expected) << row.trigger << " event " << event;
        }
    }
    EXPECT_EQ(SkillAutoCastController::GetDisplayActivationTag(Controller("Sneeze", "Self")), nullptr);
    EXPECT_EQ(SkillAutoCastController::GetDisplayActivationTag(""), nullptr);
    // Names must match in case too, and an unknown one gives null rather than a trigger that does
    // nothing.
    EXPECT_EQ(SkillAutoCastTrigger::Create("onequip", hero, 0), nullptr);
}

TEST_F(SkillAutoCastTest, InertWithoutATriggerATargetOrASkill)
{
    // The first row names an unknown trigger. The last has one that would fire on Update, but
    // skill id 0 leaves it nothing to cast.
    const std::pair<std::string, uint32_t> cases[] = {
        {Controller("Sneeze", "Self"), wardId},
        {"", wardId},
        {Controller("OnEquip", "Self"), 0},
    };
    for (const auto& [record, skill] : cases) {
        SkillAutoCastController controller(hero, record, 0, skill);
        controller.Update();
        controller.HitByEnemy(1, ParametersCombatStyle_Probability);
        controller.CastingBuff(1);
        EXPECT_TRUE(Casts().empty()) << record;
    }
    SkillAutoCastController noSkill(hero, Controller("OnEquip", "Self"), 0, 0);
    EXPECT_EQ(noSkill.GetSkillId(), 0u);
}

TEST_F(SkillAutoCastTest, LowHealthFiresOncePerFall)
{
    SkillAutoCastController controller(hero, Controller("LowHealth", "Self"), 0, wardId);
    struct Step
    {
        float life;
        bool died;
        std::size_t casts;
    };
    // Life counts as low below 25: 24 casts, while 25 does not and even counts as recovered, so 20
    // casts again. After death the fall to 5 gives nothing; the rise to 60 frees the trigger, and
    // 15 brings the third cast.
    const Step steps[] = {
        {100, false, 0}, // full life: nothing on creation
        {24, false, 1},  {10, false, 1}, // once per fall
        {25, false, 1},  {20, false, 2}, // again after a recovery
        {20, true, 2},   {5, false, 2},  // death sets the latch
        {60, false, 2},  {15, false, 3},
    };
    for (const Step& step : steps) {
        SetLifePercent(step.life);
        if (step.died)
            controller.HasDied();
        controller.Update();
        EXPECT_EQ(Casts().size(), step.casts) << step.life;
    }
    const auto casts = Casts();
    ASSERT_FALSE(casts.empty());
    EXPECT_EQ(casts[0]->GetParentId(), hero->GetObjectId());
    EXPECT_EQ(casts[0]->skillNumber, hero->GetSkillReferenceNumber(wardId));
    // With the target kind Self the hero is both caster and target, and the point is his own
    // origin.
    EXPECT_EQ(casts[0]->targetId, hero->GetObjectId());
    EXPECT_EQ(casts[0]->callbackPoint, "End");
    EXPECT_EQ(casts[0]->targetPoint, hero->GetCoords().GetOrigin());
}

TEST_F(SkillAutoCastTest, OnEquipCastsOnceAndAgainAfterDeath)
{
    SkillAutoCastController controller(hero, Controller("OnEquip", "Self"), 0, wardId);
    // Death works the other way round than for LowHealth: it arms the trigger again, so the third
    // step casts a second time and the fourth does not.
    const std::pair<bool, std::size_t> steps[] = {{false, 1}, {false, 1}, {true, 2}, {false, 2}};
    for (const auto& [died, casts] : steps) {
        if (died)
            controller.HasDied();
        controller.Update();
        EXPECT_EQ(Casts().size(), casts);
    }
}

TEST_F(SkillAutoCastTest, TargetsTheEventsCharacterOrSearchesTheRadius)
{
    const uint32_t wolf = Place("Records/Creatures/Wolf.dbr", Vec3(4, 0, 0), kMonsters);
    const uint32_t friendId = Place("Records/Creatures/Wolf.dbr", Vec3(-3, 0, 0), kPlayers);
    ASSERT_TRUE(wolf && friendId);
    Frame(10);
    // Read after the frames instead of assuming the (4, 0, 0) of the placing, since the cast must
    // aim at where the wolf stands now.
    const Vec3 wolfPlace = ObjectManager::Get()->GetObject<Character>(wolf)->GetCoords().GetOrigin().GetRegionPosition();

    // Hit by the wolf: cast on the attacker; a second hit in the same update waits.
    SkillAutoCastController hit(hero, Controller("HitByEnemy", "Enemy"), 0, wardId);
    hit.HitByEnemy(wolf, ParametersCombatStyle_Probability);
    hit.HitByEnemy(wolf, ParametersCombatStyle_Probability);
    ASSERT_EQ(Casts().size(), 1u);
    EXPECT_EQ(Casts()[0]->targetId, wolf);
    EXPECT_EQ(Casts()[0]->targetPoint.GetRegionPosition(), wolfPlace);
    // Without this update the third hit would wait like the second.
    hit.Update();
    hit.HitByEnemy(wolf, ParametersCombatStyle_Probability);
    EXPECT_EQ(Casts().size(), 2u);

    // Fired without an event's character: the nearest search of the side.
    SkillAutoCastController equipFoe(hero, Controller("OnEquip", "Enemy"), 0, wardId);
    equipFoe.Update();
    ASSERT_EQ(Casts().size(), 3u);
    EXPECT_EQ(Casts()[2]->targetId, wolf);
    SkillAutoCastController equipFriend(hero, Controller("OnEquip", "Ally"), 0, wardId);
    equipFriend.Update();
    ASSERT_EQ(Casts().size(), 4u);
    EXPECT_EQ(Casts()[3]->targetId, friendId);

    // A character that is gone is no target.
    SkillAutoCastController buff(hero, Controller("CastBuff", "Ally"), 0, wardId);
    // The id names no character. The cast must then be dropped, without falling back to the
    // search, which would find the friend.
    buff.CastingBuff(987654);
    EXPECT_EQ(Casts().size(), 4u);
}

TEST_F(SkillAutoCastTest, ChanceToRunDrawsFromTheGamesGenerator)
{
    const uint32_t friendId = Place("Records/Creatures/Wolf.dbr", Vec3(-3, 0, 0), kPlayers);
    Frame(10);
    SkillAutoCastController controller(hero, "Records/Controllers/Auto/Even.dbr", 0, wardId);
    EXPECT_EQ(controller.GetChanceToRun(), 50);
    // Seeded after the frames and the controller's creation, so draws made earlier do not count
    // and both generators start level.
    rules->GetRandomGen().Seed(1234);
    RandomUniform mirror;
    mirror.Seed(1234);
    std::size_t expected = 0;
    bool dropped = false;
    for (int i = 0; i < 30; ++i) {
        // Update comes first in each round so that the trigger can fire anew; CastingBuff then
        // fires it and costs one draw.
        controller.Update();
        controller.CastingBuff(friendId);
        // The cast is dropped when the number drawn is above 50: 50 still casts, 51 does not.
        const bool casts = !(50 < mirror.IGenerate(0, 100));
        expected += casts ? 1 : 0;
        dropped = dropped || !casts;
        EXPECT_EQ(Casts().size(), expected) << i;
    }
    // Both outcomes must occur within the 30 rounds. The equal states then show that a dropped
    // cast costs one draw just like one that goes through.
    EXPECT_TRUE(dropped);
    EXPECT_GT(expected, 0u);
    EXPECT_EQ(rules->GetRandomGen().GetState(), mirror.GetState());
}

TEST_F(SkillAutoCastTest, AttackTriggerKeepsOnlyAWeaponsId)
{
    Weapon* sword = ObjectManager::Get()->CreateObjectFromFile<Weapon>("Records/Items/Sword.dbr");
    ASSERT_NE(sword, nullptr);
    const uint32_t swordId = sword->GetObjectId();

    // An item that is no weapon: every attack fires.
    SkillAutoCastController ring(hero, Controller("AttackEnemy", "Self"), wardId, wardId);
    ASSERT_NE(ring.GetTrigger(), nullptr);
    EXPECT_EQ(ring.GetTrigger()->GetStoredId(), 0u);

    // A weapon's skill: an attack fires when it names a weapon; the id
    // taken over stays as the rule leaves it, so an attack without one
    // lets every later attack fire.
    SkillAutoCastController held(hero, Controller("AttackEnemy", "Self"), swordId, wardId);
    ASSERT_NE(held.GetTrigger(), nullptr);
    EXPECT_EQ(held.GetTrigger()->GetStoredId(), swordId);
    // Starting from the stored sword, the first attack names a weapon and fires. The second names
    // none and does not fire, but it changes what the trigger holds, so the last two fire with or
    // without a weapon.
    const std::pair<uint32_t, bool> attacks[] = {{swordId, true}, {0, false}, {0, true}, {swordId, true}};
    auto trigger = SkillAutoCastTrigger::Create("AttackEnemy", hero, swordId);
    for (const auto& [weapon, fires] : attacks) {
        // Clears the fired flag but must leave the stored id alone, because the next row depends
        // on what the one before it left there.
        trigger->ResetFired();
        trigger->AttackingEnemy(9, weapon);
        EXPECT_EQ(trigger->HasFired(), fires) << weapon;
    }
}

// A self buff that is running is not cast again; a running skill of any
// other kind does not hold the cast back.
TEST_F(SkillAutoCastTest, CanExecuteIsFalseForARunningSelfBuff)
{
    const struct
    {
        const char* className;
        bool running;
        bool canExecute;
    } cases[] = {{"RunningSelfBuff", false, true}, {"RunningSelfBuff", true, false},
                 {"RunningOtherSkill", true, true}, {"RunningOtherSkill", false, true}};
    for (const auto& c : cases) {
        auto* skill = DynamicCast<Skill>(ObjectManager::Get()->CreateObjectFromClassName(c.className));
        ASSERT_NE(skill, nullptr) << c.className;
        // A new skill joins the manager for each row, so the state of an earlier row does not
        // carry over.
        hero->GetSkillManager().AddSkillId(skill->GetObjectId());
        // Sets the active flag that both test classes report through IsTrackable.
        skill->ReceiveActiveUpdate(*hero, SkillActiveState(1, c.running, false), true);
        // The skill must be usable in other respects, so that a refusal below can be put down to
        // its running state.
        ASSERT_EQ(skill->GetReason(), Skill_UseQueryUsable);
        const auto target = SkillAutoCastTarget::Create("Self", hero, skill->GetObjectId());
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(target->CanExecute(), c.canExecute) << c.className << (c.running ? " running" : " idle");
    }
}

} // namespace
} // namespace GAME
