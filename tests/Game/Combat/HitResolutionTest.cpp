/*
 * Settles attacks between characters built from records and checks the outcome: life, mana,
 * statistics, shield recovery, floating texts and combat state. A test places characters with
 * Place or PlaceOf and describes a blow as an Attack, which Hit turns into combat parameters and
 * sends through the attacker's AttackTarget. The formulas come from one combat record that SetUp
 * writes and that placed characters name in their own records, so it must exist before they are
 * made. Placed characters start with 1000 life and keep their losses between hits, so expected
 * values add up over the blows of a test.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/EventManager.h"
#include "Engine/Core/TimeSystem.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Framework/Options.h"
#include "Engine/Math/RandomUniform.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Attributes/Combat/CombatAttributeDamage.h"
#include "Game/Attributes/Combat/CombatAttributeDefense.h"
#include "Game/Combat/CombatManager.h"
#include "Game/Combat/ParametersCombat.h"
#include "Game/Items/Player.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/GameEvents.h"
#include "Support/EntityTestPeer.h"
#include "Support/Game/CharacterWorld.h"
#include "Support/Game/CombatCharacter.h"

namespace GAME {
namespace {

using Field = GameRecordWriter::Field;

// What one attack brings: its style, packets and numbers.
struct Attack
{
    // The tests fill this struct by position: {ParametersCombatStyle_Probability, 100, 30, 50, 0,
    // 0, 200} means physical 100, pierce ratio 30, fire 50 and offensive ability 200. A field
    // inserted in between would shift these numbers without a compile error, so new ones belong at
    // the end.
    ParametersCombatStyle style = ParametersCombatStyle_Direct;
    float physical = 0;      // base physical, pierce ratio below
    float pierceRatio = 0;
    float fire = 0;
    float stunSeconds = 0;
    float lifeLeech = 0;     // percent
    float offensiveAbility = 0;
    float fumbleChance = 0;
    float manaCost = 0;
    // Equal seeds replay equal rolls. The default gives tests that do not set it the same rolls in
    // every run.
    uint32_t resolutionSeed = 1234;
    float fireDefense = 0;   // a fire resistance the attack carries itself
};

// Two characters from records: an attacker and a defender who share the
// combat record, whose to-hit value is the attacker's offensive ability. Any
// to-hit up to threshold 1 (150) is an ordinary hit worth 1, any above it an
// uber hit worth modifier 1, which is 2; from 99 on nothing misses.
class HitResolutionTest : public CharacterWorldTest
{
protected:
    void SetUp() override
    {
        CharacterWorldTest::SetUp();
        // Life and mana given slowly can fill the whole limit.
        records.Record("Records/Game/HealthManaRegen.dbr",
                       {{"healthOverStorageLimit", 1.0f}, {"manaOverStorageLimit", 1.0f}});
        // Simple formulas, so that results can be worked out by hand. The tests use offensive
        // abilities from 0 to 200, so thresholds 2 to 6 at 1000 stay out of reach. Of the two
        // shield equations, one takes the shield's defense off the damage and the other lets
        // nothing through.
        records.Record("Records/Test/Combat.dbr",
                       {{"combatRegionTorsoChance", 100},
                        {"probabilityToHitEquation", std::string("offensiveAbilityDV*1")},
                        {"normalPTHEquation", std::string("(probabilityToHitDV*0)+1")},
                        {"meleeBlockEquation", std::string("blockChanceDV+blockChanceModifierDV")},
                        {"shieldDamageReductionEquationDGB", std::string("damageDV-shieldDefenseDV")},
                        {"shieldDamageReductionEquationDLEB", std::string("damageDV*0")},
                        {"pthThreshold1", 150.0f},
                        {"pthDamageModifier1", 2.0f},
                        {"pthThreshold2", 1000.0f},
                        {"pthThreshold3", 1000.0f},
                        {"pthThreshold4", 1000.0f},
                        {"pthThreshold5", 1000.0f},
                        {"pthThreshold6", 1000.0f}});
    }

    // The fields given go to the character's attribute pak (its buffs).
    CombatCharacter* Place(const std::string& name, std::vector<Field> fields)
    {
        // The cast relies on the class name passed here. PlaceOf returns a plain Character because
        // it also makes players.
        return static_cast<CombatCharacter*>(PlaceOf(CombatCharacter::RecordClass(), name, std::move(fields)));
    }

    // Writes two records, a pak with the given fields and a character that points to it, then
    // places the character. The name becomes the record path, so it must be new within a test. The
    // result can be null, which the tests check before use.
    Character* PlaceOf(const std::string& className, const std::string& name, std::vector<Field> fields)
    {
        const std::string path = "Records/Test/" + name + ".dbr";
        const std::string pak = "Records/Test/" + name + "Pak.dbr";
        records.Record(pak, fields);
        // The given fields are in the pak by now; the list is started afresh so that they do not
        // go into the character's own record as well.
        fields = {{"attributePakRecord", pak}};
        fields.insert(fields.begin(), {{"Class", className},
                                       {"characterLife", 1000.0f},
                                       {"characterMana", 100.0f},
                                       {"combatManagerRecord", std::string("Records/Test/Combat.dbr")}});
        records.Record(path, fields);
        // Raising next puts characters 1 apart on the x axis and gives the next name built from it
        // a new number.
        Character* character = PlaceCharacter(path, Vec3(static_cast<float>(next++), 0, 1));
        // Brings life and mana to the record's values, 1000 and 100, without letting time pass, so
        // that tests can count from them.
        if (character != nullptr)
            character->GetCharacterBio().Update(*character, 0);
        return character;
    }

    // The attack as the attacker's skill would hand it over.
    bool Hit(Character& attacker, Character& defender, const Attack& a)
    {
        // The fixed seed gives the parameters the same draws in each call. The value at index 2 is
        // then replaced by the attack's own seed, which leaves that seed as the one random input a
        // test can change.
        RandomUniform draws;
        draws.Seed(99);
        ParametersCombat params(draws);
        params.randoms.SetValue(2, a.resolutionSeed);
        params.style = a.style;
        params.attackerId = attacker.GetObjectId();
        CombatAttributeAccumulator& acc = params.accumulator;
        // A packet is added for an amount above 0 and left out otherwise. A fire attack thus has
        // no physical packet at all, which the test of the critical texts depends on.
        if (a.physical > 0)
            acc.AddDamage(new CombatAttributeDamage_BasePhysical(CombatAttributeType_Physical, a.physical,
                                                                 a.pierceRatio, false));
        if (a.fire > 0)
            acc.AddDamage(new CombatAttributeAbsDamage(CombatAttributeType_Fire, a.fire));
        if (a.stunSeconds > 0)
            acc.AddDamage(new CombatAttributeReflexDamage(CombatAttributeType_Stun, a.stunSeconds));
        if (a.lifeLeech > 0)
            acc.AddDamage(new CombatAttributeAbsDamage_LifeLeech(CombatAttributeType_LifeLeach, a.lifeLeech));
        acc.ProcessDamage(attacker, 0, 0, 0, 0);
        if (a.fireDefense > 0)
            acc.AddDefense(new CombatAttributeAbsDefense(CombatAttributeType_Fire, a.fireDefense));
        params.offensiveAbility = a.offensiveAbility;
        params.fumbleChance = a.fumbleChance;
        params.manaCost = a.manaCost;
        // True means the attack landed. False comes back for a miss, but also for a dead defender
        // and for one outside the world.
        return attacker.AttackTarget(defender, params, false, 0);
    }

    // Serves names as well as positions. PlaceOf raises it even if the placement fails.
    int next = 1;
};

TEST_F(HitResolutionTest, ScenariosSettleLifeManaAndStatistics)
{
    struct Row
    {
        const char* name;
        std::vector<Field> defender;
        std::vector<Field> attacker;
        Attack attack;
        bool landed;
        // Values after the attack, not differences: both lives start at 1000 and the defender's
        // mana at 0.
        float defenderLife, attackerLife, defenderManaPotential;
        // One miss is counted on both sides, for the attacker who missed and for the defender who
        // was missed.
        int attackerMisses, defenderMissed;
    };
    // Critical: 100 of physical and pierce doubled plus 50 fire is 250. Reflection: 50 % of the
    // 100 fire as sent, not as resisted, goes back, and the attacker's 20 % leaves 40 of the 50.
    // With a resistance of 10 in the attack itself, the defender stops 50 + 10 and loses 40, while
    // the attacker stops 20 + 10 and loses 35. Energy: 50 % of a mana cost of 40 is 20.
    const Row rows[] = {
        {"a to-hit of 0 misses",
         {}, {}, {ParametersCombatStyle_Probability, 100}, false, 1000, 1000, 0, 1, 1},
        {"dodge and fumble together miss once",
         {{"characterDodgePercent", 100.0f}}, {},
         {ParametersCombatStyle_Probability, 100, 0, 0, 0, 0, 200, 100}, false, 1000, 1000, 0, 1, 1},
        {"a critical doubles physical and pierce, not fire",
         {}, {}, {ParametersCombatStyle_Probability, 100, 30, 50, 0, 0, 200}, true, 750, 1000, 0, 0, 0},
        {"an ordinary hit keeps the damage",
         {}, {}, {ParametersCombatStyle_Probability, 100, 30, 50, 0, 0, 100}, true, 850, 1000, 0, 0, 0},
        {"half the fire comes back before the attacker's resistance",
         {{"defensiveReflect", 50.0f}}, {{"defensiveFire", 20.0f}},
         {ParametersCombatStyle_Direct, 0, 0, 100, 3}, true, 900, 960, 0, 0, 0},
        {"the reflection meets the attacker's resistance, never the defender's",
         {{"defensiveReflect", 50.0f}, {"defensiveFire", 50.0f}}, {{"defensiveFire", 20.0f}},
         {ParametersCombatStyle_Direct, 0, 0, 100}, true, 950, 960, 0, 0, 0},
        {"the reflection carries the attack's own resistance as it came, not merged with the defender's",
         {{"defensiveReflect", 50.0f}, {"defensiveFire", 50.0f}}, {{"defensiveFire", 20.0f}},
         {.style = ParametersCombatStyle_Direct, .fire = 100, .fireDefense = 10}, true, 960, 965, 0, 0, 0},
        {"a retaliation never reflects",
         {{"defensiveReflect", 50.0f}}, {}, {ParametersCombatStyle_Retaliation, 0, 0, 100}, true, 900, 1000, 0, 0, 0},
        {"a miss still strikes back and gives energy",
         {{"characterEnergyAbsorptionPercent", 50.0f}, {"retaliationFireMin", 30.0f}}, {},
         {ParametersCombatStyle_Probability, 100, 0, 0, 0, 0, 0, 0, 40}, false, 1000, 970, 20, 1, 1},
        {"a retaliation attack never strikes back",
         {{"retaliationFireMin", 30.0f}}, {}, {ParametersCombatStyle_Retaliation, 0, 0, 10}, true, 990, 1000, 0, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // next grows with each placement, so the two names get different numbers and no row reuses
        // the records of another.
        CombatCharacter* defender = Place(std::string("Defender") + std::to_string(next), row.defender);
        CombatCharacter* attacker = Place(std::string("Attacker") + std::to_string(next), row.attacker);
        ASSERT_TRUE(defender && attacker);
        // Uses up the record's 100 mana, so that there is room for absorbed energy and the mana
        // potential shows nothing else.
        defender->GetCharacterBio().AddManaFast(-100);
        EXPECT_EQ(Hit(*attacker, *defender, row.attack), row.landed);
        EXPECT_FLOAT_EQ(defender->GetCurrentLife(), row.defenderLife);
        EXPECT_FLOAT_EQ(attacker->GetCurrentLife(), row.attackerLife);
        EXPECT_FLOAT_EQ(defender->GetCharacterBio().GetManaPotential(), row.defenderManaPotential);
        EXPECT_EQ(attacker->GetPlayStats().GetMisses(), row.attackerMisses);
        EXPECT_EQ(defender->GetPlayStats().GetMissedBy(), row.defenderMissed);
        // The attack counts as received whether it landed or not; a miss also puts the defender
        // into combat and names the attacker.
        EXPECT_EQ(defender->GetPlayStats().GetHitsReceived(), 1);
        EXPECT_EQ(defender->GetCombatManager().GetCombatState(), 1);
        EXPECT_EQ(defender->GetCombatManager().GetAttackerId(), attacker->GetObjectId());
    }
}

TEST_F(HitResolutionTest, AShieldBlocksAgainOnlyOnceItHasRecovered)
{
    records.Record("Records/Test/Shield.dbr", {{"Class", std::string("WeaponArmor_Shield")},
                                              {"defensiveBlockChance", 100.0f},
                                              {"defensiveBlock", 40.0f},
                                              {"blockRecoveryTime", 1.0f}});
    // Takes 25 % off the shield's recovery of 1 s, which leaves 750 ms.
    CombatCharacter* defender = Place("Defender", {{"characterDefensiveBlockRecoveryReduction", 25.0f}});
    CombatCharacter* attacker = Place("Attacker", {});
    ASSERT_TRUE(defender && attacker);
    Object* shield = ObjectManager::Get()->CreateObjectFromFile("Records/Test/Shield.dbr");
    ASSERT_NE(shield, nullptr);
    // The block chance and the defense of 40 come from this item, so it has to be in hand before
    // the first blow.
    defender->AttachItemAction(shield->GetObjectId(), EquipLocations_LeftHand);
    CombatManager& manager = defender->GetCombatManager();

    // Fire 100 against a shield defense of 40: 60 when blocked.
    const Attack swing{ParametersCombatStyle_Probability, 0, 0, 100, 0, 0, 100};
    // Milliseconds to wait, then the life after the blow. The first is blocked, 1000 - 60, and
    // starts the recovery. The next two land in full, after 0 and 749 ms. One more ms completes
    // the 750, and the shield blocks again, 740 - 60. Blows that pass during the recovery do not
    // restart it.
    const std::pair<int, float> steps[] = {{0, 940}, {0, 840}, {749, 740}, {1, 680}};
    for (const auto& [wait, life] : steps) {
        manager.Update(wait, defender->GetCharacterBio());
        EXPECT_TRUE(Hit(*attacker, *defender, swing));
        EXPECT_FLOAT_EQ(defender->GetCurrentLife(), life) << wait;
    }
    // The fourth blow was blocked and started the recovery anew.
    EXPECT_EQ(manager.GetShieldRecoveryRemaining(), 750);
    // A direct attack is never blocked.
    manager.Update(750, defender->GetCharacterBio());
    // The recovery has just run out, so the full loss of 100 comes from the style and not from a
    // shield that is still recovering.
    EXPECT_TRUE(Hit(*attacker, *defender, {ParametersCombatStyle_Direct, 0, 0, 100}));
    EXPECT_FLOAT_EQ(defender->GetCurrentLife(), 580);
}

// Only a player counts what it deals, by type, and only as the attacker.
TEST_F(HitResolutionTest, APlayersLandedHitCountsIntoItsOwnStatistics)
{
    // 30 physical and 50 fire, so the defender loses 80 and ends at 920.
    const Attack blow{ParametersCombatStyle_Direct, 30, 0, 50};
    for (const bool playerAttacks : {true, false}) {
        SCOPED_TRACE(playerAttacks ? "the player hits" : "the player is hit");
        // Made anew in both rounds, so that the statistics start empty.
        Character* hero = PlaceOf("Player", std::string("Hero") + std::to_string(next), {});
        CombatCharacter* wolf = Place(std::string("Wolf") + std::to_string(next), {});
        ASSERT_TRUE(hero && wolf);
        Character& attacker = playerAttacks ? *hero : static_cast<Character&>(*wolf);
        Character& defender = playerAttacks ? static_cast<Character&>(*wolf) : *hero;
        EXPECT_TRUE(Hit(attacker, defender, blow));
        EXPECT_FLOAT_EQ(defender.GetCurrentLife(), 920);
        // Read from the hero in both rounds: as the defender it must show 0. The wolf shows 0 even
        // in the round in which it dealt the 80 itself.
        const PlayStats& stats = hero->GetPlayStats();
        EXPECT_FLOAT_EQ(stats.GetDamageInflicted({1, CombatAttributeType_Fire}), playerAttacks ? 50 : 0);
        EXPECT_FLOAT_EQ(stats.GetDamageInflicted(), playerAttacks ? 80 : 0);
        EXPECT_FLOAT_EQ(wolf->GetPlayStats().GetDamageInflicted(), 0);
    }
}

// Notes the floating texts.
class FloatingTextLog : public EventHandlerInterface
{
public:
    // Registration lasts as long as the object. Without the call in the destructor the event
    // manager would keep a pointer to a log that is gone.
    FloatingTextLog() { EventManager::Get()->Register(kFloatingTextEventId, this); }
    ~FloatingTextLog() override { EventManager::Get()->UnRegister(kFloatingTextEventId, this); }
    void HandleEvent(const GameEvent* event) override
    {
        // The cast relies on the log being registered for this one event id; registering it for
        // another would need a check of the type first.
        const auto* text = static_cast<const GameEvent_FloatingText*>(event);
        texts.push_back({text->objectId, text->textStyle});
    }
    const char* GetHandlerTypeName() const override { return "FloatingTextLog"; }
    std::vector<std::pair<uint32_t, std::string>> texts;
};

TEST_F(HitResolutionTest, CriticalTextsShowOnlyWhereTheMainPlayerFights)
{
    // Two different style names, so that a logged text tells which of the two was chosen.
    records.Record("Records/ZIrad/Game/GameEngine.dbr", {{"CriticalHitOnPlayerStyle", std::string("Styles/OnPlayer")},
                                                          {"CriticalHitOnMonsterStyle", std::string("Styles/OnMonster")}});
    Character* hero = PlaceOf("Player", "Hero", {});
    CombatCharacter* wolf = Place("Wolf", {});
    CombatCharacter* bear = Place("Bear", {});
    ASSERT_TRUE(hero && wolf && bear);
    Engine engine;
    // A global pointer to a local object: it must be cleared before this function returns.
    gEngine = &engine;
    GameEngine& game = MakeGameEngine();
    game.SetPlayer(static_cast<Player*>(hero));
    FloatingTextLog log;

    // Both attacks have a to-hit of 200, above the threshold of 150. They differ in the kind of
    // damage, 10 physical against 10 fire.
    const Attack critical{ParametersCombatStyle_Probability, 10, 0, 0, 0, 0, 200};
    const Attack fireOnly{ParametersCombatStyle_Probability, 0, 0, 10, 0, 0, 200};
    struct Case
    {
        const char* name;
        bool display;
        Character* attacker;
        Character* defender;
        Attack attack;
        std::vector<std::pair<uint32_t, std::string>> texts;
    };
    // The text belongs to the defender, whose id is expected in the first two cases. The others
    // each take away one condition: the player in the fight, the display option or the physical
    // damage.
    const Case cases[] = {
        {"the player is hit", true, wolf, hero, critical, {{hero->GetObjectId(), "Styles/OnPlayer"}}},
        {"the player hits", true, hero, wolf, critical, {{wolf->GetObjectId(), "Styles/OnMonster"}}},
        {"the player looks on", true, bear, wolf, critical, {}},
        {"damage display off", false, wolf, hero, critical, {}},
        {"no physical damage", true, wolf, hero, fireOnly, {}},
    };
    for (const Case& c : cases) {
        // Set in each case, because the option keeps the value the case before gave it.
        engine.GetOptions()->SetBool(Options::displayDamage, c.display);
        log.texts.clear();
        EXPECT_TRUE(Hit(*c.attacker, *c.defender, c.attack)) << c.name;
        EXPECT_EQ(log.texts, c.texts) << c.name;
    }
    // The hero attacks in one case, hence 1. The wolf is the defender in two critical cases,
    // against the hero and against the bear, and its count is expected to be 1 as well.
    EXPECT_EQ(hero->GetPlayStats().GetCriticalHitsInflicted(), 1);
    EXPECT_EQ(wolf->GetPlayStats().GetCriticalHitsReceived(), 1);
    // The objects go while gEngine still points to a live engine, and the pointer is cleared after
    // them. The checks above use EXPECT, since an ASSERT that fails would return early and skip
    // both steps.
    DestroyAllObjects();
    gEngine = nullptr;
}

TEST_F(HitResolutionTest, LifeLeechReturnsAShareOfTheLifeLost)
{
    CombatCharacter* defender = Place("Defender", {});
    CombatCharacter* attacker = Place("Attacker", {});
    ASSERT_TRUE(defender && attacker);
    // Makes room below the limit of 1000: from 900, a bonus of 20 leads to 920. The potential is
    // checked rather than the current life, because the bonus is given slowly.
    attacker->GetCharacterBio().SubtractLife(100);
    Attack attack{ParametersCombatStyle_Direct, 0, 0, 200};
    attack.lifeLeech = 10;
    // The leech deals no damage of its own, so the defender loses just the 200 of fire.
    EXPECT_TRUE(Hit(*attacker, *defender, attack));
    EXPECT_FLOAT_EQ(defender->GetCurrentLife(), 800);
    // 10 % of the 200 lost, as a bonus of life.
    EXPECT_FLOAT_EQ(attacker->GetCharacterBio().GetLifePotential(), 920);

    // Nothing lost, nothing returned.
    CombatCharacter* god = Place("God", {});
    ASSERT_NE(god, nullptr);
    god->SetGod(true);
    // The attack still counts as landed. The share is taken from life really lost, here none, so
    // the attacker stays where the first hit left it.
    EXPECT_TRUE(Hit(*attacker, *god, attack));
    EXPECT_FLOAT_EQ(attacker->GetCharacterBio().GetLifePotential(), 920);
}

TEST_F(HitResolutionTest, AHitPushesTheRagdollByItsShareOfTheLifeLimit)
{
    CombatCharacter* defender = Place("Defender", {});
    CombatCharacter* attacker = Place("Attacker", {});
    ASSERT_TRUE(defender && attacker);
    // 3 × 200 / 1000 = 0.6. Fire alone is enough for a push, and a higher life limit would make
    // the same blow push less.
    EXPECT_TRUE(Hit(*attacker, *defender, {ParametersCombatStyle_Direct, 0, 0, 200}));
    EXPECT_FLOAT_EQ(defender->GetCurrentLife(), 800);
    // Three times the damage over the life limit of 1000.
    EXPECT_FLOAT_EQ(defender->GetRagdollData().force, 0.6f);
}

TEST_F(HitResolutionTest, ADeadDefenderOnlyNotesTheTime)
{
    CombatCharacter* defender = Place("Defender", {});
    CombatCharacter* attacker = Place("Attacker", {});
    ASSERT_TRUE(defender && attacker);
    // The life itself stays at 1000, so it is the state and not the amount of life that stops the
    // attack.
    defender->SetLifeState(Character_LifeStateDead);
    EXPECT_FALSE(Hit(*attacker, *defender, {ParametersCombatStyle_Direct, 0, 0, 100}));
    const CombatManager& manager = defender->GetCombatManager();
    EXPECT_EQ(manager.GetLastAttackTime(), static_cast<uint32_t>(GetGameTime()));
    // State and attacker id keep their starting 0; a missed attack on a living defender would have
    // set both and counted a miss.
    EXPECT_EQ(manager.GetCombatState(), 0);
    EXPECT_EQ(manager.GetAttackerId(), 0u);
    EXPECT_FLOAT_EQ(defender->GetCurrentLife(), 1000);
    EXPECT_EQ(defender->GetPlayStats().GetMissedBy(), 0);
}

TEST_F(HitResolutionTest, TheSameRandomsReplayTheSameResult)
{
    // A dodge of 50 %, a fumble of 30 % and a to-hit of 50: every roll counts.
    std::vector<float> lives;
    // Each seed comes twice in a row, with a fresh pair of characters each time so that both runs
    // start from 1000 life.
    for (uint32_t seed : {7u, 7u, 8u, 8u, 31u, 31u}) {
        CombatCharacter* defender = Place("Defender" + std::to_string(next), {{"characterDodgePercent", 50.0f}});
        CombatCharacter* attacker = Place("Attacker" + std::to_string(next), {});
        ASSERT_TRUE(defender && attacker);
        Attack attack{ParametersCombatStyle_Probability, 100, 20, 10, 0, 0, 50, 30};
        attack.resolutionSeed = seed;
        // The result is not checked, since a seed may lead to a hit or to a miss; what matters is
        // that its twin ends with the same life.
        Hit(*attacker, *defender, attack);
        lives.push_back(defender->GetCurrentLife());
    }
    // Compares the two runs of one seed. Different seeds may end alike or not; the test makes no
    // claim about them.
    for (std::size_t i = 0; i < lives.size(); i += 2)
        EXPECT_FLOAT_EQ(lives[i], lives[i + 1]) << i;
}

TEST_F(HitResolutionTest, CombatStateLastsEightSecondsOfGameTime)
{
    CombatCharacter* defender = Place("Defender", {});
    CombatCharacter* attacker = Place("Attacker", {});
    ASSERT_TRUE(defender && attacker);
    Hit(*attacker, *defender, {ParametersCombatStyle_Direct, 0, 0, 1});
    CombatManager& manager = defender->GetCombatManager();
    EXPECT_TRUE(defender->IsUnderAttack());
    // One ms short of 8000; the single ms after it ends the state, so the limit itself is already
    // outside.
    manager.Update(7999, defender->GetCharacterBio());
    EXPECT_TRUE(defender->IsUnderAttack());
    manager.Update(1, defender->GetCharacterBio());
    EXPECT_FALSE(defender->IsUnderAttack());
}

TEST_F(HitResolutionTest, AnAttackOutsideTheWorldChangesNothing)
{
    records.Record("Records/Test/Outsider.dbr", {{"Class", CombatCharacter::RecordClass()}, {"characterLife", 10.0f}});
    // MakeCharacter, unlike the PlaceCharacter call in PlaceOf, leaves the character outside the
    // world.
    auto* outsider = static_cast<CombatCharacter*>(MakeCharacter("Records/Test/Outsider.dbr"));
    CombatCharacter* attacker = Place("Attacker", {});
    ASSERT_TRUE(outsider && attacker);
    outsider->GetCharacterBio().Update(*outsider, 0);
    EXPECT_FALSE(Hit(*attacker, *outsider, {ParametersCombatStyle_Direct, 0, 0, 5}));
    EXPECT_EQ(outsider->GetPlayStats().GetHitsReceived(), 0);
    EXPECT_FLOAT_EQ(outsider->GetCurrentLife(), 10);
    // Not even the time is noted, as it is for a dead defender, so being outside the world stops
    // an attack earlier than being dead does.
    EXPECT_EQ(outsider->GetCombatManager().GetLastAttackTime(), 0u);
}

} // namespace
} // namespace GAME
