/*
 * Runs activated skills through a small world: a hero spawned by the fixture learns skills made
 * from records that each test writes, and starts them at aimed points or drives them directly. The
 * tests check what comes out, such as the animation played, the pool attack drawn, the projectile
 * made, the shake sent or the prop worn. Helper types stand in at the edges, fixing random draws
 * and noting weapon ids or camera shakes. Order matters throughout: records are written before the
 * skill is created, and a skill belongs to a character's manager before its reference number can
 * start it.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/EventManager.h"
#include "Engine/Math/RandomUniform.h"
#include "Engine/Models/Actor.h"
#include "Engine/Records/ObjectLookup.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Characters/AnimationSet.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/CharacterActions.h"
#include "Game/Items/EquipManager.h"
#include "Game/Items/Item.h"
#include "Game/Rules/TeamManager.h"
#include "Game/Skills/Effects/Prop.h"
#include "Game/Skills/Projectiles/ProjectileBase.h"
#include "Game/Skills/SkillActivatedSpell.h"
#include "Game/Skills/SkillActivatedWeaponPool.h"
#include "Game/Skills/SkillManager.h"
#include "Game/Skills/Skill_WPAttack.h"
#include "Support/Game/FightWorld.h"
#include "Support/Game/ScriptedSkillKind.h"
#include "Support/Game/ScriptedSkillManager.h"
#include "Support/Game/TypedWeapon.h"

namespace GAME {

// A spell kind of its own, so that the spell base can be made from a record.
class BasesTestSpell : public SkillActivatedSpell
{
    GAME_DECLARE_CLASS(BasesTestSpell)
};
GAME_REGISTER_CLASS(BasesTestSpell, SkillActivated)

namespace {

constexpr const char* kBasesSwing = "Records/Skills/Swing.dbr";
constexpr const char* kBasesArrow = "Records/Projectiles/Arrow.dbr";
// The pool test writes records at these two paths and then expects LoadDefaultSkills to find them,
// so they have to match the paths that loader reads.
constexpr const char* kBasesDefaultPool = "Records/Skills/Default/DefaultWPBasicAttack.dbr";
constexpr const char* kBasesDefaultAttack = "Records/Skills/Default/DefaultWeaponAttack.dbr";

// Answers every integer draw with `value` and notes the range it was asked for.
class FixedDraw : public RandomUniform
{
public:
    int IGenerate(int low, int high) override
    {
        // The value goes back without being fitted to the range, so a test has to choose one
        // within low and high. The noted range is checked afterwards.
        asked.push_back({low, high});
        return value;
    }
    int value = 0;
    std::vector<std::pair<int, int>> asked;
};

// An owner that notes which weapon id each hit gathers the weapon damage of.
class WeaponNotingOwner : public ScriptedSkillManager
{
public:
    void CollectAvailableOffensiveDamageAttributes(uint32_t weaponId, CombatAttributeAccumulator&) override
    {
        // Nothing is added to the accumulator, so the noted ids are the sole result, in call
        // order. A hit that gathers no weapon damage leaves the list empty.
        weapons.push_back(weaponId);
    }
    std::vector<uint32_t> weapons;
};

// Notes the camera shakes sent.
class ShakeLog : public EventHandlerInterface
{
public:
    // Registration lasts as long as the object. The event manager is given this pointer, so the
    // destructor has to take it back before the log goes out of scope.
    ShakeLog() { EventManager::Get()->Register(kCameraShakeEventId, this); }
    ~ShakeLog() override { EventManager::Get()->UnRegister(kCameraShakeEventId, this); }
    void HandleEvent(const GameEvent* event) override
    {
        // The cast is unchecked and holds because the log registers for the camera shake event
        // alone. Registering it for another event would make the cast invalid.
        const auto* shake = static_cast<const GameEvent_CameraShake*>(event);
        shakes.push_back({shake->durationMs, shake->amplitude});
    }
    const char* GetHandlerTypeName() const override { return "ShakeLog"; }
    std::vector<std::pair<float, float>> shakes;
};

// Gives each test a hero at (5, 0, 5) with a plain attack and both turning attacks, plus a swing
// record that fires an arrow. Skills are learned inside the tests, because a test may first need
// to add records of its own.
class SkillActivatedBasesTest : public FightWorldTest
{
protected:
    void SetUp() override
    {
        // A fatal assertion leaves just the function it stands in, so the base setup could fail
        // and this one carry on. The wrapper stops here instead.
        ASSERT_NO_FATAL_FAILURE(FightWorldTest::SetUp());
        records.Record(kBasesArrow, {Text("Class", "ProjectileArrowLike"), {"projectileVelocity", 20.0f},
                                {"projectileDistance", 14.0f}});
        // The piercing value of 15 is read back from the arrow in the projectile test, so the two
        // numbers have to change together.
        skillRecords.Skill(kBasesSwing, ScriptedSkillKind::RecordClass(),
                           {{"skillMaxLevel", 1},
                            Text("scriptedExecute", "Ranged"),
                            {"skillProjectileName", std::vector<std::string>{kBasesArrow}},
                            {"projectilePiercing", std::vector<float>{15.0f}}});
        hero = Spawn(kHero, Vec3(5, 0, 5));
        ASSERT_NE(hero, nullptr);
        for (AnimationSet_Type type :
             {AnimationSet_TypeAttack, AnimationSet_TypeAttTurnRight90, AnimationSet_TypeAttTurnLeft90})
            hero->GetAnimationSet()->AddAnimation(type, "anim.anm", 1.0f, 100.0f, "");
    }

    // A skill of the record owned by the character, enabled at level 1.
    template <typename T>
    T* Learn(Character& character, const std::string& record)
    {
        // Mounting on each call lets a test write records right up to the moment it learns the
        // skill that needs them.
        Mount();
        T* skill = ObjectManager::Get()->CreateObjectFromFile<T>(record);
        // Fatal assertions cannot be used in a function that returns a value, so a failed creation
        // is handed back as null and callers assert on it.
        if (skill == nullptr)
            return nullptr;
        // The manager takes the skill by object id. Reference later turns that same id into the
        // number StartSkill expects, so a skill that skipped this step could not be started
        // through it.
        character.GetSkillManager().AddSkillId(skill->GetObjectId());
        skill->ReceiveStateUpdate(SkillState(1, true), true);
        return skill;
    }
    uint32_t Reference(const Character& character, const Skill& skill) const
    {
        return character.GetSkillManager().GetSkillReferenceNumber(skill.GetObjectId());
    }

    Character* hero = nullptr;
};

TEST_F(SkillActivatedBasesTest, APlayerTurnsIntoAnAttackAtFortyFiveDegreesAndMore)
{
    auto* swing = Learn<ScriptedSkillKind>(*hero, kBasesSwing);
    ASSERT_NE(swing, nullptr);
    const WorldCoords& coords = hero->GetCoords();
    // Angles are measured from the character's Z axis, positive towards its X axis, which is the
    // left turn here. At 44 degrees the plain attack plays and the turning flag stays set; at 46
    // the turning attack plays and the flag is cleared.
    const struct
    {
        float degrees;
        AnimationSet_Type played;
        bool stillTurning;
    } cases[] = {
        {0.0f, AnimationSet_TypeAttack, true},
        {44.0f, AnimationSet_TypeAttack, true},
        {-44.0f, AnimationSet_TypeAttack, true},
        {46.0f, AnimationSet_TypeAttTurnLeft90, false},
        {-46.0f, AnimationSet_TypeAttTurnRight90, false},
        {170.0f, AnimationSet_TypeAttTurnLeft90, false},
    };
    for (const auto& c : cases) {
        // For 46 degrees the offset comes to about 2.08 along Z and 2.16 along X, a point three
        // units away horizontally and two units up.
        const float radians = c.degrees * 3.14159265f / 180.0f;
        // Height makes no difference: only the horizontal direction counts.
        const Vec3 offset = (coords.GetZAxis() * std::cos(radians) + coords.GetXAxis() * std::sin(radians)) * 3.0f +
                            Vec3(0.0f, 2.0f, 0.0f);
        WorldVec3 aim = coords.GetOrigin();
        aim.TranslateInRegion(offset);
        // Clears the animation left by the previous case, so the type read below comes from this
        // start.
        hero->GetAnimationSet()->Cancel();
        // The flag is raised before the start, so finding it false afterwards shows that the start
        // itself cleared it.
        hero->RotateTowardsTarget(true);
        ASSERT_TRUE(hero->StartSkill(Reference(*hero, *swing), 0, aim, 7)) << c.degrees;
        EXPECT_EQ(hero->GetAnimationSet()->GetCurrentType(), c.played) << c.degrees;
        EXPECT_EQ(hero->IsRotatingTowardsTarget(), c.stillTurning) << c.degrees;
    }

    // Anyone but a player faces its target first and plays the attack.
    Character* wolf = Spawn(kWolf, Vec3(9, 0, 5));
    ASSERT_NE(wolf, nullptr);
    wolf->GetAnimationSet()->AddAnimation(AnimationSet_TypeAttack, "anim.anm", 1.0f, 100.0f, "");
    auto* bite = Learn<ScriptedSkillKind>(*wolf, kBasesSwing);
    ASSERT_NE(bite, nullptr);
    // Straight along the X axis is 90 degrees off, an angle at which the hero would have played a
    // turning attack.
    WorldVec3 aside = wolf->GetCoords().GetOrigin();
    aside.TranslateInRegion(wolf->GetCoords().GetXAxis() * 3.0f);
    wolf->RotateTowardsTarget(true);
    ASSERT_TRUE(wolf->StartSkill(Reference(*wolf, *bite), 0, aside, 7));
    EXPECT_EQ(wolf->GetAnimationSet()->GetCurrentType(), AnimationSet_TypeAttack);
    EXPECT_TRUE(wolf->IsRotatingTowardsTarget());

    // A set without turning attacks plays the plain attack at any angle, still turning to the foe.
    Character* bare = Spawn(kHero, Vec3(5, 0, 9));
    ASSERT_NE(bare, nullptr);
    bare->GetAnimationSet()->AddAnimation(AnimationSet_TypeAttack, "anim.anm", 1.0f, 100.0f, "");
    auto* bareSwing = Learn<ScriptedSkillKind>(*bare, kBasesSwing);
    ASSERT_NE(bareSwing, nullptr);
    // Both signs are tried because left and right use separate turning animations, and each has to
    // fall back to the plain attack when missing.
    for (const float side : {3.0f, -3.0f}) {
        WorldVec3 beside = bare->GetCoords().GetOrigin();
        beside.TranslateInRegion(bare->GetCoords().GetXAxis() * side);
        bare->GetAnimationSet()->Cancel();
        bare->RotateTowardsTarget(true);
        ASSERT_TRUE(bare->StartSkill(Reference(*bare, *bareSwing), 0, beside, 7)) << side;
        EXPECT_EQ(bare->GetAnimationSet()->GetCurrentType(), AnimationSet_TypeAttack) << side;
        EXPECT_TRUE(bare->IsRotatingTowardsTarget()) << side;
    }

    // A disabled skill does not start.
    swing->ReceiveStateUpdate(SkillState(1, false), true);
    EXPECT_FALSE(hero->StartSkill(Reference(*hero, *swing), 0, aside, 7));
}

TEST_F(SkillActivatedBasesTest, AnAttackActionHandsItsLeadingDataToTheSkill)
{
    auto* swing = Learn<ScriptedSkillKind>(*hero, kBasesSwing);
    Character* wolf = Spawn(kWolf, Vec3(9, 0, 5));
    ASSERT_TRUE(swing && wolf);
    TargetLeadingData leading;
    leading.useLeading = true;
    leading.shooterId = hero->GetObjectId();
    leading.targetId = wolf->GetObjectId();
    // The leading data travels inside the action. Execute starts the skill from the reference
    // number, and the same data should then be readable on the skill.
    AttackAction attack(hero->GetObjectId(), wolf->GetObjectId(), wolf->GetCoords().GetOrigin(),
                        Reference(*hero, *swing), 7, leading);
    attack.Execute();
    // Checked before the leading data, since a skill that never started would make the comparisons
    // below fail for a misleading reason.
    ASSERT_EQ(hero->GetActionState(), Character_ActionStateAttack) << "the skill did not start";
    const TargetLeadingData& reached = swing->GetLeadingData();
    EXPECT_TRUE(reached.useLeading);
    EXPECT_EQ(reached.shooterId, hero->GetObjectId());
    EXPECT_EQ(reached.targetId, wolf->GetObjectId());
}

TEST_F(SkillActivatedBasesTest, ThePoolSharesAHundredPointsWithTheDefaultAttackWhichKeepsItsFloor)
{
    // The weight of 20 is the floor. The default attack takes what the others leave of 100 points,
    // but no less than this.
    skillRecords.Skill(kBasesDefaultPool, "Skill_WPAttack", {{"skillMaxLevel", 1}, {"skillChanceWeight", std::vector<int>{20}}});
    skillRecords.Skill(kBasesDefaultAttack, "SkillActivatedWeaponPool", {{"skillMaxLevel", 1}});
    // With 30 and 50 the default gets the remaining 20, for a total of 100. With 70 and 60 nothing
    // remains of the 100, so the floor of 20 is added to 130 and the total is 150.
    const struct
    {
        int first;
        int second;
        int total;
    } cases[] = {{30, 50, 100}, {70, 60, 150}};
    // Moves each fighter four units further along, so the second is not spawned on top of the
    // first.
    float z = 10.0f;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + " and " + std::to_string(c.second));
        // The tag keeps the record names of the two cases apart, so the second case cannot pick up
        // skills with the first case's weights.
        const std::string tag = std::to_string(c.first) + "_" + std::to_string(c.second);
        skillRecords.Skill("Records/Skills/A" + tag + ".dbr", "Skill_WPAttack",
                           {{"skillMaxLevel", 1}, {"skillChanceWeight", std::vector<int>{c.first}}});
        skillRecords.Skill("Records/Skills/B" + tag + ".dbr", "Skill_WPAttack",
                           {{"skillMaxLevel", 1}, {"skillChanceWeight", std::vector<int>{c.second}}});
        records.Record("Records/Skills/Pool" + tag + ".dbr",
                       {Text("skillName1", ("Records/Skills/A" + tag + ".dbr").c_str()),
                        {"skillLevel1", std::vector<int>{1, 1, 1}},
                        Text("skillName2", ("Records/Skills/B" + tag + ".dbr").c_str()),
                        {"skillLevel2", std::vector<int>{1, 1, 1}}});
        Character* fighter = Spawn(kWolf, Vec3(3, 0, z));
        z += 4.0f;
        ASSERT_NE(fighter, nullptr);
        fighter->GetAnimationSet()->AddAnimation(AnimationSet_TypeAttack, "anim.anm", 1.0f, 100.0f, "");
        SkillManager& skills = fighter->GetSkillManager();
        // Skills enable themselves where their character is controlled.
        skills.SetAsControllingManager();
        // The returned id is that of the default weapon attack, which is the pool skill itself.
        // The pool attack it falls back on has a separate id, fetched below.
        const uint32_t defaultAttack = skills.LoadDefaultSkills();
        ASSERT_NE(defaultAttack, 0u) << "the default records are read";
        const uint32_t defaultPool = skills.GetDefaultWPSkillId();
        ASSERT_NE(defaultPool, 0u);
        skills.LoadSkills("Records/Skills/Pool" + tag + ".dbr", 2);
        Frame(1);
        const uint32_t a = skills.FindSkillId("Records/Skills/A" + tag + ".dbr");
        const uint32_t b = skills.FindSkillId("Records/Skills/B" + tag + ".dbr");
        ASSERT_NE(a, 0u);
        ASSERT_NE(b, 0u);

        // Each band is tested at both ends, and upper bounds are inclusive. For 30 and 50, draws 0
        // to 30 choose the first, 31 to 80 the second and 81 to 100 the default. For 70 and 60 the
        // bands end at 70, 130 and 150.
        const struct
        {
            int draw;
            uint32_t chosen;
        } draws[] = {{0, a},
                     {c.first, a},
                     {c.first + 1, b},
                     {c.first + c.second, b},
                     {c.first + c.second + 1, defaultPool},
                     {c.total, defaultPool}};
        for (const auto& d : draws) {
            // A new generator for every draw keeps its list of ranges to this one selection, so a
            // size of 1 proves that a selection draws exactly once.
            FixedDraw random;
            random.value = d.draw;
            EXPECT_EQ(skills.SelectWeaponPoolSkill(random), d.chosen) << "draw " << d.draw;
            ASSERT_EQ(random.asked.size(), 1u);
            EXPECT_EQ(random.asked[0], (std::pair<int, int>{0, c.total}));
        }

        // A start draws with the action's seed, so every machine draws the
        // same attack, which then runs the use.
        auto* pool = FindObject<SkillActivatedWeaponPool>(defaultAttack);
        ASSERT_NE(pool, nullptr);
        for (const uint32_t seed : {3u, 11u, 12345u}) {
            // The expected attack comes from an equally seeded generator, not a fixed id, so the
            // test holds whatever sequence the generator produces.
            RandomUniform same;
            same.Seed(seed);
            const uint32_t expected = skills.SelectWeaponPoolSkill(same);
            // The action carries its seed in 16 bits. All three seeds fit, so the cast changes
            // nothing and both generators start alike.
            EXPECT_TRUE(fighter->StartSkill(Reference(*fighter, *pool), 0, At(3, 18), static_cast<uint16_t>(seed)));
            EXPECT_EQ(pool->GetChosenAttackId(), expected) << "seed " << seed;
            const auto* chosen = FindObject<Skill_WPAttack>(expected);
            ASSERT_NE(chosen, nullptr);
            EXPECT_EQ(chosen->GetParentSkillId(), pool->GetObjectId());
        }
    }
}

TEST_F(SkillActivatedBasesTest, PoolAttacksWeighNothingWhileDisabledAndShareThePoolsHitCount)
{
    skillRecords.Skill("Records/Skills/Jab.dbr", "Skill_WPAttack",
                       {{"skillMaxLevel", 1}, {"skillChanceWeight", std::vector<int>{40}}});
    skillRecords.Skill(kBasesDefaultAttack, "SkillActivatedWeaponPool", {{"skillMaxLevel", 1}});
    auto* jab = Learn<Skill_WPAttack>(*hero, "Records/Skills/Jab.dbr");
    auto* pool = Learn<SkillActivatedWeaponPool>(*hero, kBasesDefaultAttack);
    ASSERT_NE(jab, nullptr);
    ASSERT_NE(pool, nullptr);
    // The argument decides whether a disabled skill still reports its weight: with false it drops
    // to 0, with true the recorded 40 remains.
    EXPECT_EQ(jab->GetChanceWeight(false), 40);
    jab->ReceiveStateUpdate(SkillState(1, false), true);
    EXPECT_EQ(jab->GetChanceWeight(false), 0);
    EXPECT_EQ(jab->GetChanceWeight(true), 40);

    EXPECT_EQ(jab->GetHitIteration(), 0) << "no pool: no count";
    // From here the attack's hit count is the pool's. Two increments through the attack read as 2
    // on both, and clearing through the attack resets the pool.
    jab->SetParentSkillId(pool->GetObjectId());
    pool->ClearHitIteration();
    jab->IncHitIteration();
    jab->IncHitIteration();
    EXPECT_EQ(pool->GetHitIteration(), 2);
    EXPECT_EQ(jab->GetHitIteration(), 2);
    jab->ClearHitIteration();
    EXPECT_EQ(pool->GetHitIteration(), 0);

    // A start whose draw names no pool attack fails: nothing was loaded as
    // the default pool attack, and the learned one is disabled.
    EXPECT_FALSE(hero->StartSkill(Reference(*hero, *pool), 0, At(5, 8), 1));
}

TEST_F(SkillActivatedBasesTest, ASpellThatUsesAllDamageNamesItselfInPlaceOfTheWeapon)
{
    Character* wolf = Spawn(kWolf, Vec3(6, 0, 5));
    ASSERT_NE(wolf, nullptr);
    // Using all damage with weapon id 0 gathers under the spell's own id, while id 77 is passed on
    // unchanged. Without that setting nothing is gathered, even with the use-weapon flag raised.
    const struct
    {
        bool usesAll;
        uint32_t weaponId;
        bool useWeapon;
        bool self;     // the skill's own id is gathered
        uint32_t gathered;
    } cases[] = {
        {true, 0, false, true, 0},  // neither the weapon's nor the bare hands' damage
        {true, 77, false, false, 77},
        {false, 0, true, false, 0}, // the result's use-weapon flag is not the spell's
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string record = "Records/Skills/Spell" + std::to_string(n++) + ".dbr";
        skillRecords.Skill(record, "BasesTestSpell", {{"skillMaxLevel", 1}, {"projectileUsesAllDamage", c.usesAll}});
        Mount();
        auto* spell = ObjectManager::Get()->CreateObjectFromFile<BasesTestSpell>(record);
        ASSERT_NE(spell, nullptr);
        // This owner replaces the hero's manager so the gathered ids can be noted, and its parent
        // is set to the hero the spell acts for.
        WeaponNotingOwner owner;
        owner.parent = hero;
        spell->SetManager(&owner);
        spell->SetSkillLevel(1);
        spell->TargetResult(*hero, {wolf->GetObjectId()}, hero->GetCoords(), 5, c.weaponId, c.useWeapon);
        // Comparing whole lists checks the number of gatherings as well as the id: one target
        // gives one entry, or none where the spell does not use all damage.
        std::vector<uint32_t> expected;
        if (c.usesAll)
            expected.push_back(c.self ? spell->GetObjectId() : c.gathered);
        EXPECT_EQ(owner.weapons, expected) << record;
        // The owner is a local that dies at the end of this pass, so the spell lets go of it
        // before being destroyed.
        spell->SetManager(nullptr);
        ObjectManager::Get()->DestroyObjectEx(spell, __FILE__, __LINE__);
    }
}

TEST_F(SkillActivatedBasesTest, AProjectileIsMadeUnderTheCarriedIdWithWhatTheSkillDecided)
{
    auto* swing = Learn<ScriptedSkillKind>(*hero, kBasesSwing);
    ASSERT_NE(swing, nullptr);
    Character* wolf = Spawn(kWolf, Vec3(12, 0, 5));
    ASSERT_NE(wolf, nullptr);
    // The id is reserved before any projectile exists, so the caller can look the projectile up by
    // it. The first call below makes nothing, which leaves the id free for the second.
    const uint32_t id = ObjectManager::Get()->CreateObjectID();

    // The base takes its projectile from the weapon alone: without one it
    // makes nothing.
    swing->SkillActivated::CreateProjectile(*hero, hero->GetCoords(), wolf->GetObjectId(), At(12, 5), 0, id, 9);
    EXPECT_EQ(ObjectManager::Get()->GetObject(id), nullptr);

    // Called without the class qualifier, this reaches the scripted kind's own version, which
    // makes an arrow even though the weapon id is still 0.
    swing->CreateProjectile(*hero, hero->GetCoords(), wolf->GetObjectId(), At(12, 5), 0, id, 9);
    auto* arrow = ObjectManager::Get()->GetObject<ProjectileBase>(id);
    ASSERT_NE(arrow, nullptr);
    const ProjectileInfo& info = arrow->GetInfo();
    EXPECT_EQ(info.skillId, swing->GetObjectId());
    EXPECT_EQ(info.casterId, hero->GetObjectId());
    EXPECT_EQ(info.targetId, wolf->GetObjectId());
    EXPECT_FLOAT_EQ(info.piercingChance, 15.0f);
    EXPECT_TRUE(info.team == hero->GetTeam());
    EXPECT_TRUE(arrow->IsInWorld()) << "sent on its way";

    // Its report becomes a hit of its own, sent only where the caster is
    // controlled, and only while the caster is there.
    swing->TargetInformation(info, hero->GetCoords(), {wolf->GetObjectId()});
    EXPECT_EQ(swing->results, 0);
    hero->GetSkillManager().SetAsControllingManager();
    // Raises the count to 1 so that the 0 read after the report shows a reset and not merely a
    // count that was never touched.
    swing->IncHitIteration();
    swing->TargetInformation(info, hero->GetCoords(), {wolf->GetObjectId()});
    EXPECT_EQ(swing->results, 1);
    EXPECT_EQ(swing->GetHitIteration(), 0) << "a report pays no costs";
    // Works on a copy, because info refers to the arrow's own data. With caster id 0 the report is
    // dropped and the result count stays at 1.
    ProjectileInfo orphan = info;
    orphan.casterId = 0;
    swing->TargetInformation(orphan, hero->GetCoords(), {wolf->GetObjectId()});
    EXPECT_EQ(swing->results, 1);
}

// A shake lasts the record's seconds in whole milliseconds; one too short to
// feel is not sent.
TEST_F(SkillActivatedBasesTest, ACameraShakeGoesOutOnlyForARecordedTime)
{
    // The time is cut down, not rounded: 0.2509 seconds is 250.9 milliseconds and goes out as 250.
    // At 0.00005 seconds the whole part is 0, so no event is sent.
    const struct
    {
        float seconds;
        std::vector<std::pair<float, float>> sent;
    } cases[] = {
        {0.0f, {}},
        {0.00005f, {}},
        {0.2509f, {{250.0f, 1.5f}}},
        {2.0f, {{2000.0f, 1.5f}}},
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string record = "Records/Skills/Shake" + std::to_string(n++) + ".dbr";
        skillRecords.Skill(record, ScriptedSkillKind::RecordClass(),
                           {{"skillMaxLevel", 1}, {"cameraShakeDurationSecs", c.seconds}, {"cameraShakeAmplitude", 1.5f}});
        auto* skill = Learn<ScriptedSkillKind>(*hero, record);
        ASSERT_NE(skill, nullptr);
        // Made afresh for every record, so each comparison sees the shakes of one call alone.
        ShakeLog log;
        skill->CameraShake(*hero);
        EXPECT_EQ(log.shakes, c.sent) << c.seconds;
    }
}

// The prop events hang the skill's prop on the character among its
// equipment, over what it wears at that point; a cancel takes it off.
TEST_F(SkillActivatedBasesTest, PropEventsHangTheSkillsPropOverWhatIsWornThere)
{
    // The torch attaches at the right hand, the same place the sword is worn, which is what makes
    // the sword disappear under it.
    records.Record("Records/Props/Torch.dbr", {Text("Class", "Prop"), Text("propAttachPoint", "R Hand")});
    records.Record("Records/Items/Sword.dbr", {{"Class", TypedWeapon::RecordClass()}, {"testWeaponType", 3}});
    records.Record("Records/Items/Ring.dbr", {{"Class", TypedWeapon::RecordClass()}});
    skillRecords.Skill("Records/Skills/Torch.dbr", ScriptedSkillKind::RecordClass(),
                       {{"skillMaxLevel", 1}, Text("propName1", "Records/Props/Torch.dbr")});
    auto* torchSkill = Learn<ScriptedSkillKind>(*hero, "Records/Skills/Torch.dbr");
    ASSERT_NE(torchSkill, nullptr);
    // The prop object exists as soon as the skill is learned. The events below attach and detach
    // this one object instead of making a new one.
    auto* torch = FindObject<Prop>(torchSkill->GetProp1());
    ASSERT_NE(torch, nullptr);
    // The items are created without another mount, so their records had to be written before the
    // skill was learned above.
    auto* sword = ObjectManager::Get()->CreateObjectFromFile<Item>("Records/Items/Sword.dbr");
    auto* ring = ObjectManager::Get()->CreateObjectFromFile<Item>("Records/Items/Ring.dbr");
    ASSERT_TRUE(sword && ring);
    hero->AttachItemAction(sword->GetObjectId(), EquipLocations_RightHand);
    // The ring sits on the upper body as a control: it has to stay visible while the right hand is
    // covered.
    hero->AttachItemAction(ring->GetObjectId(), EquipLocations_UpperBody);
    const uint32_t reference = Reference(*hero, *torchSkill);
    const auto event = [&](const char* name) {
        return hero->HandleSkillAnimationCallback(Name::Create(name), reference, 0, At(5, 8));
    };
    const EquipManager& equipment = hero->GetCombatManager().GetEquipManager();

    // Both names act on the first prop. The second pass relies on the removal having restored
    // everything, since it starts with the same torch and sword.
    for (const char* add : {"SkillPropAdd", "SkillProp1Add"}) {
        SCOPED_TRACE(add);
        // The callback returns false even though the prop is attached, so its result cannot be
        // read as success or failure; the checks that follow look at the effects.
        EXPECT_FALSE(event(add));
        EXPECT_EQ(torch->GetParent(), hero);
        EXPECT_TRUE(equipment.HasPropAttachment(torch->GetObjectId()));
        EXPECT_FALSE(sword->IsVisible()) << "covered by the prop";
        EXPECT_TRUE(ring->IsVisible()) << "worn elsewhere";
        EXPECT_FALSE(event("SkillProp1Hide"));
        EXPECT_FALSE(torch->IsVisible());
        EXPECT_FALSE(event("SkillPropRemove"));
        EXPECT_EQ(torch->GetParent(), nullptr);
        // Removal also undoes the hide event, so a prop hidden during one use does not stay
        // invisible for the next.
        EXPECT_TRUE(torch->IsVisible());
        EXPECT_TRUE(sword->IsVisible());
        EXPECT_FALSE(equipment.HasPropAttachment(torch->GetObjectId()));
    }

    // The second prop's events leave a skill without one alone.
    EXPECT_FALSE(event("SkillProp2Add"));
    EXPECT_EQ(torch->GetParent(), nullptr);

    EXPECT_FALSE(event("SkillPropAdd"));
    // Has to hold before the cancel, otherwise the null parent expected afterwards would prove
    // nothing.
    ASSERT_EQ(torch->GetParent(), hero);
    hero->CancelSkillAction(reference);
    EXPECT_EQ(torch->GetParent(), nullptr);
    EXPECT_TRUE(sword->IsVisible());
}

} // namespace
} // namespace GAME
