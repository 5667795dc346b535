/*
 * Drives a character's skill manager through loading, item skills, updates, animation events,
 * effects, damage collection and death, and checks which skills it calls and in what order. The
 * test skills write a line for each noted call to one shared list, and the tests compare that list
 * whole, so a missing, extra or misplaced call fails. Records are written first, because Hero
 * mounts them before it places the character. Where calls are compared, the list is cleared after
 * the setup, since state updates are noted too.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Attributes/Combat/CombatAttributeAccumulator.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/CharacterActions.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Skills/SkillActivated.h"
#include "Game/Skills/SkillManager.h"
#include "Game/Skills/SkillOnDeath.h"
#include "Support/Game/CharacterWorld.h"
#include "Support/Game/CombatCharacter.h"
#include "Support/Game/TypedWeapon.h"

namespace GAME {

// What the test skills were asked, in order.
std::vector<std::string>& SkillCalls()
{
    // Being local to the function, the list is built at first use and does not depend on the order
    // in which static objects are set up. It lasts for the whole run, so SetUp empties it.
    static std::vector<std::string> calls;
    return calls;
}

// An active skill that notes the manager's calls by its record's "testTag";
// its start succeeds when the record's "testStarts" says so.
class NotingSkill : public SkillActivated
{
    GAME_DECLARE_CLASS(NotingSkill)

public:
    void Load(const LoadTable& table) override
    {
        SkillActivated::Load(table);
        // Both values have defaults: a record that leaves out testStarts makes a skill whose start
        // is refused.
        tag = table.GetValue("testTag", "");
        starts = table.GetBool("testStarts", false);
    }
    // The answer comes from the record, so a test can have the manager's StartSkill succeed or
    // fail without meeting any real condition.
    bool StartAction(Character&, uint32_t, const WorldVec3&, uint32_t, const TargetLeadingData&) override
    {
        Note("start");
        return starts;
    }
    void SwipeAction(Character&, const Name&, uint32_t, const WorldVec3&) override { Note("swipe"); }
    // Writes down the hit count as it stands during the call. A first hit noted as 1 shows that
    // the manager raised the count before it called the skill.
    void HitAction(Character&, const Name&, uint32_t, const WorldVec3&) override
    {
        Note("hit " + std::to_string(GetHitIteration()));
    }
    bool EndAction(Character&) override
    {
        Note("end");
        return true;
    }
    // The count shows whether an activation begins a new series of hits. Of the event names just
    // Release is spelled out, enough to show that the event is passed on.
    void ActivateNow(Character&, const Name& event, uint32_t, const WorldVec3&) override
    {
        Note("activate " + std::to_string(GetHitIteration()) + (event == Name::Create("Release") ? " Release" : ""));
    }
    // The call names Skill, so an override in SkillActivated, the direct base, would not run here.
    void Update(Character& character, int ms) override
    {
        Skill::Update(character, ms);
        Note("update");
    }
    // Notes the call without passing it on, so the base class's own stopping does not take place
    // in these tests.
    void StopSkill(Character&) override { Note("stop"); }
    // This collector and the three after it add nothing to the accumulator: the tests look at who
    // is asked and when, not at the sums.
    void CollectPassiveCharAttributes(CharAttributeAccumulator&) override { Note("char"); }
    void CollectPassiveOffensiveDamageAttributes(CombatAttributeAccumulator&) override { Note("damage"); }
    void CollectPassiveOffensiveModifierAttributes(CombatAttributeAccumulator&) override { Note("modifier"); }
    void CollectPassiveDefenseAttributes(CombatAttributeAccumulator&) override { Note("defense"); }
    // The base must still take in the state, since tests push a SkillState to make a skill count
    // as learned. The line is added afterwards and has to be cleared before calls are compared.
    void ReceiveStateUpdate(const SkillState& state, bool force) override
    {
        Skill::ReceiveStateUpdate(state, force);
        Note("state " + std::to_string(state.level));
    }

protected:
    void Note(const std::string& what) { SkillCalls().push_back(tag + " " + what); }

    std::string tag;
    bool starts = false;
};

// Its update takes itself off the active list and puts its partner (the
// record's "testPartner") on it: the list changes while it is walked.
class ChurningSkill : public NotingSkill
{
    GAME_DECLARE_CLASS(ChurningSkill)

public:
    // Removes itself first and then adds the partner, both during the manager's own walk. The
    // partner is looked up by id, so an id that names nothing adds nothing.
    void Update(Character& character, int ms) override
    {
        NotingSkill::Update(character, ms);
        GetManager()->RemoveFromActiveList(this);
        if (Skill* partner = ObjectManager::Get()->GetObject<Skill>(partnerId); partner != nullptr)
            GetManager()->AddToActiveList(partner);
    }
    // Set by the test after the list is loaded, because the partner has no object id before that.
    uint32_t partnerId = 0;
};

// Not derived from NotingSkill, so it has no tag and writes fixed lines. The two different texts
// let a test see whether the skill is stopped before or after it speaks its last words.
class NotingOnDeathSkill : public SkillOnDeath
{
    GAME_DECLARE_CLASS(NotingOnDeathSkill)

public:
    void ActivateOnDeathNow(Character&) override { SkillCalls().push_back("last words"); }
    void StopSkill(Character&) override { SkillCalls().push_back("on-death stop"); }
};

// A character that counts its first updates and whether its events were
// suppressed then.
class CountedPet : public CombatCharacter
{
    GAME_DECLARE_CLASS(CountedPet)

public:
    void InitialUpdate() override
    {
        CombatCharacter::InitialUpdate();
        ++initialUpdates;
    }
    int initialUpdates = 0;
};

// Registration lets a record's Class field name these types, which is how WriteSkill and the pet
// record get them made.
GAME_REGISTER_CLASS(NotingSkill, SkillActivated)
GAME_REGISTER_CLASS(ChurningSkill, NotingSkill)
GAME_REGISTER_CLASS(NotingOnDeathSkill, SkillOnDeath)
GAME_REGISTER_CLASS(CountedPet, CombatCharacter)

namespace {

using Field = GameRecordWriter::Field;

// One character's skill manager, with skill records the tests write.
class SkillManagerTest : public CharacterWorldTest
{
protected:
    void SetUp() override
    {
        CharacterWorldTest::SetUp();
        SkillCalls().clear();
        // Nothing is mounted here: each test adds its own records first, and the mount follows in
        // Hero or in the test itself.
        records.Record("Records/Test/Hero.dbr", {{"Class", CombatCharacter::RecordClass()}, {"characterLife", 100.0f}});
        records.Record("Records/Test/Pet.dbr", {{"Class", std::string("CountedPet")}, {"characterLife", 10.0f}});
    }

    // Writes one skill record with its class in front of the given fields and a maximum level of
    // 10 behind them. The levels the tests use, up to 4, stay below that cap. The fields are taken
    // by value because both ends are added to.
    void WriteSkill(const std::string& path, const std::string& className, std::vector<Field> fields = {})
    {
        fields.insert(fields.begin(), Field{"Class", className});
        fields.push_back({"skillMaxLevel", 10});
        records.Record(path, fields);
    }

    // The hero, placed, with the records written so far mounted.
    Character* Hero()
    {
        Mount();
        // Keeps an engine that is already there, while the mount above runs on every call.
        if (rules == nullptr)
            MakeGameEngine();
        return PlaceCharacter("Records/Test/Hero.dbr", Vec3(1, 0, 1));
    }

    // Looks the object up afresh by id, so the answer reflects what the id names at that moment.
    template <typename T = GAME::Skill>
    T* Get(uint32_t id)
    {
        return ObjectManager::Get()->GetObject<T>(id);
    }
};

TEST_F(SkillManagerTest, SkillListsTakeOneToThirtyOneEntriesAtTheDifficultysLevel)
{
    WriteSkill("Records/Skills/Last.dbr", "Skill");
    // Just entry 31 is filled, so the outcome depends on the count passed in: 32 is refused as a
    // whole, 30 stops one short, and 31 reaches the skill.
    records.Record("Records/Test/List31.dbr", {Text("skillName31", "Records/Skills/Last.dbr"),
                                               {"skillLevel31", std::vector<int32_t>{1, 4, 7}}});
    Character* hero = Hero();
    ASSERT_NE(hero, nullptr);
    SkillManager& skills = hero->GetSkillManager();

    skills.LoadSkills("Records/Test/List31.dbr", 32);
    EXPECT_TRUE(skills.GetSkillIds().empty()) << "32 is one too many";
    skills.LoadSkills("Records/Test/List31.dbr", 30);
    EXPECT_TRUE(skills.GetSkillIds().empty()) << "entry 31 is not read";
    // Difficulty 1 picks index 1 of the levels 1, 4 and 7, which is the 4 expected below.
    rules->SetGameDifficulty(static_cast<GameDifficulty>(1));
    skills.LoadSkills("Records/Test/List31.dbr", 31);
    ASSERT_EQ(skills.GetSkillIds().size(), 1u);
    EXPECT_EQ(Get(skills.GetSkillIds()[0])->GetSkillLevel(), 4);
    EXPECT_EQ(skills.GetUISkillList(), skills.GetSkillIds());
}

TEST_F(SkillManagerTest, ATreeHangsSkillsUnderTheirMasteryWithModifiersAndSecondaries)
{
    WriteSkill("Records/Skills/Mastery.dbr", "Skill_Mastery");
    WriteSkill("Records/Skills/Strike.dbr", "Skill");
    WriteSkill("Records/Skills/Sharp.dbr", "Skill_Modifier");
    WriteSkill("Records/Skills/Echo.dbr", "SkillSecondary");
    WriteSkill("Records/Skills/Leap.dbr", "Skill");
    // The order carries the structure, as a modifier or secondary belongs to a skill listed before
    // it. Entry 6 names the modifier of entry 3 in another spelling, so it adds no new skill but
    // links the existing one to Leap. Entry 7 repeats Strike, entry 8 is left out, and entry 9
    // names a record that was not written. Nine places thus give five skills.
    records.Record("Records/Test/Tree.dbr", {Text("skillName1", "Records/Skills/Mastery.dbr"),
                                             Text("skillName2", "Records/Skills/Strike.dbr"),
                                             Text("skillName3", "Records/Skills/Sharp.dbr"),
                                             Text("skillName4", "Records/Skills/Echo.dbr"),
                                             Text("skillName5", "Records/Skills/Leap.dbr"),
                                             Text("skillName6", "records\\skills\\SHARP.dbr"),
                                             Text("skillName7", "Records/Skills/Strike.dbr"),
                                             Text("skillName9", "Records/Skills/Missing.dbr")});
    Character* hero = Hero();
    ASSERT_NE(hero, nullptr);
    SkillManager& skills = hero->GetSkillManager();
    skills.LoadSkills("Records/Test/Tree.dbr", 9);

    const std::vector<uint32_t>& ids = skills.GetSkillIds();
    ASSERT_EQ(ids.size(), 5u) << "each record once; the missing one is skipped";
    // The ids follow the first appearance of each record, so the places 0 to 4 can be given names.
    const uint32_t mastery = ids[0], strike = ids[1], sharp = ids[2], echo = ids[3], leap = ids[4];
    EXPECT_TRUE(Get(mastery)->IsSkillTheMasterySkill());
    for (const uint32_t id : {strike, sharp, echo, leap})
        EXPECT_EQ(Get(id)->GetMasteryId(), mastery) << id;
    EXPECT_EQ(Get(strike)->GetModifiers(), std::vector<uint32_t>{sharp});
    EXPECT_EQ(Get(leap)->GetModifiers(), std::vector<uint32_t>{sharp}) << "the modifier serves both";
    EXPECT_EQ(Get(sharp)->GetBaseSkills(), (std::vector<uint32_t>{strike, leap}));
    // Echo comes after the modifier Sharp but hangs under Strike: a modifier in between does not
    // become the base.
    EXPECT_EQ(Get(strike)->GetSecondarySkills(), std::vector<uint32_t>{echo});
    EXPECT_EQ(Get(echo)->GetBaseSkills(), std::vector<uint32_t>{strike});
    EXPECT_TRUE(Get(leap)->GetBaseSkills().empty());
    // The path is found although its case and its slashes differ from the record's.
    EXPECT_EQ(skills.FindSkillId("RECORDS\\Skills\\leap.DBR"), leap);
}

TEST_F(SkillManagerTest, ItemSkillsAreNumberedFrom4096AndKeepTheirCopy)
{
    WriteSkill("Records/Skills/Own.dbr", "Skill");
    WriteSkill("Records/Skills/Ring.dbr", "Skill");
    records.Record("Records/Items/RingItem.dbr", {Text("Class", "ItemEquipment")});
    std::vector<Field> list;
    // Ten skills put the end of the list between references 9 and 10, which are both tried below.
    for (int i = 1; i <= 10; ++i) {
        WriteSkill("Records/Skills/S" + std::to_string(i) + ".dbr", "Skill");
        list.push_back(Text(("skillName" + std::to_string(i)).c_str(), ("Records/Skills/S" + std::to_string(i) + ".dbr").c_str()));
    }
    records.Record("Records/Test/Ten.dbr", list);
    Character* hero = Hero();
    ASSERT_NE(hero, nullptr);
    SkillManager& skills = hero->GetSkillManager();
    skills.LoadSkills("Records/Test/Ten.dbr", 10);
    ASSERT_EQ(skills.GetSkillIds().size(), 10u);
    // References below 4096 index the character's own list, and 4095 is the last of them. A place
    // past the end answers 0 and does not run over into the item skills.
    EXPECT_EQ(skills.GetSkillIdFromReference(4095), 0u);
    EXPECT_EQ(skills.GetSkillIdFromReference(10), 0u);
    EXPECT_EQ(skills.GetSkillIdFromReference(9), skills.GetSkillIds()[9]);

    ::GAME::Skill* ring = ObjectManager::Get()->CreateObjectFromFile<::GAME::Skill>("Records/Skills/Ring.dbr");
    Object* item = ObjectManager::Get()->CreateObjectFromFile("Records/Items/RingItem.dbr");
    ASSERT_NE(ring, nullptr);
    ASSERT_NE(item, nullptr);
    // The arguments are the granted skill's id, its level, a string left empty here, and the id of
    // the item that grants it. The item id is what lets the skill be found by the item's name
    // below.
    skills.AddItemSkill(ring->GetObjectId(), 2, "", item->GetObjectId());
    ASSERT_EQ(skills.GetItemSkillIds().size(), 1u);
    const uint32_t copy = skills.GetItemSkillIds()[0];
    EXPECT_NE(copy, ring->GetObjectId()) << "the manager keeps a copy of its own";
    // Item skills count on from 4096, so the one at index 0 has reference 4096.
    EXPECT_EQ(skills.GetSkillIdFromReference(4096), copy);
    EXPECT_EQ(skills.GetSkillReferenceNumber(copy), 4096u);
    // The original was never put on a list of its own, so its id has no reference even though its
    // copy has one.
    EXPECT_EQ(skills.GetSkillReferenceNumber(ring->GetObjectId()), SkillManager::kNoReference);
    EXPECT_TRUE(Get(copy)->IsItemSkill());
    EXPECT_EQ(Get(copy)->GetSkillLevel(), 2);
    EXPECT_EQ(skills.FindItemSkillIdByItemName("records\\items\\ringitem.dbr"), copy);
    EXPECT_EQ(skills.GetUIItemSkillList(), std::vector<uint32_t>{copy});
    EXPECT_TRUE(skills.IsSkillValidForUse(copy, false));

    // Removal is asked for with the original's id, and the manager finds its copy by it. The copy
    // stays in its place at level 0, which keeps reference 4096 free for the same skill's return.
    skills.RemoveItemSkill(ring->GetObjectId());
    EXPECT_EQ(Get(copy)->GetSkillLevel(), 0);
    EXPECT_TRUE(skills.GetUIItemSkillList().empty());
    // The second argument decides whether level 0 counts: with false the unequipped copy is
    // refused, with true it is accepted.
    EXPECT_FALSE(skills.IsSkillValidForUse(copy, false));
    EXPECT_TRUE(skills.IsSkillValidForUse(copy, true));

    skills.AddItemSkill(ring->GetObjectId(), 3, "", item->GetObjectId());
    EXPECT_EQ(skills.GetItemSkillIds(), std::vector<uint32_t>{copy}) << "equipping again reuses the copy";
    EXPECT_EQ(skills.GetSkillReferenceNumber(copy), 4096u);
    // The level comes from the new call, 3, and not from the 2 of the first time.
    EXPECT_EQ(Get(copy)->GetSkillLevel(), 3);
}

TEST_F(SkillManagerTest, TheUpdateWalksCopiesSoSkillsMayComeAndGo)
{
    WriteSkill("Records/Skills/Churn.dbr", "ChurningSkill", {Text("testTag", "churn")});
    // Calm gets no level in the list below, so loading does not make it active. It can join just
    // through the churning skill.
    WriteSkill("Records/Skills/Calm.dbr", "NotingSkill", {Text("testTag", "calm")});
    for (int i = 0; i < 6; ++i)
        WriteSkill("Records/Skills/Filler" + std::to_string(i) + ".dbr", "NotingSkill",
              {Text("testTag", ("filler" + std::to_string(i)).c_str())});
    // Entries 1, 3 and 4 have level 1 and start out active, while entry 2 has none. The two
    // fillers stand behind the churning skill to show what its removal does to the entries after
    // it.
    records.Record("Records/Test/Churn.dbr", {Text("skillName1", "Records/Skills/Churn.dbr"),
                                              {"skillLevel1", std::vector<int32_t>{1}},
                                              Text("skillName2", "Records/Skills/Calm.dbr"),
                                              Text("skillName3", "Records/Skills/Filler0.dbr"),
                                              {"skillLevel3", std::vector<int32_t>{1}},
                                              Text("skillName4", "Records/Skills/Filler1.dbr"),
                                              {"skillLevel4", std::vector<int32_t>{1}}});
    Character* hero = Hero();
    ASSERT_NE(hero, nullptr);
    SkillManager& skills = hero->GetSkillManager();
    skills.LoadSkills("Records/Test/Churn.dbr", 4);
    auto* churn = Get<ChurningSkill>(skills.GetSkillIds()[0]);
    ASSERT_NE(churn, nullptr);
    // Index 1 is Calm, the one listed skill that is not yet active.
    churn->partnerId = skills.GetSkillIds()[1];

    SkillCalls().clear();
    skills.Update(10);
    // The churning skill leaves during its own update, yet filler0 behind it is not skipped.
    // Walking the live list by index would have jumped over it.
    EXPECT_EQ(SkillCalls(), (std::vector<std::string>{"churn update", "filler0 update", "filler1 update"}))
        << "the skill joined during the walk waits for the next one";
    std::vector<uint32_t> active;
    skills.GetActiveSkillList(active);
    // Calm was added at the end, behind the fillers, although it comes before them in the skill
    // list.
    EXPECT_EQ(active, (std::vector<uint32_t>{skills.GetSkillIds()[2], skills.GetSkillIds()[3],
                                             skills.GetSkillIds()[1]}));
    SkillCalls().clear();
    skills.Update(10);
    EXPECT_EQ(SkillCalls(), (std::vector<std::string>{"filler0 update", "filler1 update", "calm update"}));
}

TEST_F(SkillManagerTest, RangedHandStatesGiveTheLongRangeProfile)
{
    // The bow is held in the left hand and the other single weapons in the right. Two ranged
    // one-hand weapons give a hand state of their own, and it still counts as ranged.
    const struct
    {
        Weapon_Type right;
        Weapon_Type left;
        EquipManager_HandState state;
        bool ranged;
    } cases[] = {
        {Weapon_TypeNone, Weapon_TypeNone, EquipManager_HandStateUnarmed, false},
        {Weapon_TypeSword, Weapon_TypeNone, EquipManager_HandStateSingleHanded, false},
        {Weapon_TypeSword, Weapon_TypeAxe, EquipManager_HandStateDualWield, false},
        {Weapon_TypeNone, Weapon_TypeBow, EquipManager_HandStateBow, true},
        {Weapon_TypeSpear, Weapon_TypeNone, EquipManager_HandStateSpear, false},
        {Weapon_TypeStaff, Weapon_TypeNone, EquipManager_HandStateStaff, true},
        {Weapon_TypeRangedOneHand, Weapon_TypeNone, EquipManager_HandStateRangedOneHand, true},
        {Weapon_TypeRangedOneHand, Weapon_TypeRangedOneHand, EquipManager_HandStateDualRanged, true},
    };
    // The type's number goes into the path, so the cases below can build the path back from the
    // type.
    for (const Weapon_Type type : {Weapon_TypeSword, Weapon_TypeAxe, Weapon_TypeBow, Weapon_TypeSpear,
                                   Weapon_TypeStaff, Weapon_TypeRangedOneHand})
        records.Record("Records/Items/W" + std::to_string(type) + ".dbr",
                       {{"Class", TypedWeapon::RecordClass()}, {"testWeaponType", static_cast<int32_t>(type)}});
    Mount();
    MakeGameEngine();
    // Each case gets a new character at a new place, so no weapon or hand state is left over from
    // the case before.
    int x = 1;
    for (const auto& c : cases) {
        Character* hero = PlaceCharacter("Records/Test/Hero.dbr", Vec3(static_cast<float>(x++), 0, 1));
        ASSERT_NE(hero, nullptr);
        for (const auto& [type, location] : {std::pair{c.right, EquipLocations_RightHand},
                                             std::pair{c.left, EquipLocations_LeftHand}}) {
            if (type == Weapon_TypeNone)
                continue;
            Object* weapon = ObjectManager::Get()->CreateObjectFromFile("Records/Items/W" + std::to_string(type) + ".dbr");
            ASSERT_NE(weapon, nullptr);
            hero->AttachItemAction(weapon->GetObjectId(), location);
        }
        SkillManager& skills = hero->GetSkillManager();
        // One update runs between attaching the weapons and reading the hand state.
        skills.Update(1);
        EXPECT_EQ(skills.GetHandState(), c.state) << x;
        EXPECT_EQ(skills.IsRangedWeapon(), c.ranged) << c.state;
        EXPECT_EQ(skills.GetWeaponRangeProfile(), c.ranged ? Skill_RangeProfileLong : Skill_RangeProfileMelee)
            << c.state;
        // Both start as None, a value that is not expected back: an empty hand must come out as
        // Plain, which shows that the call wrote it.
        Weapon_Type right = Weapon_TypeNone, left = Weapon_TypeNone;
        skills.GetWeaponTypes(right, left);
        EXPECT_EQ(right, c.right == Weapon_TypeNone ? Weapon_TypePlain : c.right) << c.state;
        EXPECT_EQ(left, c.left == Weapon_TypeNone ? Weapon_TypePlain : c.left) << c.state;
    }
}

TEST_F(SkillManagerTest, AnimationEventsReachTheSkillAndHitsCountFirst)
{
    WriteSkill("Records/Skills/Combo.dbr", "NotingSkill", {Text("testTag", "combo")});
    WriteSkill("Records/Skills/Idle.dbr", "Skill");
    records.Record("Records/Test/Combo.dbr", {Text("skillName1", "Records/Skills/Combo.dbr"),
                                              {"skillLevel1", std::vector<int32_t>{1}},
                                              Text("skillName2", "Records/Skills/Idle.dbr")});
    Character* hero = Hero();
    ASSERT_NE(hero, nullptr);
    SkillManager& skills = hero->GetSkillManager();
    skills.LoadSkills("Records/Test/Combo.dbr", 2);
    SkillCalls().clear();

    // The cases share one skill and run in order, so the hit count carries on from case to case.
    // Four hit events raise it from 1 to 4, while the swipes leave it alone; a hit added in
    // between would shift the numbers after it. Names match exactly, so lower-case hit reaches
    // nothing, and neither does Footstep although FootHit does. A null call means that no skill is
    // reached.
    const struct
    {
        const char* event;
        const char* call;
        bool answer;
    } cases[] = {{"Swipe", "combo swipe", false},        {"SwipeBoth", "combo swipe", false},
                 {"RightHandHit", "combo hit 1", false}, {"FootHit", "combo hit 2", false},
                 {"SpecialHit04", "combo hit 3", false}, {"Hit", "combo hit 4", false},
                 {"hit", nullptr, false},                {"Footstep", nullptr, false},
                 {"End", "combo end", true}};
    for (const auto& c : cases) {
        SkillCalls().clear();
        EXPECT_EQ(skills.HandleSkillAnimationCallback(Name::Create(c.event), 0, 0, WorldVec3()), c.answer) << c.event;
        EXPECT_EQ(SkillCalls(), c.call != nullptr ? std::vector<std::string>{c.call} : std::vector<std::string>{})
            << c.event;
    }
    SkillCalls().clear();
    // Reference 1 is Idle, which is made from the plain Skill class.
    EXPECT_FALSE(skills.HandleSkillAnimationCallback(Name::Create("End"), 1, 0, WorldVec3()))
        << "a plain skill runs no actions";
    // The list has two entries, so reference 7 names nothing. The event is then dropped with the
    // same false answer.
    EXPECT_FALSE(skills.HandleSkillAnimationCallback(Name::Create("End"), 7, 0, WorldVec3()));
    EXPECT_TRUE(SkillCalls().empty());

    // A replicated activation is a new first hit.
    skills.ActivateSkill(0, Name::Create("Release"), 0, WorldVec3());
    // The count stood at 4 after the last hit above and reads 1 here, so the activation started it
    // over before counting.
    EXPECT_EQ(SkillCalls(), std::vector<std::string>{"combo activate 1 Release"});
}

TEST_F(SkillManagerTest, StartingASkillCountsItsUseOnlyWhenItStarts)
{
    // The three skills separate the outcomes: Go starts, Stuck has a level but refuses its start,
    // and Unlearned would start but has no level.
    WriteSkill("Records/Skills/Go.dbr", "NotingSkill", {Text("testTag", "go"), {"testStarts", true}});
    WriteSkill("Records/Skills/Stuck.dbr", "NotingSkill", {Text("testTag", "stuck")});
    WriteSkill("Records/Skills/Unlearned.dbr", "NotingSkill", {Text("testTag", "unlearned"), {"testStarts", true}});
    records.Record("Records/Test/Go.dbr", {Text("skillName1", "Records/Skills/Go.dbr"),
                                           {"skillLevel1", std::vector<int32_t>{1}},
                                           Text("skillName2", "Records/Skills/Stuck.dbr"),
                                           {"skillLevel2", std::vector<int32_t>{1}},
                                           Text("skillName3", "Records/Skills/Unlearned.dbr")});
    Character* hero = Hero();
    ASSERT_NE(hero, nullptr);
    SkillManager& skills = hero->GetSkillManager();
    // Enabling is left to the controlling machine, so this must be set before the update below or
    // no skill would be ready to start.
    skills.SetAsControllingManager();
    skills.LoadSkills("Records/Test/Go.dbr", 3);
    hero->SetCurrentMana(50.0f);
    skills.Update(1); // the controlling machine enables what is usable
    // Leaves a count of 1 behind. Without it the 0 expected after the start would prove nothing.
    Get(skills.GetSkillIds()[0])->IncHitIteration();

    EXPECT_TRUE(skills.StartSkill(0, 0, WorldVec3(), 1, TargetLeadingData()));
    EXPECT_EQ(Get(skills.GetSkillIds()[0])->GetHitIteration(), 0) << "a new use counts its hits afresh";
    // Here the skill is asked and its StartAction answers false. The next one fails earlier,
    // because it has no level and so is not enabled.
    EXPECT_FALSE(skills.StartSkill(1, 0, WorldVec3(), 1, TargetLeadingData()));
    EXPECT_FALSE(skills.StartSkill(2, 0, WorldVec3(), 1, TargetLeadingData())) << "not enabled";
    // Uses are filed under the skill's object name, not its id. The refused start of Stuck leaves
    // its count at 0.
    EXPECT_EQ(hero->GetPlayStats().GetSkillUses(Get(skills.GetSkillIds()[0])->GetObjectName()), 1);
    EXPECT_EQ(hero->GetPlayStats().GetSkillUses(Get(skills.GetSkillIds()[1])->GetObjectName()), 0);
}

TEST_F(SkillManagerTest, TheFirstEnchantmentShowsAndEveryListedEffectPakWithTheLastAsOwner)
{
    Character* hero = Hero();
    ASSERT_NE(hero, nullptr);
    SkillManager& skills = hero->GetSkillManager();

    // The skill ids 1, 2 and 3 in this test are bare numbers: entries are kept by owner id, and no
    // skill objects are made for them.
    skills.AddWeaponEnchantment(1, "Records/Fx/Frost.dbr");
    skills.AddWeaponEnchantment(2, "Records/Fx/Flame.dbr");
    // Skill 1 now has two entries around that of skill 2. The later one does not replace the
    // earlier, so Frost stays in view.
    skills.AddWeaponEnchantment(1, "Records/Fx/Frost2.dbr");
    EXPECT_EQ(skills.GetShownWeaponEnchantment(), "Records/Fx/Frost.dbr");
    skills.RemoveWeaponEnchantment(1);
    EXPECT_EQ(skills.GetShownWeaponEnchantment(), "Records/Fx/Flame.dbr") << "every entry of the skill goes";
    // Had Frost2 stayed behind, it would show now. The empty answer confirms that removing skill 1
    // took both its entries.
    skills.RemoveWeaponEnchantment(2);
    EXPECT_EQ(skills.GetShownWeaponEnchantment(), "");

    skills.AddCharFxPak(1, {"Records/Fx/Glow.dbr"});
    // The empty name in the middle is left out of the shown list, and the names on either side
    // keep their order.
    skills.AddCharFxPak(2, {"Records/Fx/Aura.dbr", "", "Records/Fx/Spark.dbr"});
    // Skill 3 comes last but has no real name to show, so it does not take over as the owner.
    skills.AddCharFxPak(3, {""});
    EXPECT_EQ(skills.GetShownCharFxPaks(),
              (std::vector<std::string>{"Records/Fx/Glow.dbr", "Records/Fx/Aura.dbr", "Records/Fx/Spark.dbr"}));
    EXPECT_EQ(skills.GetCurrentEffectOwner(), 2u) << "the last entry with names";
    skills.RemoveCharFxPak(1);
    EXPECT_EQ(skills.GetShownCharFxPaks(), (std::vector<std::string>{"Records/Fx/Aura.dbr", "Records/Fx/Spark.dbr"}))
        << "a removed entry's paks do not stay on the character";
    skills.RemoveCharFxPak(2);
    EXPECT_TRUE(skills.GetShownCharFxPaks().empty());
    // The entry of skill 3 was not removed, but without a name it cannot be the owner, so the
    // answer falls back to 0.
    EXPECT_EQ(skills.GetCurrentEffectOwner(), 0u);
}

TEST_F(SkillManagerTest, CollectorsAskLearnedSkillsThenItemSkillsAndDeathStopsThemAll)
{
    WriteSkill("Records/Skills/Learned.dbr", "NotingSkill", {Text("testTag", "learned")});
    WriteSkill("Records/Skills/Unlearned.dbr", "NotingSkill", {Text("testTag", "unlearned")});
    WriteSkill("Records/Skills/Granted.dbr", "NotingSkill", {Text("testTag", "granted")});
    WriteSkill("Records/Skills/Farewell.dbr", "NotingOnDeathSkill");
    // Granted comes first in the list but has no level, so it is not asked in its own right. When
    // it is asked, that comes from the item copy, which takes its turn after the learned skills.
    records.Record("Records/Test/Mixed.dbr", {Text("skillName1", "Records/Skills/Granted.dbr"),
                                              Text("skillName2", "Records/Skills/Learned.dbr"),
                                              {"skillLevel2", std::vector<int32_t>{2}},
                                              Text("skillName3", "Records/Skills/Unlearned.dbr"),
                                              Text("skillName4", "Records/Skills/Farewell.dbr"),
                                              {"skillLevel4", std::vector<int32_t>{1}}});
    Character* hero = Hero();
    ASSERT_NE(hero, nullptr);
    SkillManager& skills = hero->GetSkillManager();
    skills.LoadSkills("Records/Test/Mixed.dbr", 4);
    // The item's own skill object: the first of the list, which has no level.
    skills.AddItemSkill(skills.GetSkillIds()[0], 1, "", 0);
    SkillCalls().clear();

    CombatAttributeAccumulator combat;
    skills.GetOffensiveDamageAttributes(combat);
    skills.GetDefenseAttributes(combat);
    // Unlearned gives no line, and the on-death skill does not note these calls. Each collector
    // finishes both groups, learned and then granted, before the next one starts.
    EXPECT_EQ(SkillCalls(), (std::vector<std::string>{"learned damage", "granted damage", "learned defense",
                                                      "granted defense"}));

    SkillCalls().clear();
    skills.ImDead();
    // The learned skills go first in list order and the item's copy last. The on-death skill is
    // stopped before it speaks, and the skills without a level are not stopped at all.
    EXPECT_EQ(SkillCalls(), (std::vector<std::string>{"learned stop", "on-death stop", "last words", "granted stop"}));
}

// A hit walks the contributing skills twice, looked up once: every skill's
// modifiers in list order, then every skill's damage, and no damage without
// a weapon. More skills than one look-up holds (64) are all asked too, in
// the same order.
TEST_F(SkillManagerTest, AHitAsksEverySkillForModifiersThenForDamage)
{
    // Builds the path in one place for writing the records and for making the skills from them.
    const auto path = [](int i) { return "Records/Skills/Passive" + std::to_string(i) + ".dbr"; };
    for (int i = 0; i < 70; ++i)
        WriteSkill(path(i), "NotingSkill", {{"testTag", "s" + std::to_string(i)}});
    Character* hero = Hero();
    ASSERT_NE(hero, nullptr);
    SkillManager& skills = hero->GetSkillManager();
    int learned = 0;
    // The counts try a few skills, a look-up filled exactly at 64, and six more than it holds. The
    // learned counter lives outside the loop, so each round adds to the same list: 3, then 61
    // more, then 6 more.
    for (const int count : {3, 64, 70}) {
        SCOPED_TRACE(count);
        for (; learned < count; ++learned) {
            Skill* skill = ObjectManager::Get()->CreateObjectFromFile<Skill>(path(learned));
            ASSERT_NE(skill, nullptr);
            skills.AddSkillId(skill->GetObjectId());
            // Level 1 makes the skill count as learned. The line this writes is cleared before
            // each collection.
            skill->ReceiveStateUpdate(SkillState(1, true), true);
        }
        std::vector<std::string> modifiers;
        std::vector<std::string> damage;
        // The expected lines are spelled out in two separate runs, since all the modifiers must
        // come before the first damage line. With 70 skills and a weapon that makes 140 lines.
        for (int i = 0; i < count; ++i) {
            modifiers.push_back("s" + std::to_string(i) + " modifier");
            damage.push_back("s" + std::to_string(i) + " damage");
        }
        Skill* attack = Get(skills.GetSkillIds()[0]);
        ASSERT_NE(attack, nullptr);
        // Without a weapon the modifiers are still asked, so just the second half of the lines
        // falls away.
        for (const bool useWeapon : {true, false}) {
            SkillCalls().clear();
            CombatAttributeAccumulator combat;
            skills.CollectOffensiveAttributes(*attack, useWeapon, 0, combat);
            std::vector<std::string> expected = modifiers;
            if (useWeapon)
                expected.insert(expected.end(), damage.begin(), damage.end());
            EXPECT_EQ(SkillCalls(), expected) << (useWeapon ? "with a weapon" : "without");
        }
    }
}

// The skill being used is asked in its own place on the list, once, whether
// it comes first, in the middle or last; one that is not on the list adds
// nothing, and the listed ones are all asked.
TEST_F(SkillManagerTest, TheSkillInHandIsAskedInItsPlaceOnce)
{
    for (int i = 0; i < 3; ++i)
        WriteSkill("Records/Skills/Listed" + std::to_string(i) + ".dbr", "NotingSkill",
                   {{"testTag", "s" + std::to_string(i)}});
    WriteSkill("Records/Skills/Stranger.dbr", "NotingSkill", {{"testTag", "x"}});
    Character* hero = Hero();
    ASSERT_NE(hero, nullptr);
    SkillManager& skills = hero->GetSkillManager();
    std::vector<Skill*> listed;
    for (int i = 0; i < 3; ++i) {
        Skill* skill =
            ObjectManager::Get()->CreateObjectFromFile<Skill>("Records/Skills/Listed" + std::to_string(i) + ".dbr");
        ASSERT_NE(skill, nullptr);
        skills.AddSkillId(skill->GetObjectId());
        skill->ReceiveStateUpdate(SkillState(1, true), true);
        listed.push_back(skill);
    }
    Skill* stranger = ObjectManager::Get()->CreateObjectFromFile<Skill>("Records/Skills/Stranger.dbr");
    ASSERT_NE(stranger, nullptr);
    // The stranger has a level like the others but is not added to the manager. Its silence
    // therefore comes from not being on the list, not from being unlearned.
    stranger->ReceiveStateUpdate(SkillState(1, true), true);
    // One expectation serves all four cases, because the skill in hand changes neither the order
    // nor the number of calls. Asked twice, s1 would appear a third time; asked first, it would
    // stand before s0.
    const std::vector<std::string> expected = {"s0 modifier", "s1 modifier", "s2 modifier",
                                               "s0 damage",   "s1 damage",   "s2 damage"};
    const struct
    {
        const char* name;
        Skill* inHand;
    } cases[] = {{"first", listed[0]}, {"middle", listed[1]}, {"last", listed[2]}, {"not listed", stranger}};
    for (const auto& c : cases) {
        SkillCalls().clear();
        CombatAttributeAccumulator combat;
        skills.CollectOffensiveAttributes(*c.inHand, true, 0, combat);
        EXPECT_EQ(SkillCalls(), expected) << c.name;
    }
}

// A use resolves its reference at the start, the hit and the end. Between
// them the skill may be destroyed, and its memory or its id given to another
// object: the calls after the change reach only what the id names now.
TEST_F(SkillManagerTest, AUseReachesOnlyTheSkillItsReferenceNamesNow)
{
    WriteSkill("Records/Skills/Used.dbr", "NotingSkill", {{"testTag", std::string("used")}, {"testStarts", true}});
    WriteSkill("Records/Skills/Other.dbr", "NotingSkill", {{"testTag", std::string("other")}, {"testStarts", true}});
    WriteSkill("Records/Skills/Heir.dbr", "NotingSkill", {{"testTag", std::string("heir")}, {"testStarts", true}});
    WriteSkill("Records/Skills/Plain.dbr", "Skill");
    Character* hero = Hero();
    ASSERT_NE(hero, nullptr);
    SkillManager& skills = hero->GetSkillManager();
    ObjectManager& objects = *ObjectManager::Get();
    const Name hit = Name::Create("Hit");
    const Name end = Name::Create("End");

    // Each value is something that may happen between the start of a use and its hit. The last
    // three destroy the used skill and make another object, under a new id or under the old one.
    enum class Change
    {
        None,
        OtherReferenceUsed,
        OtherSkillDestroyed,
        Destroyed,
        DestroyedAndNewSkillMade,
        DestroyedAndSameKindUnderItsId,
        DestroyedAndPlainSkillUnderItsId,
    };
    const struct
    {
        const char* name;
        Change change;
        // The heir's own count starts afresh, so its first hit is noted as 1. A new skill under
        // another id gets no calls even if it lies in the same memory, which would catch a pointer
        // kept from the start.
        std::vector<std::string> calls; // after the change: a hit, then the end
        bool ended;
    } cases[] = {
        {"unchanged", Change::None, {"used hit 1", "used end"}, true},
        {"another reference in between", Change::OtherReferenceUsed, {"other start", "used hit 1", "used end"}, true},
        {"another skill destroyed", Change::OtherSkillDestroyed, {"used hit 1", "used end"}, true},
        {"destroyed", Change::Destroyed, {}, false},
        {"destroyed, a new skill made", Change::DestroyedAndNewSkillMade, {}, false},
        {"destroyed, one of its kind under its id", Change::DestroyedAndSameKindUnderItsId,
         {"heir hit 1", "heir end"}, true},
        {"destroyed, a plain skill under its id", Change::DestroyedAndPlainSkillUnderItsId, {}, false},
    };
    // One hero serves all the cases, so the references of each new pair are looked up and not
    // assumed to be 0 and 1.
    for (const auto& c : cases) {
        auto* used = objects.CreateObjectFromFile<NotingSkill>("Records/Skills/Used.dbr");
        auto* other = objects.CreateObjectFromFile<NotingSkill>("Records/Skills/Other.dbr");
        ASSERT_NE(used, nullptr);
        ASSERT_NE(other, nullptr);
        const uint32_t usedId = used->GetObjectId();
        skills.AddSkillId(usedId);
        skills.AddSkillId(other->GetObjectId());
        used->ReceiveStateUpdate(SkillState(1, true), true);
        other->ReceiveStateUpdate(SkillState(1, true), true);
        const uint32_t reference = skills.GetSkillReferenceNumber(usedId);
        const uint32_t otherReference = skills.GetSkillReferenceNumber(other->GetObjectId());
        ASSERT_TRUE(skills.StartSkill(reference, 0, WorldVec3(), 1, TargetLeadingData())) << c.name;

        // Drops the state and start lines, so the expected calls begin with the change itself.
        SkillCalls().clear();
        Object* successor = nullptr;
        if (c.change == Change::OtherReferenceUsed) {
            // Starting the other skill writes its own line but must not redirect the first use:
            // the hit and the end below still go by the first reference.
            EXPECT_TRUE(skills.StartSkill(otherReference, 0, WorldVec3(), 1, TargetLeadingData())) << c.name;
        } else if (c.change == Change::OtherSkillDestroyed) {
            objects.DestroyObjectEx(other, __FILE__, __LINE__);
            objects.DestroyPendingObjects(100);
        } else if (c.change != Change::None) {
            objects.DestroyObjectEx(used, __FILE__, __LINE__);
            // Carries the destruction out now, so that the id is free before a successor is made
            // under it.
            objects.DestroyPendingObjects(100);
            // Made at once, so that the freed memory is likely to be handed out again.
            if (c.change == Change::DestroyedAndNewSkillMade)
                successor = objects.CreateObjectFromFile("Records/Skills/Used.dbr");
            else if (c.change == Change::DestroyedAndSameKindUnderItsId)
                successor = objects.CreateObjectFromFile("Records/Skills/Heir.dbr", usedId);
            else if (c.change == Change::DestroyedAndPlainSkillUnderItsId)
                successor = objects.CreateObjectFromFile("Records/Skills/Plain.dbr", usedId);
            // In the plain Destroyed case there is no successor to check.
            if (c.change != Change::Destroyed) {
                ASSERT_NE(successor, nullptr) << c.name;
            }
        }
        // The successors are given no state, yet the heir is reached: the hit and the end go by
        // what the reference names and do not ask for a level.
        skills.HandleSkillAnimationCallback(hit, reference, 0, WorldVec3());
        // The answer is true when an EndAction was reached, as NotingSkill returns true there.
        // With nothing under the id, or with a plain skill, it is false.
        EXPECT_EQ(skills.HandleSkillAnimationCallback(end, reference, 0, WorldVec3()), c.ended) << c.name;
        EXPECT_EQ(SkillCalls(), c.calls) << c.name;
    }
}

TEST_F(SkillManagerTest, APetDestroyedBeforeTheUpdateIsPassedBy)
{
    Character* hero = Hero();
    ASSERT_NE(hero, nullptr);
    SkillManager& skills = hero->GetSkillManager();
    auto* kept = ObjectManager::Get()->CreateObjectFromFile<CountedPet>("Records/Test/Pet.dbr");
    auto* lost = ObjectManager::Get()->CreateObjectFromFile<CountedPet>("Records/Test/Pet.dbr");
    auto* dropped = ObjectManager::Get()->CreateObjectFromFile<CountedPet>("Records/Test/Pet.dbr");
    ASSERT_NE(kept, nullptr);
    ASSERT_NE(lost, nullptr);
    ASSERT_NE(dropped, nullptr);
    // The pet to be lost is pushed ahead of the kept one, so the update has to get past its dead
    // id to reach the other.
    skills.PushPetInitialize(lost);
    skills.PushPetInitialize(kept);
    skills.PushPetInitialize(dropped);
    skills.PopPetInitialize(dropped);
    ObjectManager::Get()->DestroyObjectEx(lost, __FILE__, __LINE__);
    // Completes the pending destruction, so the waiting id names nothing by the time of the
    // update.
    ObjectManager::Get()->DestroyPendingObjects(100);

    skills.Update(1);
    EXPECT_EQ(kept->initialUpdates, 1);
    EXPECT_EQ(dropped->initialUpdates, 0) << "pushed and popped";
    skills.Update(1);
    EXPECT_EQ(kept->initialUpdates, 1) << "the list is emptied";
}

} // namespace
} // namespace GAME
