/*
 * Tests character animation from record keys to played clips: how animation sets are filled, which
 * set the hand state selects, and what the events of a running animation set off. The fixture's
 * tests write records first, then either fill eight bare sets with LoadSets or make whole
 * characters. Results are read from the sets, from the sounds noted by RecordingSoundPak and from
 * the decals of the level. The list of played sounds and the random seed are shared between tests,
 * so the fixture resets both before each one. The last test covers pose changes made without
 * playing a clip.
 */
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Math/Rand15.h"
#include "Engine/Models/GraphicsMeshInstance.h"
#include "Engine/Models/SkeletalPose.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Render/Effects/DecalSet.h"
#include "Engine/Levels/Level.h"
#include "Engine/World/Region.h"
#include "Game/Characters/AnimationSet.h"
#include "Game/Characters/CharAnimationTable.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/CharacterActionBase.h"
#include "Game/Characters/CharacterActionHandler.h"
#include "Support/Game/AnimationEngine.h"
#include "Support/Game/CharacterWorld.h"
#include "Support/Game/RecordingSoundPak.h"
#include "Support/Game/TypedWeapon.h"

namespace GAME {
namespace {

// Counts the distinct key names of each style through a set, so a name used by two entries would
// count once. The totals pin the table: sHanded, dHanded and spear have 15 names more than the
// other styles, 189 against 174. Adding or removing a key for a style means changing its number
// here.
TEST(WeaponStyleKeysTest, EveryStyleReadsItsKeysUnderItsPrefix)
{
    const struct
    {
        int style;
        const char* prefix;
        std::size_t keys;
    } cases[] = {{0, "unarmed", 174}, {1, "sHanded", 189},   {2, "dHanded", 189},    {3, "spear", 189},
                 {4, "bow", 174},     {5, "staff", 174},     {6, "dualRanged", 174}, {7, "rangedOneHand", 174}};
    for (const auto& c : cases) {
        ASSERT_STREQ(GetWeaponStylePrefix(c.style), c.prefix);
        std::set<std::string> keys;
        for (const WeaponStyleAnimationKey& key : GetWeaponStyleAnimationKeys(c.prefix))
            for (const std::string* name : {&key.fileKey, &key.speedKey, &key.weightKey, &key.referenceKey})
                if (!name->empty()) {
                    // With position 0, rfind can match only at the very start, so this is a
                    // starts-with check.
                    EXPECT_EQ(name->rfind(c.prefix, 0), 0u) << *name;
                    keys.insert(*name);
                }
        EXPECT_EQ(keys.size(), c.keys) << c.prefix;
    }
    // Styles run from 0 to 7. The first index past them gets an empty prefix, not a null pointer.
    EXPECT_STREQ(GetWeaponStylePrefix(8), "");
    const auto bow = GetWeaponStyleAnimationKeys("bow");
    // Looks through all four name fields of each entry, so one call can ask for a file, speed,
    // weight or reference key.
    auto has = [&](const std::string& name) {
        for (const auto& key : bow)
            if (key.fileKey == name || key.speedKey == name || key.weightKey == name || key.referenceKey == name)
                return true;
        return false;
    };
    // The speed key is spelled Tran, without an s. The pair of checks pins that spelling, since a
    // key spelled otherwise would no longer find the value in records that use this one.
    EXPECT_TRUE(has("bowIdleTranAnimSpeed"));
    EXPECT_FALSE(has("bowIdleTransAnimSpeed"));
    EXPECT_TRUE(has("bowAttTurnLeft180AnimSpeed"));
    EXPECT_TRUE(has("bowBuffOtherWeight3"));
    EXPECT_FALSE(has("bowAttackIdleAnimWeight1")) << "the first idle entry weighs 100";
}

// Records of characters and animation tables over a headless engine that
// loads the animation files the test writes.
class CharacterAnimationTest : public CharacterWorldTest
{
protected:
    void SetUp() override
    {
        // The animation engine runs and its files exist before the base fixture sets up. If the
        // start fails, the assertion leaves SetUp before anything else is built.
        ASSERT_TRUE(animations.Start());
        for (const char* name : {"a.anm", "b.anm", "c.anm"})
            animations.WriteAnimation(name);
        CharacterWorldTest::SetUp();
        RecordingSoundPak::Played().clear();
        // A fixed seed makes random picks and sound chances come out the same on each run.
        SeedRand15(7);
    }

