/*
 * Checks that skill records turn into the right profile values, from shared loading through
 * per-level lookup to displayed text. Most tests build a field list, hand it to the fixture's
 * Load, which writes the record, mounts the records and asks the game engine for the profile, and
 * then compare getters with the written values. Level arguments count from one, and level zero
 * stands for a skill not yet learned, giving fallbacks or zeros. The modifier text test needs no
 * record and fills its structs by hand. The last test drives a loaded profile through the event
 * manager instead of through getters alone.
 */
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/EventManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Items/Weapon.h"
#include "Game/Rules/GameEvents.h"
#include "Game/Skills/SkillProfile.h"
#include "Support/Game/CharacterWorld.h"
#include "Support/Game/RecordingLocalization.h"
#include "Support/Game/SkillRecords.h"

namespace GAME {
namespace {

class SkillProfileTest : public CharacterWorldTest
{
protected:
    // Writes one record and returns its profile. It can be called several times in one test,
    // because the engine is made on the first call and reused after that. The record has to be
    // added before Mount, and the table is looked up only after it.
    const SkillProfile& Load(const std::string& path, const SkillRecords::Fields& fields)
    {
        skills.Skill(path, "Skill", fields);
        // A second engine would hold its own profiles, so an existing one is kept and references
        // returned by earlier Load calls stay comparable with later ones.
        GameEngine& engine = rules != nullptr ? *rules : MakeGameEngine();
        Mount();
        const LoadTable* table = ObjectManager::Get()->LoadTableFile(path);
        EXPECT_NE(table, nullptr);
        // A function that returns a value cannot use ASSERT, so a missing table is only noted as a
        // failure above. This stand-by table keeps the return line from dereferencing null, and
        // being static it outlives the call.
        static const LoadTable empty;
        return *engine.LoadSkillResource(Name::Create(path.c_str()), table != nullptr ? *table : empty);
    }

