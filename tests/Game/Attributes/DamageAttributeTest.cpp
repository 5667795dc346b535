/*
 * Checks how damage attributes are loaded from records and turned into packets and modifiers for
 * combat. A store reads a record into three lists, plain, joint and exclusive, and then feeds an
 * accumulator for a given level, rolling chances on the way. The tests build small records, load a
 * skill or equipment store and compare what the accumulator received. Where chance matters, they
 * either repeat the draws with a second generator of the same seed, or count outcomes over many
 * seeds. Lists are compared in order, so the loading order of a store is part of what is tested.
 */
#include <set>
#include <string>
#include <tuple>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Math/RandomUniform.h"
#include "Game/Attributes/Combat/CombatAttributeAccumulator.h"
#include "Game/Attributes/Combat/CombatAttributeDamage.h"
#include "Game/Attributes/Damage/DamageAttributeStore.h"
#include "Support/Game/AttributeRecords.h"

namespace GAME {
namespace {

using Pairs = std::vector<std::pair<float, float>>;

// Keeps the order of the list, so a comparison fails on a changed order as well as on a missing
// member.
std::vector<std::string> TagsOf(const std::vector<std::unique_ptr<DamageAttribute>>& list)
{
    std::vector<std::string> tags;
    for (const auto& attribute : list)
        tags.push_back(attribute->GetDisplayTag());
    return tags;
}

// (type, total) of every damage packet.
std::vector<std::pair<CombatAttributeType, float>> DamageOf(const CombatAttributeAccumulator& accumulator)
{
    std::vector<std::pair<CombatAttributeType, float>> packets;
    for (const CombatAttribute* packet : accumulator.GetDamage())
    {
        // A packet reports instant damage and damage over time separately; the sum is enough here.
        // Packets that deal no plain damage, such as a stun or a slowed speed, come out as 0.
        float absolute = 0.0f, overTime = 0.0f;
        packet->GetTotalDamage(absolute, overTime);
        packets.emplace_back(packet->GetType(), absolute + overTime);
    }
    return packets;
}

TEST(DamageAttributeTest, PairsFromMinimaAndMaxima)
{
    // Each pair is a minimum and the range above it. A single maximum serves all levels: 15 gives
    // 10 a range of 5, and 20 and 30 a range of 0, not a negative one. A higher value carries over
    // to later levels, so in "10;5" without maxima the 5 gets a range of 5, reaching the earlier
    // 10. Minima that are zero or absent give no pairs, whatever the maximum says.
    const std::tuple<std::string, std::string, Pairs> cases[] = {
        {"10;20;30", "15", {{10, 5}, {20, 0}, {30, 0}}},
        {"10;5", "", {{10, 0}, {5, 5}}},
        {"2;3", "4", {{2, 2}, {3, 1}}},
        {"0", "8", {}},
        {"", "8", {}},
        {"1;2", "0", {{1, 0}, {2, 0}}},
    };
    for (const auto& [minima, maxima, expected] : cases)
    {
        const auto record = MakeRecord({{"min", minima}, {"max", maxima}});
        EXPECT_EQ(DamageAttribute::LoadPairs(*record, "min", "max"), expected) << minima << " / " << maxima;
    }
}

// Jitter moves a value at random within a percentage of itself, while Scale moves it by a fixed
// percentage. Both cut the amount to whole units, but only Jitter raises an amount of 0 to 1.
TEST(DamageAttributeTest, JitterAndScaleMoveWholeUnits)
{
    // 10 % of 3 truncates to 0 and moves by one unit; the generator's draw
    // truncates toward zero, so -1 itself is never drawn.
    std::set<float> seen;
    // One generator supplies seeds for the other, so the 300 values are first draws from unrelated
    // states and not one sequence.
    RandomUniform seeds;
    seeds.Seed(777);
    RandomUniform random;
    for (int i = 0; i < 300; ++i)
    {
        random.Seed(static_cast<uint32_t>(seeds.IGenerate(1, 2000000000)));
        seen.insert(DamageAttribute::Jitter(3, 10, random));
    }
    EXPECT_GE(*seen.begin(), 2);
    EXPECT_EQ(*seen.rbegin(), 4);
    EXPECT_TRUE(seen.count(3));
    // A value of 0 stays 0 even at 50 percent, so the smallest move of one unit does not bring an
    // absent value to life.
    EXPECT_FLOAT_EQ(DamageAttribute::Jitter(0, 50, random), 0);
    // 10 percent of 15 is 1.5, cut to 1 in both directions, hence 16 and 14.
    EXPECT_FLOAT_EQ(DamageAttribute::Scale(15, 10), 16);
    EXPECT_FLOAT_EQ(DamageAttribute::Scale(15, -10), 14);
}

// No flag puts a member into the plain list, the global flag alone into the joint list, and global
// with XOR into the exclusive one. Poison has a minimum of 0 and lands in none of them, whatever
// its flag says.
TEST(DamageAttributeTest, LoadingRegistersIntoTheListTheFlagsName)
{
    const auto record = MakeRecord({{"offensiveFireMin", "10"},
                                    {"offensiveColdMin", "4"},
                                    {"offensiveColdGlobal", "1"},
                                    {"offensiveLightningMin", "7"},
                                    {"offensiveLightningGlobal", "1"},
                                    {"offensiveLightningXOR", "1"},
                                    {"offensivePoisonMin", "0"},
                                    {"offensivePoisonXOR", "1"}});
    DamageAttributeStore_Skill store;
    store.Load(*record);
    EXPECT_EQ(TagsOf(store.GetAttributes()), std::vector<std::string>{"DamageFire"});
    EXPECT_EQ(TagsOf(store.GetAndAttributes()), std::vector<std::string>{"DamageCold"});
    EXPECT_EQ(TagsOf(store.GetXorAttributes()), std::vector<std::string>{"DamageLightning"});
}

TEST(DamageAttributeTest, MembersAnswerTheirKeysAndTypes)
{
    DamageAttributeAbs_LifeLeech leech;
    DamageAttributeAbs_ElementalDamage elemental;
    DamageAttributeAbsMod_TotalDamageModifier total;
    DamageAttributeDur_Fumble fumble;
    DamageAttributeDur_TotalDamageReductionPercent reduction;
    DamageAttributeAbsBase_Life vitality;
    DamageAttributeDurMod_RunSpeed slower;
    DamageAttribute_Physical physical;
    DamageAttribute_BasePhysical base;
    // The columns are the attribute, its type, the keys of chance, XOR and global, and the display
    // tag. The keys cannot be derived from one stem by a common rule: some modifiers keep
    // "Modifier" in the chance key but drop it in the other two. Base physical answers with a
    // fixed placeholder for its keys, because it has none of its own to load.
    const std::tuple<DamageAttribute*, CombatAttributeType, const char*, const char*, const char*, const char*> cases[] = {
        {&leech, CombatAttributeType_LifeLeach, "offensiveLifeLeechChance", "offensiveLifeLeechXOR",
         "offensiveLifeLeechGlobal", "DamageLifeLeech"},
        {&elemental, CombatAttributeType_ElementalGroup, "offensiveElementalChance", "offensiveElementalXOR",
         "offensiveElementalGlobal", "DamageElemental"},
        {&total, static_cast<CombatAttributeType>(47), "offensiveTotalDamageModifierChance", "offensiveTotalDamageXOR",
         "offensiveTotalDamageGlobal", "xtagDamageModifierTotalDamage"},
        {&fumble, CombatAttributeType_Fumble, "offensiveFumbleChance", "offensiveFumbleXOR", "offensiveFumbleGlobal",
         "DamageDurationFumble"},
        {&reduction, CombatAttributeType_TotalDamageReductionPercent, "offensiveTotalDamageReductionPercentChance",
         "offensiveTotalDamageReductionPercentXOR", "offensiveTotalDamageReductionPercentGlobal",
         "DamageTotalDamageReductionPercent"},
        {&vitality, CombatAttributeType_Life, "offensiveBaseLifeChance", "offensiveBaseLifeXOR",
         "offensiveBaseLifeGlobal", "tagDamageBaseVitality"},
        {&slower, CombatAttributeType_RunSpeed, "offensiveSlowRunSpeedModifierChance", "offensiveSlowRunSpeedXOR",
         "offensiveSlowRunSpeedGlobal", "DamageDurationModifierRunSpeed"},
        {&physical, CombatAttributeType_Physical, "offensivePhysicalChance", "offensivePhysicalXOR",
         "offensivePhysicalGlobal", ""},
        {&base, CombatAttributeType_Unknown, "Not Used", "Not Used", "Not Used", "Not Used"},
    };
    for (const auto& [attribute, type, chance, xorKey, global, display] : cases)
    {
        EXPECT_EQ(attribute->GetType(), type) << display;
        EXPECT_STREQ(attribute->GetLoadChanceTag(), chance);
        EXPECT_STREQ(attribute->GetLoadXorTag(), xorKey);
        EXPECT_STREQ(attribute->GetLoadGlobalTag(), global);
        EXPECT_STREQ(attribute->GetDisplayTag(), display);
    }
    // These members have keys beyond the common four, and they are declared by their own types to
    // reach those getters.
    DamageAttributeDur_ProjectileFumble projectile;
    EXPECT_STREQ(projectile.GetLoadDurationMaxTag(), "offensiveProjectileFumbleDurationMax");
    DamageAttributeAbs_ManaBurn burn;
    EXPECT_STREQ(burn.GetLoadValueMinTag(), "offensiveManaBurnDrainMin");
    EXPECT_STREQ(burn.GetLoadDamageRatioTag(), "offensiveManaBurnDamageRatio");
    DamageAttributeAbsMod_ManaBurn adder;
    EXPECT_STREQ(adder.GetLoadChanceTag(), "offensiveManaBurnRatioAdderChance");
    EXPECT_STREQ(adder.GetLoadModifierTag(), "offensiveManaBurnRatioAdder");
    DamageAttributeReflex_Sleep sleep;
    EXPECT_STREQ(sleep.GetDisplayTag(), "xtagDamageSleep");
}

// Some members turn into several packets. Elemental damage splits into cold, fire and lightning,
// and total speed into attack, casting and running speed, so six loaded attributes give nine
// packets.
TEST(DamageAttributeTest, PacketsOfTheMembers)
{
    const auto record = MakeRecord({{"offensiveElementalMin", "30"},
                                    {"offensivePhysicalMin", "10"},
                                    {"offensivePhysicalMax", "12.7"},
                                    {"offensivePierceRatio", "25"},
                                    {"offensiveSlowTotalSpeedMin", "20"},
                                    {"offensiveSlowTotalSpeedDurationMin", "3"},
                                    {"offensiveStunMin", "2"},
                                    {"offensiveManaBurnDrainMin", "50"},
                                    {"offensiveManaBurnDamageRatio", "40"}});
    DamageAttributeStore_Skill store;
    store.Load(*record);
    // Physical comes first although the record names elemental before it: the store sets the
    // order, not the record. The cast to a reference throws if another type stands there.
    const auto& physical = dynamic_cast<const DamageAttribute_Physical&>(*store.GetAttributes()[0]);
    // The range 12.7 - 10 = 2.7 is cut to 2, so the greatest value at level 1 is 12 and not 12.7.
    EXPECT_EQ(physical.GetValues()[0].second, 2u);
    EXPECT_FLOAT_EQ(physical.GetValueMax(1), 12);

    // The display accumulator shows the middle of a range instead of a roll, so physical reads (10
    // + 12) / 2 = 11 and the result needs no seed.
    CombatDisplayAccumulator display;
    store.AddDamageToAccumulator(display, 1);
    const std::vector<std::pair<CombatAttributeType, float>> expected = {
        {CombatAttributeType_PhysicalPierce, 11},
        {CombatAttributeType_Cold, 10},
        {CombatAttributeType_Fire, 10},
        {CombatAttributeType_Lightning, 10},
        {CombatAttributeType_ManaBurn, 0},
        {CombatAttributeType_Stun, 0},
        {CombatAttributeType_AttackSpeed, 0},
        {CombatAttributeType_SpellCastSpeed, 0},
        {CombatAttributeType_RunSpeed, 0},
    };
    EXPECT_EQ(DamageOf(display), expected);
    // The indexes below follow the order just compared: 1 is cold, 4 the mana burn and 8 the
    // running speed. The static casts depend on that order, so a change to the list above must be
    // carried over to them.
    const auto& third = static_cast<const CombatAttributeAbsDamage&>(*display.GetDamage()[1]);
    // Compared exactly, with the same single-precision factor, so that a division by 3 with
    // another rounding would be noticed.
    EXPECT_EQ(third.GetDamage(), 30 * 0.33333334f);
    const auto& burn = static_cast<const CombatAttributeAbsDamage_ManaBurn&>(*display.GetDamage()[4]);
    // The drain of 50 and the ratio of 40 are kept apart in the packet, and neither shows up in
    // its total damage, which is 0 in the list above.
    EXPECT_FLOAT_EQ(burn.GetDamage(), 50);
    EXPECT_FLOAT_EQ(burn.GetRatio(), 40);
    // The speed loss and its time are held separately as 20 and 3, not multiplied into a total of
    // 60.
    const auto& slow = static_cast<const CombatAttributeDurFixedDamage&>(*display.GetDamage()[8]);
    EXPECT_FLOAT_EQ(slow.GetDamagePerSecond(), 20);
    EXPECT_FLOAT_EQ(slow.GetDuration(), 3);
}

TEST(DamageAttributeTest, ModifiersOfTheMembers)
{
    const auto record = MakeRecord({{"offensiveTotalDamageModifier", "10"},
                                    {"offensiveElementalModifier", "5"},
                                    {"offensiveSlowFireModifier", "20"},
                                    {"offensiveSlowFireDurationModifier", "30"},
                                    {"offensiveSlowFireModifierChance", "50"}});
    DamageAttributeStore_Skill store;
    store.Load(*record);
    CombatDisplayAccumulator display;
    store.AddModifierToAccumulator(display, 1);
    const auto& modifiers = display.GetDamageModifiers();
    // Three come from the elemental modifier, sixteen from the total damage modifier and one from
    // fire over time. The size must hold before the fixed positions below are read, hence the
    // assertion that stops the test.
    ASSERT_EQ(modifiers.size(), 3u + 16u + 1u);
    std::vector<CombatAttributeType> elemental;
    for (std::size_t i = 0; i < 3; ++i)
        elemental.push_back(modifiers[i]->GetType());
    EXPECT_EQ(elemental, (std::vector<CombatAttributeType>{CombatAttributeType_Cold, CombatAttributeType_Fire,
                                                           CombatAttributeType_Lightning}));
    // The total damage modifier spreads over eight instant kinds and eight kinds over time. A
    // failed pointer cast gives null, so each comparison adds 1 only for a modifier of that class.
    int instant = 0, overTime = 0;
    for (std::size_t i = 3; i < 19; ++i)
    {
        instant += dynamic_cast<const CombatAttributeAbsDamageMod*>(modifiers[i]) != nullptr;
        overTime += dynamic_cast<const CombatAttributeDurDamageMod*>(modifiers[i]) != nullptr;
    }
    EXPECT_EQ(instant, 8);
    EXPECT_EQ(overTime, 8);
    // The chance weighs the modifier, not its duration part.
    const auto& fire = dynamic_cast<const CombatAttributeDurDamageMod&>(*modifiers[19]);
    // The display weighs by chance instead of rolling: 20 percent at a chance of 50 shows as 10.
    // The 30 percent of duration stays whole.
    EXPECT_FLOAT_EQ(fire.GetDamagePercent(), 10);
    EXPECT_FLOAT_EQ(fire.GetDurationPercent(), 30);
}

// A member with a chance of 25 is added when a draw from 0 to 100 is at most 25. The last argument
// skips that test, and the packet is then added for every seed.
TEST(DamageAttributeTest, ChancesRollUnlessForced)
{
    const auto record = MakeRecord({{"offensiveFireMin", "10"}, {"offensiveFireChance", "25"}});
    DamageAttributeStore_Skill store;
    store.Load(*record);
    const DamageAttribute& fire = *store.GetAttributes()[0];
    for (uint32_t seed = 1; seed <= 8; ++seed)
    {
        CombatAttributeAccumulator accumulator;
        accumulator.SetSeed(seed);
        fire.AddDamageToAccumulator(accumulator, 1, accumulator.GetRandomGen(), false);
        // Starts from the seed of the accumulator, so its first draw is the one the chance used.
        // An extra draw taken before the chance would break this match.
        RandomUniform reference;
        reference.Seed(seed);
        EXPECT_EQ(accumulator.GetDamage().size(), reference.IGenerate(0, 100) <= 25 ? 1u : 0u) << seed;

        CombatAttributeAccumulator forced;
        forced.SetSeed(seed);
        fire.AddDamageToAccumulator(forced, 1, forced.GetRandomGen(), true);
        EXPECT_EQ(forced.GetDamage().size(), 1u);
    }
    // Level 0 reads chance 0: always on, with a value of 0.
    EXPECT_FLOAT_EQ(fire.GetChance(0), 0);
    // A level past the end of the list reads the last entry, so the single 25 also serves level 7.
    EXPECT_FLOAT_EQ(fire.GetChance(7), 25);
}

// The group chance is one list per store, indexed by level from 1. Affixes change only its first
// entry; from level 2 on the item's own list applies.
TEST(DamageAttributeStoreTest, GroupChanceOfAffixesHoldsForLevelOneOnly)
{
    const auto item = MakeRecord({{"offensiveGlobalChance", "10;20;30;40;50"}});
    const auto prefix = MakeRecord({{"offensiveGlobalChance", "40"}});
    const auto suffix = MakeRecord({{"offensiveGlobalChance", "60"}});
    DamageAttributeStore_Equipment equipment;
    equipment.Load(*item, prefix.get(), suffix.get(), false);
    // With both affixes the result is the 60 of the suffix, not the 40 of the prefix and not a
    // sum. Level 2 still reads the 20 of the item.
    EXPECT_FLOAT_EQ(equipment.GetGlobalChance(1), 60);
    EXPECT_FLOAT_EQ(equipment.GetGlobalChance(2), 20);
    DamageAttributeStore_Equipment prefixOnly;
    prefixOnly.Load(*item, prefix.get(), nullptr, false);
    EXPECT_FLOAT_EQ(prefixOnly.GetGlobalChance(1), 40);

    DamageAttributeStore_Skill skill;
    skill.Load(*item);
    // Level 0 gives 0, level 1 the first entry, and level 7 falls back to the fifth and last.
    const std::pair<unsigned, float> levels[] = {{0, 0}, {1, 10}, {5, 50}, {7, 50}};
    for (const auto& [level, chance] : levels)
        EXPECT_FLOAT_EQ(skill.GetGlobalChance(level), chance) << level;
}

// Cold sits in the joint list and fire is the only exclusive member. One roll decides for both
// lists, so a seed gives two packets or none; a single packet would mean that each list rolled for
// itself.
TEST(DamageAttributeStoreTest, GroupsShareOneRoll)
{
    const auto record = MakeRecord({{"offensiveGlobalChance", "50"},
                                    {"offensiveColdMin", "4"},
                                    {"offensiveColdGlobal", "1"},
                                    {"offensiveFireMin", "6"},
                                    {"offensiveFireGlobal", "1"},
                                    {"offensiveFireXOR", "1"}});
    DamageAttributeStore_Skill store;
    store.Load(*record);
    int both = 0, none = 0;
    for (uint32_t seed = 1; seed <= 200; ++seed)
    {
        CombatAttributeAccumulator accumulator;
        accumulator.SetSeed(seed);
        store.AddDamageToAccumulator(accumulator, 1);
        const std::size_t count = accumulator.GetDamage().size();
        EXPECT_TRUE(count == 0 || count == 2) << seed;
        both += count == 2;
        none += count == 0;
    }
    // About 100 of the 200 seeds are expected on either side. The bound of 50 is wide, so the
    // check finds a roll that is stuck without depending on the exact sequence.
    EXPECT_GT(both, 50);
    EXPECT_GT(none, 50);

    // For a group, 0 or less means that it does not fire, unlike the chance of a single member,
    // where 0 means that no roll is made and the member is added.
    const std::pair<const char*, std::size_t> chances[] = {{"100", 2}, {"0", 0}, {"-5", 0}};
    for (const auto& [chance, count] : chances)
    {
        const auto fixed = MakeRecord({{"offensiveGlobalChance", chance},
                                       {"offensiveColdMin", "4"},
                                       {"offensiveColdGlobal", "1"},
                                       {"offensiveFireMin", "6"},
                                       {"offensiveFireGlobal", "1"},
                                       {"offensiveFireXOR", "1"}});
        DamageAttributeStore_Skill always;
        always.Load(*fixed);
        for (uint32_t seed = 1; seed <= 20; ++seed)
        {
            CombatAttributeAccumulator accumulator;
            accumulator.SetSeed(seed);
            always.AddDamageToAccumulator(accumulator, 1);
            EXPECT_EQ(accumulator.GetDamage().size(), count) << chance;
        }
    }
}

// The chances of exclusive members act as weights among them: 30 to 10 makes fire three times as
// likely, about 3000 of the 4000 seeds against 1000.
TEST(DamageAttributeStoreTest, ExclusiveMembersArePickedByTheirChances)
{
    const auto record = MakeRecord({{"offensiveGlobalChance", "100"},
                                    {"offensiveFireMin", "6"},
                                    {"offensiveFireChance", "30"},
                                    {"offensiveFireGlobal", "1"},
                                    {"offensiveFireXOR", "1"},
                                    {"offensiveColdMin", "4"},
                                    {"offensiveColdChance", "10"},
                                    {"offensiveColdGlobal", "1"},
                                    {"offensiveColdXOR", "1"}});
    DamageAttributeStore_Skill store;
    store.Load(*record);
    int fire = 0, cold = 0;
    for (uint32_t seed = 1; seed <= 4000; ++seed)
    {
        CombatAttributeAccumulator accumulator;
        accumulator.SetSeed(seed);
        store.AddDamageToAccumulator(accumulator, 1);
        // Exactly one packet for each seed shows that the chosen member does not roll its own
        // chance again. The assertion also guards the access to the first packet on the next line.
        ASSERT_EQ(accumulator.GetDamage().size(), 1u);
        (accumulator.GetDamage()[0]->GetType() == CombatAttributeType_Fire ? fire : cold)++;
    }
    const double ratio = static_cast<double>(fire) / cold;
    // The expected ratio is 3, with some room on both sides for the spread of 4000 draws.
    EXPECT_GT(ratio, 2.6);
    EXPECT_LT(ratio, 3.4);

    // Members without chances: the first always wins.
    const auto even = MakeRecord({{"offensiveGlobalChance", "100"},
                                  {"offensiveFireMin", "6"},
                                  {"offensiveFireGlobal", "1"},
                                  {"offensiveFireXOR", "1"},
                                  {"offensiveColdMin", "4"},
                                  {"offensiveColdGlobal", "1"},
                                  {"offensiveColdXOR", "1"}});
    DamageAttributeStore_Skill first;
    first.Load(*even);
    for (uint32_t seed = 1; seed <= 20; ++seed)
    {
        CombatAttributeAccumulator accumulator;
        accumulator.SetSeed(seed);
        first.AddDamageToAccumulator(accumulator, 1);
        ASSERT_EQ(accumulator.GetDamage().size(), 1u);
        EXPECT_EQ(accumulator.GetDamage()[0]->GetType(), CombatAttributeType_Fire);
    }
}

// The last argument of Load tells armour, true, from a weapon, false. A weapon gets a base
// physical member even from an empty record, so it still yields one physical packet, with a damage
// of 0.
TEST(DamageAttributeStoreTest, WeaponsAlwaysHoldBasePhysicalArmourNever)
{
    const auto bare = MakeRecord({});
    DamageAttributeStore_Equipment weapon;
    weapon.Load(*bare, nullptr, nullptr, false);
    ASSERT_EQ(weapon.GetAttributes().size(), 1u);
    EXPECT_NE(dynamic_cast<const DamageAttribute_BasePhysical*>(weapon.GetAttributes()[0].get()), nullptr);
    CombatAttributeAccumulator accumulator;
    weapon.AddDamageToAccumulator(accumulator, 1);
    EXPECT_EQ(DamageOf(accumulator), (std::vector<std::pair<CombatAttributeType, float>>{
                                         {CombatAttributeType_PhysicalPierce, 0}}));

    // On armour the physical key loads as the ordinary bonus member, and the base fire key is
    // ignored, which leaves one attribute out of two keys.
    const auto armourRecord = MakeRecord({{"offensivePhysicalMin", "5"}, {"offensiveBaseFireMin", "9"}});
    DamageAttributeStore_Equipment armour;
    armour.Load(*armourRecord, nullptr, nullptr, true);
    ASSERT_EQ(armour.GetAttributes().size(), 1u);
    EXPECT_NE(dynamic_cast<const DamageAttribute_Physical*>(armour.GetAttributes()[0].get()), nullptr);
}

TEST(DamageAttributeStoreTest, EquipmentLeavesOutWhatOnlySkillsCarry)
{
    std::string text;
    // Each line of the text is a key, a value and a closing comma, in the form that MakeRecordText
    // reads. Every member gets a value of 2, so a missing one was left out by the store and not
    // for being zero.
    for (const char* stem : {"offensiveFire", "offensiveTaunt", "offensiveFear", "offensiveTrap", "offensiveConfusion",
                             "offensiveDisruption", "offensiveConvert"})
        text += std::string(stem) + "Min,2,\n";
    // Physical damage over time is given a duration as well as a minimum, and is the only member
    // here with a second key.
    text += "offensiveSlowPhysicalMin,2,\noffensiveSlowPhysicalDurationMin,1,\n";
    const auto record = MakeRecordText(text);

    DamageAttributeStore_Equipment equipment;
    // Loaded as armour so that the base physical member of a weapon does not join the list.
    equipment.Load(*record, nullptr, nullptr, true);
    // Physical over time, taunt, fear and trap are missing here although the same record gives
    // them to a skill. The two stores also keep different orders, so neither list can be derived
    // from the other by dropping names.
    EXPECT_EQ(TagsOf(equipment.GetAttributes()),
              (std::vector<std::string>{"DamageFire", "DamageConvert", "DamageConfusion", "DamageDisruption"}));
    DamageAttributeStore_Skill skill;
    skill.Load(*record);
    EXPECT_EQ(TagsOf(skill.GetAttributes()),
              (std::vector<std::string>{"DamageDurationPhysical", "DamageFire", "DamageDisruption", "DamageTrap",
                                        "DamageTaunt", "DamageConvert", "DamageFear", "DamageConfusion"}));
}

TEST(DamageAttributeStoreTest, AnItemRollsTheSameFromOneSeed)
{
    // The item has a fire range of 100 to 140 and a base cold of 50, the prefix a range of 30 to
    // 40 with its own jitter, and the suffix a plain 8, so each source can be told apart in the
    // result.
    const auto base = MakeRecord({{"offensiveFireMin", "100"}, {"offensiveFireMax", "140"}, {"offensiveBaseColdMin", "50"}});
    const auto prefix = MakeRecord({{"offensiveFireMin", "30"}, {"offensiveFireMax", "40"}, {"lootRandomizerJitter", "10"}});
    const auto suffix = MakeRecord({{"offensiveFireMin", "8"}});
    auto roll = [&](uint32_t seed) {
        RandomUniform random;
        random.Seed(seed);
        DamageAttributeStore_Equipment store;
        // The generator has to be set before Load, because the jitter is drawn while loading. It
        // is declared ahead of the store and so outlives it.
        store.SetRandomGen(&random);
        store.Load(*base, prefix.get(), suffix.get(), false);
        Pairs values;
        // Collects only members with minimum and range pairs. The base physical member that a
        // weapon holds adds nothing to the list.
        for (const auto& attribute : store.GetAttributes())
            if (const auto* abs = dynamic_cast<const DamageAttributeAbs*>(attribute.get()))
                values.insert(values.end(), abs->GetValues().begin(), abs->GetValues().end());
        return values;
    };
    // Base damage is never jittered; the item's fire by 20 %, the prefix's
    // by its own 10 % (minimum, then range), the suffix's not at all. The
    // spreads are single-precision: 20 % of 100 is 19, of 40 is 7; 10 % of
    // 30 is 2, of 10 is 0, which moves by one unit.
    RandomUniform reference;
    reference.Seed(31337);
    // The four draws stand in separate statements because their order is the point: minimum then
    // range, first for the item and then for the prefix. A further draw, for the base damage or
    // the suffix, would shift the ones after it.
    const float itemMin = 100.0f + static_cast<float>(reference.IGenerate(-19, 19));
    const float itemRange = 40.0f + static_cast<float>(reference.IGenerate(-7, 7));
    const float prefixMin = 30.0f + static_cast<float>(reference.IGenerate(-2, 2));
    const float prefixRange = 10.0f + static_cast<float>(reference.IGenerate(-1, 1));
    // Base damage comes first, then the fire of the item, the prefix and the suffix. The three
    // fire sources stay separate members and are not added together.
    const Pairs expected = {{50, 0}, {itemMin, itemRange}, {prefixMin, prefixRange}, {8, 0}};
    EXPECT_EQ(roll(31337), expected);
    // Two loads with the same seed agree, which lets an item be rebuilt from its seed with the
    // same values.
    EXPECT_EQ(roll(31337), roll(31337));
}

// Scaling by 10 percent moves minima and modifiers by whole units and leaves the ranges alone.
TEST(DamageAttributeStoreTest, ScalingMovesMinimaOnly)
{
    const auto record = MakeRecord({{"offensiveFireMin", "15"},
                                    {"offensiveFireMax", "25"},
                                    {"offensiveFireModifier", "15"},
                                    {"offensivePhysicalMin", "100"}});
    DamageAttributeStore_Equipment store;
    store.Load(*record, nullptr, nullptr, false);
    store.ScaleAttributes(10);
    // On a weapon the physical key feeds the base physical member at index 0, ahead of fire and
    // its modifier. 100 grows by 10 to 110.
    const auto& base = dynamic_cast<const DamageAttribute_BasePhysical&>(*store.GetAttributes()[0]);
    EXPECT_FLOAT_EQ(base.GetValueMin(), 110);
    const auto& fire = dynamic_cast<const DamageAttributeAbs&>(*store.GetAttributes()[1]);
    // The minimum gains 1, as 1.5 is cut, while the range of 25 - 15 = 10 stays. The greatest
    // value therefore rises with the minimum, from 25 to 26.
    EXPECT_EQ(fire.GetValues(), (Pairs{{16, 10}}));
    const auto& modifier = dynamic_cast<const DamageAttributeAbsMod&>(*store.GetAttributes()[2]);
    // A modifier percentage is scaled like a minimum, so 15 becomes 16 here too.
    EXPECT_FLOAT_EQ(modifier.GetModifierValue(1), 16);
}

} // namespace
} // namespace GAME