    void TearDown() override
    {
        // The characters first: they give their footprint type back to its
        // manager, which must still hold it.
        for (uint32_t id : characters)
            if (Character* character = ObjectManager::Get()->GetObject<Character>(id); character != nullptr)
                character->DestroyMe();
        // Carries out the pending destructions now and without a limit, so that the characters are
        // gone before the base fixture tears down.
        ObjectManager::Get()->DestroyPendingObjects(ObjectManager::kNoLimit);
        CharacterWorldTest::TearDown();
        // The current world is global state, so it is cleared to keep the next test from finding
        // this one's.
        World::SetCurrent(nullptr);
    }

    // Eight fresh sets filled from the record.
    void LoadSets(const std::string& record)
    {
        // A test has to write its records before it calls LoadSets, because they are mounted here.
        Mount();
        for (auto& set : sets)
            set = std::make_unique<AnimationSet>();
        // These pointers are borrowed, and sets stays the owner. The position in the array is the
        // style number, the same one GetWeaponStylePrefix takes: 0 is unarmed, 3 spear, 4 bow and
        // 5 staff.
        WeaponStyleSets pointers;
        for (std::size_t i = 0; i < pointers.size(); ++i)
            pointers[i] = sets[i].get();
        ASSERT_TRUE(LoadCharAnimationTable(record, pointers));
    }

    int CountAnimations(const AnimationSet& set) const
    {
        int count = 0;
        // Starts at 1 to leave out AnimationSet_TypeNone, which a set reports as existing even
        // when nothing was loaded into it. With it, an empty set would count 1 instead of 0.
        for (int type = 1; type < AnimationSet::kNumTypes; ++type)
            count += set.DoesAnimationExist(static_cast<AnimationSet_Type>(type));
        return count;
    }