    // Built on the inherited record set, so skills added here and records added directly are
    // mounted together.
    SkillRecords skills{records};
};

TEST_F(SkillProfileTest, OneSharedProfilePerRecordAndTheEmptyOneForOthers)
{
    // This test does by hand what Load does, because the threads below must be the first to ask
    // for the profile.
    skills.Skill("Records/Skills/Shared.dbr", "Skill", {{"skillDisplayName", std::string("tagShared")}});
    MakeGameEngine();
    const LoadTable* table = ObjectManager::Get()->LoadTableFile("Records/Skills/Shared.dbr");
    ASSERT_NE(table, nullptr);
    const Name name = Name::Create("Records/Skills/Shared.dbr");

    // Loaders racing on first use all get the one profile.
    std::vector<const SkillProfile*> seen(4, nullptr);
    // The result vector has its full size before any thread starts, so the slot addresses handed
    // out stay valid and no two threads write the same element.
    std::vector<std::thread> threads;
    // The slot's address is copied into each lambda, since the loop variable itself is gone by the
    // time a thread may run. The name, table and engine are captured by reference and outlive the
    // threads.
    for (auto& slot : seen)
        threads.emplace_back([&, out = &slot] { *out = rules->LoadSkillResource(name, *table); });
    // Joining comes before any check: it ends the writes to the slots, and a std::thread destroyed
    // while still joinable would terminate the program.
    for (auto& thread : threads)
        thread.join();
    // Without this check four null results would count as one shared profile.
    ASSERT_NE(seen[0], nullptr);
    for (const SkillProfile* each : seen)
        EXPECT_EQ(each, seen[0]);
    // A lookup by name alone, without a table, must find the profile that the racing calls
    // registered.
    EXPECT_EQ(rules->GetSkillResource(name), seen[0]);
    EXPECT_EQ(seen[0]->GetDisplayNameTag(), "tagShared");

    // An unknown name yields a usable placeholder instead of null, so callers can read from it
    // without a check. Its aura duration of 1 is the same fallback a record without that key
    // gives.
    const SkillProfile* missing = rules->GetSkillResource(Name::Create("Records/Skills/Never.dbr"));
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->GetDisplayNameTag(), "Invalid Skill Profile");
    EXPECT_EQ(missing->GetSpellAuraDuration(3), 1.0f);
}

TEST_F(SkillProfileTest, PerLevelValuesFollowTheLevelRule)
{
    // The rule under test: level 0 gives the fallback, level n reads element n - 1, and levels
    // past the end repeat the last element.
    SkillRecords::Fields fields = SkillRecords::ProfileLevelArrays();
    const SkillProfile& profile = Load("Records/Skills/Levels.dbr", fields);
    const SkillProfile& empty = Load("Records/Skills/NoLevels.dbr", {});

    // One row per numeric key, so that a single loop can put every getter through the same five
    // checks.
    struct Case
    {
        const char* key;
        // Lambdas without captures convert to this plain function pointer. Getters with other
        // numeric results are cast to float so that all rows share one signature.
        float (*get)(const SkillProfile&, unsigned);
        // Given in the getter's own unit, after scaling: the contagion interval falls back to
        // 1000, not to 1000 times 1000.
        float fallback;
        // Factor between the record's number and the getter's result. With 1000, a record value of
        // 2 is returned as 2000.
        float scale;
    };
    const Case cases[] = {
        {"skillChanceWeight", [](const SkillProfile& p, unsigned l) { return float(p.GetChanceWeight(l)); }, 0, 1},
        {"skillSpellAuraDuration", [](const SkillProfile& p, unsigned l) { return p.GetSpellAuraDuration(l); }, 1, 1},
        {"contagionInterval", [](const SkillProfile& p, unsigned l) { return float(p.GetContagionInterval(l)); },
         1000, 1000},
        {"contagionRadius", [](const SkillProfile& p, unsigned l) { return p.GetContagionRadius(l); }, 2, 1},
        {"contagionLimit", [](const SkillProfile& p, unsigned l) { return float(p.GetContagionLimit(l)); }, 1, 1},
        {"contagionMaxSpread", [](const SkillProfile& p, unsigned l) { return float(p.GetContagionMaxSpread(l)); },
         1, 1},
        {"skillProjectileHitTimeToLive",
         [](const SkillProfile& p, unsigned l) { return float(p.GetProjectileHitTimeToLive(l)); }, 0, 1000},
        {"expansionTime", [](const SkillProfile& p, unsigned l) { return p.GetRadiusTime(l); }, 0, 1000},
        {"skillChargeDuration", [](const SkillProfile& p, unsigned l) { return p.GetChargeDuration(l); }, 0, 1000},
        {"spawnObjectsTimeToLive",
         [](const SkillProfile& p, unsigned l) { return float(p.GetSpawnObjectTimeToLive(l)); }, 0, 1000},
        {"allSkillEnhancement", [](const SkillProfile& p, unsigned l) { return p.GetSkillEnhancement(l); }, 0, 1},
        {"damageAbsorptionPercent",
         [](const SkillProfile& p, unsigned l) { return p.GetDamageAbsorptionPercent(l); }, 0, 1},
        {"petBurstSpawn", [](const SkillProfile& p, unsigned l) { return float(p.GetPetBurstSpawn(l)); }, 0, 1},
    };
    for (const Case& row : cases) {
        // The same helper supplies the numbers that went into the record, so the expectations
        // cannot drift from the input. The checks below need two elements per key.
        const std::vector<float> values = SkillRecords::PerLevelNumbers(row.key);
        // Level 0 must not reach the array, where n - 1 would wrap around for an unsigned level.
        EXPECT_EQ(row.get(profile, 0), row.fallback) << row.key;
        EXPECT_EQ(row.get(profile, 1), values[0] * row.scale) << row.key;
        EXPECT_EQ(row.get(profile, 2), values[1] * row.scale) << row.key;
        // Level 7 is well past the two values, so it gives the second one, just as level 2 does.
        EXPECT_EQ(row.get(profile, 7), values[1] * row.scale) << row.key;
        // A record without the key gives the fallback at a real level too, not just at level 0.
        EXPECT_EQ(row.get(empty, 2), row.fallback) << row.key;
    }
    // Text arrays follow the same rule with an empty string as the fallback. Their elements are
    // the key plus a counter from 1, so level 9 of a two-element array ends in 2.
    EXPECT_EQ(profile.GetProjectileName(0), "");
    EXPECT_EQ(profile.GetProjectileName(1), "skillProjectileName1");
    EXPECT_EQ(profile.GetEndBuffOtherFxPakName(9), "endBuffOtherNames2");
    EXPECT_EQ(profile.GetSpawnObject(2), "spawnObjects2");
    // The count is the array's length and takes no level.
    EXPECT_EQ(profile.GetNumberOfSpawnObjects(), 2u);
    EXPECT_EQ(empty.GetCharFxSelfName(1), "");
}

TEST_F(SkillProfileTest, ScalarKeysReachTheirGetters)
{
    const SkillProfile& profile = Load("Records/Skills/Scalars.dbr", SkillRecords::ProfileScalars());
    // Pairs each record key with the getter that should return it. A getter wired to a
    // neighbouring key shows up at once, because every written value contains its own key.
    const std::pair<const char*, const std::string&> texts[] = {
        {"skillDisplayName", profile.GetDisplayNameTag()},
        {"skillBaseDescription", profile.GetBaseDescriptionTag()},
        {"skillUpBitmapName", profile.GetUpBitmapName()},
        {"skillDownBitmapName", profile.GetDownBitmapName()},
        {"radiusMagicName", profile.GetRadiusMagicName()},
        {"radiusEffectName", profile.GetRadiusEffectName()},
        {"skillWarmUpSound", profile.GetWarmUpSoundName()},
        {"skillSwipeSound", profile.GetSwipeSoundName()},
        {"skillHitSound", profile.GetHitSoundName()},
        {"skillActivatedSound", profile.GetActivateSoundName()},
        {"skillDeactivatedSound", profile.GetDeactivateSoundName()},
        {"skillCastSound", profile.GetCastSoundName()},
        {"skillUnCastSound", profile.GetUnCastSoundName()},
        {"skillSound1", profile.GetSkillSound1Name()},
        {"skillSound2", profile.GetSkillSound2Name()},
        {"skillActivatedAuraName", profile.GetActiveAuraName()},
        {"skillCastAuraName", profile.GetCastAuraName()},
        {"skillSpellAura", profile.GetSpellAuraName()},
        {"particleEffectName1", profile.GetParticleEffectName1()},
        {"particleEffectAttachPoint1", profile.GetParticleEffectAttachPoint1()},
        {"particleEffectName2", profile.GetParticleEffectName2()},
        {"particleEffectAttachPoint2", profile.GetParticleEffectAttachPoint2()},
        {"particleEffectName3", profile.GetParticleEffectName3()},
        {"particleEffectAttachPoint3", profile.GetParticleEffectAttachPoint3()},
        {"warmUpEffectName", profile.GetWarmUpEffectName()},
        {"warmUpEffectAttachPoint", profile.GetWarmUpEffectAttachPoint()},
        {"propName1", profile.GetPropName1()},
        {"propName2", profile.GetPropName2()},
        {"puppetName", profile.GetPuppetName()},
        {"skillBonusEffectName", profile.GetBonusEffectName()},
        {"lightningName", profile.GetLightningName()},
        {"ragDollEffect", profile.GetRagDollEffect()},
        {"ragDollDirection", profile.GetRagDollDirection()},
        {"ragDollPush", profile.GetRagDollPush()},
        {"ragDollElevation", profile.GetRagDollElevation()},
    };
    // The expected text is derived from the key: skillHitSound must come back as
    // skillHitSoundValue.
    for (const auto& [key, value] : texts)
        EXPECT_EQ(value, std::string(key) + "Value");
    EXPECT_TRUE(profile.GetPetDisplayable() && profile.AllowsWarmUp() && profile.GetNotDispelSetting() &&
                profile.IsExclusiveSkill() && profile.GetQualifyingDualWeapons() &&
                profile.GetProjectileTargetGroundOnly() && profile.ProjectileUsesAllDamages());
    // Racial damage is included unless the record says otherwise; the nearly empty record at the
    // end of this test gives true.
    EXPECT_FALSE(profile.IncludeRacialDamage());
    EXPECT_EQ(profile.GetMaxLevel(), 4u);
    // An ultimate level above the maximum is kept as written, 6 over 4. The next test covers the
    // opposite case, where it lies below.
    EXPECT_EQ(profile.GetUltimateLevel(), 6u);
    EXPECT_EQ(profile.GetNumberOfProjectiles(), 3u);
    EXPECT_EQ(profile.GetActorScaleTime(), 1234);
    EXPECT_EQ(profile.GetSpecialAnimationName(), Name::Create("SpecialAttack"));
    EXPECT_EQ(profile.GetSkillDependancy(), (std::vector<std::string>{"Records/Skills/A.dbr", "Records/Skills/B.dbr"}));
    EXPECT_EQ(profile.GetSkillConnectionOn().size(), 2u);
    EXPECT_EQ(profile.GetRacialProfile(), (std::vector<std::string>{"Beast", "Undead"}));
    const std::pair<const char*, float> reals[] = {
        {"spawnObjectsSpacingAngle", profile.GetSpawnObjectsSpacingAngle()},
        {"spawnObjectsDistanceInnerCircle", profile.GetSpawnObjectsDistanceInnerCircle()},
        {"spawnObjectsDistanceIncrement", profile.GetSpawnObjectsDistanceIncrement()},
        {"actorScale", profile.GetActorScale()},
    };
    for (const auto& [key, value] : reals)
        EXPECT_EQ(value, SkillRecords::ScalarNumber(key)) << key;

    // A projectile count of zero is raised to one. The record's other keys are left out, which
    // also shows the defaults of two more getters.
    const SkillProfile& none = Load("Records/Skills/Zero.dbr", {{"skillProjectileNumber", 0}});
    EXPECT_EQ(none.GetNumberOfProjectiles(), 1u);
    EXPECT_TRUE(none.IncludeRacialDamage());
    EXPECT_EQ(none.GetCharBuffFxType(), 0);
}

TEST_F(SkillProfileTest, UltimateLevelBoundsTheModifierRecords)
{
    // Ultimate 3 below maximum 5 becomes 5: five records, the sixth value unread.
    const SkillProfile& raised = Load("Records/Skills/Raised.dbr",
                                      {{"skillMaxLevel", 5},
                                       {"skillUltimateLevel", 3},
                                       {"skillManaCost", std::vector<float>{1, 2, 3, 4, 5, 6}}});
    // The larger of the two limits wins, and it sets how many modifier records can be reached.
    EXPECT_EQ(raised.GetUltimateLevel(), 5u);
    EXPECT_EQ(raised.GetSkillModifierData(5).manaCost, 5.0f);
    // Level 6 is clamped to level 5 and so gives 5, although the array does hold a 6 in that
    // place.
    EXPECT_EQ(raised.GetSkillModifierData(6).manaCost, 5.0f);
    // Level 0 gives a record of zeros, not the first level's.
    EXPECT_EQ(raised.GetSkillModifierData(0).manaCost, 0.0f);

    // A shorter array repeats its last element up to the ultimate level.
    const SkillProfile& repeated = Load("Records/Skills/Repeated.dbr",
                                        {{"skillUltimateLevel", 4}, {"skillManaCost", std::vector<float>{10, 20}}});
    // Indexed by level. Level 0 gives 0, levels 1 and 2 read 10 and 20, and levels 3 and 4 repeat
    // the 20.
    const float expected[] = {0, 10, 20, 20, 20};
    for (unsigned level = 0; level <= 4; ++level)
        EXPECT_EQ(repeated.GetSkillModifierData(level).manaCost, expected[level]) << level;

    // Three values for each modifier key, each one higher than the one before. The checks below
    // rely on that step of one.
    SkillRecords::Fields fields = SkillRecords::ModifierArrays(3);
    fields.emplace_back("skillUltimateLevel", 3);
    const SkillProfile& full = Load("Records/Skills/Full.dbr", fields);
    const SkillProfile_ProjectileModifiers& projectile = full.GetSkillProjectileModifierData(2);
    EXPECT_EQ(projectile.fragmentsName, "Records/Projectiles/Fragment.dbr");
    EXPECT_EQ(projectile.fragmentsLaunchNumberMax, full.GetSkillProjectileModifierData(1).fragmentsLaunchNumberMax + 1);
    // Adding folds every number and leaves the fragments name.
    SkillProfile_ProjectileModifiers sum;
    // The sum starts from a default object, so after one addition each number equals the added
    // one, while the name stays empty.
    sum += projectile;
    EXPECT_EQ(sum.fragmentsName, "");
    EXPECT_EQ(sum.piercingChance, projectile.piercingChance);
    // A copy, so that adding to it leaves the shared profile as it was. With v at level 1 and v +
    // 1 at level 2, the total is 2v + 1.
    SkillProfile_Modifiers total = full.GetSkillModifierData(1);
    total += full.GetSkillModifierData(2);
    EXPECT_EQ(total.waveDistance, full.GetSkillModifierData(1).waveDistance * 2 + 1);
    EXPECT_EQ(total.projectileLaunchNumber, full.GetSkillModifierData(1).projectileLaunchNumber * 2 + 1);
}

TEST_F(SkillProfileTest, WeaponAndDamageQualifiers)
{
    SkillRecords::Fields weapons;
    // Each weapon key is a separate flag in the record, and all nine are switched on.
    for (const char* key : {"RangedOneHand", "Shield", "Magical", "Staff", "Mace", "Spear", "Bow", "Axe", "Sword"})
        weapons.emplace_back(key, true);
    const SkillProfile& all = Load("Records/Skills/AllWeapons.dbr", weapons);
    std::vector<int> codes;
    for (Weapon_Type type : all.GetQualifyingWeapons())
        codes.push_back(type);
    // Comparing whole vectors fixes the order of the codes as well as the set.
    EXPECT_EQ(codes, (std::vector<int>{3, 2, 6, 5, 4, 7, 8, 9, 10}));
    // No qualifier named: every type qualifies.
    for (int type : {1, 2, 6, 13, 40})
        EXPECT_TRUE(all.IsQualifyingDamage(static_cast<CombatAttributeType>(type))) << type;

    // Two flags admit four types here, so one flag can cover several. They are not a plain range
    // either: 7 is refused while 6 and 8 pass.
    const SkillProfile& elemental =
        Load("Records/Skills/Elemental.dbr", {{"elementalDamageQualifier", true}, {"bleedingDamageQualifier", true}});
    for (int type : {5, 6, 8, 13})
        EXPECT_TRUE(elemental.IsQualifyingDamage(static_cast<CombatAttributeType>(type))) << type;
    for (int type : {2, 4, 7, 9})
        EXPECT_FALSE(elemental.IsQualifyingDamage(static_cast<CombatAttributeType>(type))) << type;
    // The tags come in the profile's own order: bleeding is first although the record lists the
    // elemental flag first.
    EXPECT_EQ(elemental.GetQualifyingDamageTags(),
              (std::vector<std::string>{"tagQualifyingDamageBleeding", "tagQualifyingDamageElemental"}));
}

// Keeps only the wording of each line, so the comparisons below cover text and order but no other
// line attributes.
std::vector<std::u16string> Texts(const std::vector<GameTextLine>& lines)
{
    std::vector<std::u16string> texts;
    for (const GameTextLine& line : lines)
        texts.push_back(line.text);
    return texts;
}

TEST_F(SkillProfileTest, ModifierLinesNowAndAtTheNextLevel)
{
    // Maps each tag to the kinds of arguments it takes: f for a real, d for a whole number, s for
    // a string. A formatted line comes back as the tag with its arguments in brackets, while tags
    // with no arguments appear as bare labels inside other lines.
    RecordingLocalization localization{{"SkillCostFormat", "fs"},      {"SkillSecondFormat", "fs"},
                                       {"SkillDistanceFormat", "fs"},  {"TargetAngle", "f"},
                                       {"TargetNumber", "d"},          {"ProjectileLaunchNumber", "d"},
                                       {"ProjectilePiercingChance", "f"},
                                       {"ProjectileFragmentsLaunchNumber", "d"},
                                       {"ProjectileFragmentsLaunchNumberMinMax", "dd"},
                                       {"ManaCost", ""},               {"ActiveDuration", ""},
                                       {"TargetRadius", ""},           {"ExplosionRadius", ""},
                                       {"ActiveLifeCost", ""}};
    SkillProfile_Modifiers current;
    // A negative cost still gets a line. Only fields left at zero are skipped, which is why four
    // set fields give exactly four lines.
    current.manaCost = -5;
    current.activeDuration = 3;
    current.targetNumber = 2;
    current.explosionRadius = 4;
    std::vector<GameTextLine> lines;
    current.CreateText(GameTextClassDefault, lines);
    EXPECT_EQ(Texts(lines), (std::vector<std::u16string>{u"SkillCostFormat(-5.0,ManaCost)",
                                                          u"SkillSecondFormat(3.0,ActiveDuration)",
                                                          u"TargetNumber(2)",
                                                          u"SkillDistanceFormat(4.0,ExplosionRadius)"}));

    // Cost and explosion radius show whenever they change, durations only when they grow.
    SkillProfile_Modifiers next = current;
    // Cost goes from -5 to -6 and radius from 4 to 3, and both are shown. Duration drops from 3 to
    // 2 and is left out, as is the unchanged target number. Life cost appears because it goes from
    // 0 to 1.
    next.manaCost = -6;
    next.activeDuration = 2;
    next.explosionRadius = 3;
    next.activeLifeCost = 1;
    // The text functions append to the list, so it has to be emptied before each new call.
    lines.clear();
    next.CreateNextText(current, GameTextClassDefault, lines);
    EXPECT_EQ(Texts(lines), (std::vector<std::u16string>{u"SkillCostFormat(-6.0,ManaCost)",
                                                          u"SkillCostFormat(1.0,ActiveLifeCost)",
                                                          u"SkillDistanceFormat(3.0,ExplosionRadius)"}));

    SkillProfile_ProjectileModifiers shots;
    // Equal minimum and maximum collapse into the single-number format; different ones use the
    // format with two numbers.
    shots.fragmentsLaunchNumberMin = 2;
    shots.fragmentsLaunchNumberMax = 2;
    shots.piercingChance = 25;
    lines.clear();
    shots.CreateText(GameTextClassDefault, lines);
    EXPECT_EQ(Texts(lines), (std::vector<std::u16string>{u"ProjectileFragmentsLaunchNumber(2)",
                                                          u"ProjectilePiercingChance(25.0)"}));
    SkillProfile_ProjectileModifiers more = shots;
    // Only the maximum changes, yet the line shows the full range of 2 to 4. The piercing chance
    // is still 25 and gets no line.
    more.fragmentsLaunchNumberMax = 4;
    lines.clear();
    more.CreateNextText(shots, GameTextClassDefault, lines);
    EXPECT_EQ(Texts(lines), (std::vector<std::u16string>{u"ProjectileFragmentsLaunchNumberMinMax(2,4)"}));
}

TEST_F(SkillProfileTest, AlternateSourceKeepsTheMatchingMarkersId)
{
    const SkillProfile& profile =
        Load("Records/Skills/Remote.dbr", {{"alternateSourceLocation", std::string("Records/Markers/Source.dbr")}});
    // Names no alternate source, so none of the events below may give it an id.
    const SkillProfile& other = Load("Records/Skills/Local.dbr", {});
    // Steps build on each other: the kept id is what the profile should report after this event
    // and all earlier ones.
    struct Step
    {
        const char* name;
        uint32_t id;
        uint32_t kept;
    };
    // Names match regardless of case and slash direction, but only as a whole: the longer name
    // ending in .bak is refused. A refused event leaves the earlier id 41 in place, and a later
    // match replaces it with 44.
    const Step steps[] = {
        {"records\\MARKERS\\source.dbr", 41, 41},
        {"Records/Markers/Source.dbr.bak", 42, 41},
        {"Records/Markers/Other.dbr", 43, 41},
        {"RECORDS/markers/Source.DBR", 44, 44},
    };
    for (const Step& step : steps) {
        GameEvent_GenericEntityInitialUpdate event;
        event.objectName = step.name;
        event.objectId = step.id;
        // The id is read straight after this call, so the profile has to handle the event before
        // Send returns.
        EventManager::Get()->Send(&event, kGenericEntityInitialUpdateEventId);
        EXPECT_EQ(profile.GetAlternateSourceLocationId(), step.kept) << step.name;
    }
    EXPECT_EQ(other.GetAlternateSourceLocationId(), 0u);
}

} // namespace
} // namespace GAME