    AnimationEngine animations;
    // Filled by LoadSets and left null in the tests that make characters. Declared after
    // animations, so the sets are destroyed before the animation engine.
    std::array<std::unique_ptr<AnimationSet>, kNumWeaponStyles> sets;
};

TEST_F(CharacterAnimationTest, ATableFillsOnlyTheSlotsItNames)
{
    records.Record("Records/Anims/Bow.dbr", {{"bowRunAnim", std::string("a.anm")}});
    LoadSets("Records/Anims/Bow.dbr");
    // One bow key must fill one slot of set 4 and leave the other seven sets at zero.
    for (int style = 0; style < kNumWeaponStyles; ++style) {
        EXPECT_EQ(CountAnimations(*sets[static_cast<std::size_t>(style)]), style == 4 ? 1 : 0) << style;
        EXPECT_TRUE(sets[static_cast<std::size_t>(style)]->DoesAnimationExist(AnimationSet_TypeNone));
    }
    EXPECT_TRUE(sets[4]->DoesAnimationExist(AnimationSet_TypeRun));
    EXPECT_NEAR(sets[4]->GetAnimSpeed(AnimationSet_TypeRun), 1.0f / 3.0f, 1e-5f) << "speed scale 1";
    // An empty record name is reported as a failure, not taken as a table without animations.
    EXPECT_FALSE(LoadCharAnimationTable("", {}));
}

// Weights decide which clip of a type is played. The first idle has weight 100 and the record
// gives the second none, so a hundred picks in a row must all be a.anm.
TEST_F(CharacterAnimationTest, TheFirstIdleWeighsAHundredAndSpecialsStopAtTheStylesCount)
{
    records.Record("Records/Anims/Table.dbr",
                   {{"unarmedAttackIdleAnim", std::string("a.anm")},
                    {"unarmedAttackIdleAnim2", std::string("b.anm")},
                    {"unarmedAttackIdleAnimSpeed2", 2.0f},
                    {"staffSpecialAnim11", std::string("c.anm")},
                    {"staffSpecialAnimRef11", std::string("Slam")},
                    {"spearSpecialAnim11", std::string("c.anm")},
                    {"spearSpecialAnimRef11", std::string("Slam")},
                    {"staffSpecialAnim10", std::string("b.anm")},
                    {"staffSpecialAnimRef10", std::string("Kick")}});
    LoadSets("Records/Anims/Table.dbr");
    Actor actor;
    for (int i = 0; i < 100; ++i) {
        // Each round starts from a stopped actor, so the name read from channel 0 belongs to the
        // clip just picked.
        actor.StopAnimations();
        ASSERT_TRUE(sets[0]->PlayAnimation(actor, AnimationSet_TypeAttackIdle, Name(), 1.0f, false, 0));
        ASSERT_EQ(actor.GetMeshInstance()->GetAnimChannel(0).GetCurrentAnimationName(), "a.anm");
    }
    // The speed of a type is the plain mean over its clips, whatever their weights. a.anm at the
    // default scale 1 counts 1/3 and b.anm at scale 2 counts 1/6, so the result is 0.25. A mean by
    // weight would have stayed at 1/3.
    EXPECT_NEAR(sets[0]->GetAnimSpeed(AnimationSet_TypeAttackIdle), (1.0f / 3.0f + 1.0f / 6.0f) / 2.0f, 1e-5f);
    // Specials are asked for by their reference name. The staff's set takes number 10 but not 11,
    // so it plays Kick and does not know Slam, while the spear's set takes number 11 as well.
    EXPECT_FALSE(sets[5]->PlayAnimation(actor, AnimationSet_TypeSpecial, Name::Create("Slam"), 1.0f, false, 0));
    EXPECT_TRUE(sets[5]->PlayAnimation(actor, AnimationSet_TypeSpecial, Name::Create("Kick"), 1.0f, false, 0));
    EXPECT_TRUE(sets[3]->PlayAnimation(actor, AnimationSet_TypeSpecial, Name::Create("Slam"), 1.0f, false, 0));
}

TEST_F(CharacterAnimationTest, AStunWhileStunnedPlaysNothing)
{
    records.Record("Records/Creatures/Stunned.dbr", {{"Class", std::string("Character")},
                                                     {"unarmedStunAnim", std::string("a.anm")},
                                                     {"unarmedLongIdleAnim", std::string("b.anm")}});
    Character* wolf = MakeCharacter("Records/Creatures/Stunned.dbr");
    ASSERT_NE(wolf, nullptr);
    AnimationSet* animations = wolf->GetAnimationSet();
    ASSERT_NE(animations, nullptr);

    wolf->ExecuteStun();
    EXPECT_EQ(animations->GetCurrentType(), AnimationSet_TypeStun);
    // The idle played between stays: the second stun plays nothing.
    ASSERT_TRUE(animations->PlayAnimation(*wolf, AnimationSet_TypeLongIdle, Name(), 1.0f, false, 0));
    wolf->ExecuteStun();
    EXPECT_EQ(animations->GetCurrentType(), AnimationSet_TypeLongIdle);
    // The state is still stun although the set now runs an idle. The action state, not the clip
    // being played, is what marks the character as stunned.
    EXPECT_EQ(wolf->GetActionState(), Character_ActionStateStun);
}

// A named table replaces the character's own animation keys as a whole. All three records hold
// unarmedRunAnim, yet Tabled cannot run because its table has only a walk. Broken can do neither:
// a table that is missing does not fall back to the record.
TEST_F(CharacterAnimationTest, ACharacterLoadsFromItsTableOrElseFromItsOwnRecord)
{
    records.Record("Records/Anims/Walker.dbr", {{"unarmedWalkAnim", std::string("a.anm")}});
    const struct
    {
        const char* record;
        const char* table;
        bool run;
        bool walk;
    } cases[] = {
        {"Records/Creatures/Own.dbr", "", true, false},
        {"Records/Creatures/Tabled.dbr", "Records/Anims/Walker.dbr", false, true},
        {"Records/Creatures/Broken.dbr", "Records/Anims/Missing.dbr", false, false},
    };
    for (const auto& c : cases)
        records.Record(c.record, {{"Class", std::string("Character")},
                                  {"charAnimationTableName", std::string(c.table)},
                                  {"unarmedRunAnim", std::string("b.anm")}});
    for (const auto& c : cases) {
        Character* character = MakeCharacter(c.record);
        ASSERT_NE(character, nullptr);
        EXPECT_EQ(character->CanPlayAnimation(AnimationSet_TypeRun), c.run) << c.record;
        EXPECT_EQ(character->CanWalk(), c.walk) << c.record;
    }
}

// What counts for the choice is whether a set exists, not what it holds. The archer's record has
// no bow keys, yet the bow's set is chosen once it has been made.
TEST_F(CharacterAnimationTest, TheHandStateChoosesAnExistingSetAndCancelsTheOldOne)
{
    records.Record("Records/Creatures/Archer.dbr",
                   {{"Class", std::string("Character")}, {"unarmedRunAnim", std::string("a.anm")}});
    records.Record("Records/Items/Bow.dbr", {{"Class", TypedWeapon::RecordClass()}, {"testWeaponType", 6}});
    Character* archer = MakeCharacter("Records/Creatures/Archer.dbr");
    ASSERT_NE(archer, nullptr);
    AnimationSet* unarmed = archer->GetAnimationSet();
    ASSERT_NE(unarmed, nullptr);
    // Null means that no set has been made for this hand state.
    EXPECT_EQ(archer->GetAnimationSet(EquipManager_HandStateBow), nullptr);
    ASSERT_TRUE(unarmed->PlayAnimation(*archer, AnimationSet_TypeRun, Name(), 1.0f, false, 0));
    EXPECT_NE(archer->GetCurrentAnimation(), nullptr);

    // Asking for a set that does not exist leaves the unarmed set in use and its running clip
    // untouched.
    archer->SetAnimation(EquipManager_HandStateBow);
    EXPECT_EQ(archer->GetAnimationSet(), unarmed) << "no bow set yet";
    EXPECT_EQ(unarmed->GetCurrentType(), AnimationSet_TypeRun);

    Object* bowItem = ObjectManager::Get()->CreateObjectFromFile("Records/Items/Bow.dbr");
    ASSERT_NE(bowItem, nullptr);
    archer->GetCombatManager().GetEquipManager().AttachItemAction(bowItem->GetObjectId(), EquipLocations_LeftHand);
    EXPECT_EQ(archer->GetCombatManager().GetHandState(), EquipManager_HandStateBow);
    // Makes the set for the hands as they are now, which is why the spear's set is still null
    // afterwards.
    archer->AllocateAnimSets();
    AnimationSet* bow = archer->GetAnimationSet(EquipManager_HandStateBow);
    ASSERT_NE(bow, nullptr);
    EXPECT_EQ(archer->GetAnimationSet(), bow);
    EXPECT_EQ(archer->GetAnimationSet(EquipManager_HandStateSpear), nullptr);

    // A value outside the known states selects the unarmed set. That also makes unarmed current
    // again, so the next call is a real switch from unarmed to bow.
    archer->SetAnimation(static_cast<EquipManager_HandState>(42));
    EXPECT_EQ(archer->GetAnimationSet(), unarmed) << "unknown hand states play unarmed";
    archer->SetAnimation(EquipManager_HandStateBow);
    EXPECT_EQ(unarmed->GetCurrentType(), AnimationSet_TypeNone) << "cancelled on the switch";
}

// A hero makes every style's set when it is made: a bow taken up later plays
// the bow's animations (here the run only the bow's set has), and the hero
// plays unarmed again once it is put down. Any other character makes only
// the set of the hands it was made with, and so keeps its unarmed set.
TEST_F(CharacterAnimationTest, AHeroTakingUpABowPlaysTheBowsSetAndOthersKeepTheirs)
{
    records.Record("Records/Items/HeroBow.dbr", {{"Class", TypedWeapon::RecordClass()}, {"testWeaponType", 6}});
    const struct
    {
        const char* className;
        // Also tells whether the current set changes at all, as the run exists only under the
        // bow's keys.
        bool runsWithTheBow;
    } cases[] = {{"Player", true}, {"Character", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.className);
        const std::string record = std::string("Records/Creatures/Bowman") + c.className + ".dbr";
        records.Record(record, {{"Class", std::string(c.className)},
                                {"unarmedAttackAnim1", std::string("a.anm")},
                                {"bowRunAnim", std::string("b.anm")},
                                {"bowAttackAnim1", std::string("c.anm")}});
        Character* bowman = MakeCharacter(record);
        ASSERT_NE(bowman, nullptr);
        AnimationSet* unarmed = bowman->GetAnimationSet();
        ASSERT_NE(unarmed, nullptr);
        // Even the hero, whose bow set already exists, cannot run yet: the question is put to the
        // current set alone.
        EXPECT_FALSE(bowman->CanPlayAnimation(AnimationSet_TypeRun));

        Object* bow = ObjectManager::Get()->CreateObjectFromFile("Records/Items/HeroBow.dbr");
        ASSERT_NE(bow, nullptr);
        EquipManager& hands = bowman->GetCombatManager().GetEquipManager();
        // The test calls neither SetAnimation nor AllocateAnimSets here. Attaching the bow, and
        // detaching it further down, must switch the sets without help.
        hands.AttachItemAction(bow->GetObjectId(), EquipLocations_LeftHand);
        ASSERT_EQ(bowman->GetCombatManager().GetHandState(), EquipManager_HandStateBow);
        EXPECT_EQ(bowman->GetAnimationSet() != unarmed, c.runsWithTheBow);
        EXPECT_EQ(bowman->CanPlayAnimation(AnimationSet_TypeRun), c.runsWithTheBow);
        EXPECT_TRUE(bowman->CanPlayAnimation(AnimationSet_TypeAttack)) << "an attack in either set";

        hands.DetachItemAction(bow->GetObjectId());
        EXPECT_EQ(bowman->GetAnimationSet(), unarmed);
        EXPECT_FALSE(bowman->CanPlayAnimation(AnimationSet_TypeRun));
    }
}

// An action that notes the events its character passes on.
class EventAction : public CharacterActionBase
{
public:
    // Keeps a reference to the log, so the vector has to live for as long as events can arrive.
    EventAction(uint32_t parent, std::vector<std::string>& log) : CharacterActionBase(parent), log(log) {}
    void AnimationCallback(const Name& event) override
    {
        // Compares the event with names made from known texts and logs the text that matches. An
        // event that is not listed, such as StopRotation, leaves no trace in the log, so a new
        // event under test has to be added here.
        for (const char* text : {"End", "Hit", "genericSound1", "genericSound2", "L Footstep"})
            if (event == Name::Create(text))
                log.push_back(text);
    }

private:
    std::vector<std::string>& log;
};

// An earlier stage can hold an event back from the later ones. The log shows what got as far as
// the action, so a missing entry means that the set or a sound kept it, or that it came on another
// channel.
TEST_F(CharacterAnimationTest, EventsGoToTheSetThenTheSoundsThenTheAction)
{
    records.Record("Records/Sounds/Cry.dbr", {{"Class", std::string("RecordingSoundPak")}});
    records.Record("Records/Creatures/Crier.dbr", {{"Class", std::string("Character")},
                                                  {"unarmedStunAnim", std::string("a.anm")},
                                                  {"genericSound1", std::string("Records/Sounds/Cry.dbr")},
                                                  {"genericSound1Chance", 100.0f},
                                                  {"genericSound2", std::string("Records/Sounds/Cry.dbr")},
                                                  {"genericSound2Chance", 0.05f}});
    Character* crier = PlaceCharacter("Records/Creatures/Crier.dbr", Vec3(1, 0, 1));
    ASSERT_NE(crier, nullptr);
    std::vector<std::string> log;
    int budget = 100;
    // Events reach the log only through this action, so it has to be executing before the first
    // callback.
    crier->GetActionHandler()->Execute(new EventAction(crier->GetObjectId(), log), budget);
    const Name end = Name::Create("End");

    // The last argument asks for two passes. The End of the first pass stays inside the set, and
    // the End of the second goes on to the action.
    ASSERT_TRUE(crier->GetAnimationSet()->PlayAnimation(*crier, AnimationSet_TypeStun, Name(), 1.0f, false, 2));
    crier->AnimationCallback(0, end);
    EXPECT_TRUE(log.empty()) << "the set swallows the first of two passes";
    crier->AnimationCallback(0, end);
    crier->AnimationCallback(0, Name::Create("Hit"));
    crier->AnimationCallback(1, Name::Create("Hit"));
    EXPECT_EQ(log, (std::vector<std::string>{"End", "Hit"})) << "channel 1 goes to the actor only";

    log.clear();
    // With chance 100 genericSound1 plays in each round, three plays in all, and none of its
    // events reaches the action. With chance 0.05 genericSound2 stays silent in these three
    // rounds, so its events pass through.
    for (int i = 0; i < 3; ++i) {
        crier->AnimationCallback(0, Name::Create("genericSound1"));
        crier->AnimationCallback(0, Name::Create("genericSound2"));
    }
    EXPECT_EQ(log, (std::vector<std::string>(3, "genericSound2"))) << "a sound that plays keeps its event";
    EXPECT_EQ(RecordingSoundPak::Played().size(), 3u);

    // The rotation is switched on first, so that the check below proves the event turned it off.
    crier->RotateTowardsTarget(true);
    crier->AnimationCallback(0, Name::Create("StopRotation"));
    EXPECT_FALSE(crier->IsRotatingTowardsTarget());
}

// The surface under the foot picks the sound and decides about the print: grass only sounds, dirt
// sounds and keeps a decal. A foot too far above the ground, or with nothing below it, does
// neither.
TEST_F(CharacterAnimationTest, AFootstepSoundsByItsSurfaceAndPrintsWhereTheGroundKeepsIt)
{
    records.Record("Records/Sounds/Grass.dbr", {{"Class", std::string("RecordingSoundPak")}});
    records.Record("Records/Sounds/Dirt.dbr", {{"Class", std::string("RecordingSoundPak")}});
    records.Record("Records/Decals/Foot.dbr", {{"Class", std::string("DecalType")}});
    records.Record("Records/Creatures/Walker.dbr", {{"Class", std::string("Character")},
                                                   {"footGrass", std::string("Records/Sounds/Grass.dbr")},
                                                   {"footDirt", std::string("Records/Sounds/Dirt.dbr")},
                                                   {"footPrint", std::string("Records/Decals/Foot.dbr")}});
    // Both blocks have their top at y = 0. Grass reaches from x = -4 to 4 and dirt from 16 to 24,
    // so the rows at 18, 20 and 22 are over dirt and the one at 40 is past both.
    WorldBlock* grass = build.Block(region, Vec3(0, -0.5f, 0), Vec3(4, 0.5f, 4));
    grass->surface = PhysicsSurface::Grass;
    WorldBlock* dirt = build.Block(region, Vec3(20, -0.5f, 0), Vec3(4, 0.5f, 4));
    dirt->surface = PhysicsSurface::Dirt;
    const DecalSet& decals = region->GetLevel(false)->GetDecalSet();

    const struct
    {
        Vec3 at;
        const char* event;
        std::vector<std::string> sounds;
        uint32_t decalFlags; // 0: no decal
    } cases[] = {
        {Vec3(0, 0, 0), "L Footstep", {"Records/Sounds/Grass.dbr"}, 0},
        {Vec3(18, 0, 0), "L Footstep", {"Records/Sounds/Dirt.dbr"}, 0x10000},
        {Vec3(20, 0, 0), "R Footstep", {"Records/Sounds/Dirt.dbr"}, 0x30000},
        {Vec3(22, 0.3f, 0), "R Footstep", {}, 0}, // more than h + 0.25 above the ground
        {Vec3(40, 0, 0), "L Footstep", {}, 0},    // nothing below
    };
    for (const auto& c : cases) {
        Character* walker = PlaceCharacter("Records/Creatures/Walker.dbr", c.at);
        ASSERT_NE(walker, nullptr);
        // The box is centred one unit up with a half height of one, so its bottom lies exactly at
        // the row's position.
        walker->SetRegionBoundingBox(ABBox(c.at + Vec3(0, 1, 0), Vec3(0.5f, 1, 0.5f)), false);
        RecordingSoundPak::Played().clear();
        // Prints of earlier rows stay in the level, so each row compares with the count taken just
        // before its own step.
        const int before = decals.GetNumDecals();
        walker->AnimationCallback(0, Name::Create(c.event));
        EXPECT_EQ(RecordingSoundPak::Played(), c.sounds) << c.event << " at " << c.at.x << "," << c.at.y;
        if (c.decalFlags == 0) {
            EXPECT_EQ(decals.GetNumDecals(), before);
        } else {
            ASSERT_EQ(decals.GetNumDecals(), before + 1);
            // The newest decal lies one before the next free slot. The mask keeps the upper 16
            // bits, where a left foot gives 0x10000 and a right foot 0x30000, and leaves the lower
            // bits untested.
            EXPECT_EQ(decals.GetDecal(decals.GetNextSlot() - 1).flags & 0xffff0000u, c.decalFlags);
        }
    }
}

TEST_F(CharacterAnimationTest, TheSpineBendsAtItsRateAndTheBreastBoneFollowsItsSupport)
{
    records.Record("Records/Creatures/Bender.dbr", {{"Class", std::string("Character")}});
    Character* bender = MakeCharacter("Records/Creatures/Bender.dbr");
    ASSERT_NE(bender, nullptr);
    // The limit of the bend, 40 degrees or about 0.698 radians. A target of -3 is cut to it, while
    // 0.25 lies within it and is taken as given.
    const float max = 40.0f * 3.14159265f / 180.0f;
    bender->SetSpineCurve(-3.0f);
    EXPECT_FLOAT_EQ(bender->GetSpineCurveTarget(), -max);
    bender->SetSpineCurve(0.25f);
    EXPECT_FLOAT_EQ(bender->GetSpineCurveTarget(), 0.25f);
    // Sets the far target again, as 0.25 has replaced it. Each update of 100 moves the curve by
    // 0.314159, which is pi per 1000. From 0 it goes to -0.314 and -0.628, and a full third step
    // would reach -0.942, beyond the target of -0.698.
    bender->SetSpineCurve(-3.0f);
    bender->Update_TweakPose(100);
    EXPECT_NEAR(bender->GetSpineCurve(), -0.314159f, 1e-4f);
    bender->Update_TweakPose(100);
    EXPECT_NEAR(bender->GetSpineCurve(), -0.628318f, 1e-4f);
    bender->Update_TweakPose(100);
    EXPECT_FLOAT_EQ(bender->GetSpineCurve(), -max) << "the last step stops at the target";

    const Name bone = Name::Create("Bone_Boob");
    SkeletalPose::AffineParts moved;
    moved.t[1] = 2.0f;
    // The expected height is 2 * (1 - support), with the support held between 0 and 1. A support
    // of 0.25 gives 1.5, a support of 1.5 acts as 1 and gives 0, and -1 acts as 0 and leaves the
    // bone at 2.
    const struct
    {
        float support;
        float y;
    } cases[] = {{1.5f, 0.0f}, {0.25f, 1.5f}, {0.0f, 2.0f}, {-1.0f, 2.0f}};
    for (const auto& c : cases) {
        bender->SetBreastSupport(c.support);
        // TweakPose changes the bone in the pose itself, so the moved position is put back for
        // each row. Otherwise a row would start from the result of the one before.
        bender->GetMeshInstance()->GetSkeletalPose().SetBone(bone, moved);
        bender->TweakPose();
        EXPECT_NEAR(bender->GetMeshInstance()->GetSkeletalPose().GetBone(bone).t[1], c.y, 1e-5f) << c.support;
    }
}

} // namespace
} // namespace GAME
