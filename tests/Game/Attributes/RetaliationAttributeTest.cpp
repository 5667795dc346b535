/*
 * Checks how retaliation attributes are loaded from records by the skill store and the equipment
 * store, and what comes out of them. A table of kinds, key stems and types drives the first test:
 * KeysOf spells out the keys of a row, a record is built from some of them, and the one attribute
 * it yields is compared with the row. The later tests follow attributes onward into damage
 * packets, into the xor list with its group chance, through the load order of each store and
 * through the jitter of base, prefix and suffix.
 */
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Math/RandomUniform.h"
#include "Game/Attributes/Combat/CombatAttributeAccumulator.h"
#include "Game/Attributes/Combat/CombatAttributeDamage.h"
#include "Game/Attributes/Retaliation/RetaliationAttributeStore.h"
#include "Game/Attributes/Retaliation/RetaliationAttributes.h"
#include "Support/Game/AttributeRecords.h"

namespace GAME {
namespace {

// The kind selects the key pattern in KeysOf. Abs and Reflex read a minimum and a maximum, Dur
// adds a duration range, AbsMod has one modifier key and DurMod has a second one for the duration.
enum class Kind { Abs, AbsMod, Dur, DurMod, Reflex };

// A stem alone does not identify a row: Physical stands under four kinds. Kind and stem together
// give value keys that no other row uses.
struct Leaf
{
    Kind kind;
    const char* stem; // the record-key stem
    // Held in the table because it cannot be derived from the stem: Elemental expects the type
    // ElementalGroup.
    CombatAttributeType type;
};

// The 49 members as the family defines them: kind, key stem, type.
const Leaf kLeaves[] = {
    {Kind::Abs, "Physical", CombatAttributeType_Physical},
    {Kind::Abs, "Pierce", CombatAttributeType_Pierce},
    {Kind::Abs, "Cold", CombatAttributeType_Cold},
    {Kind::Abs, "Fire", CombatAttributeType_Fire},
    {Kind::Abs, "Poison", CombatAttributeType_Poison},
    {Kind::Abs, "Lightning", CombatAttributeType_Lightning},
    {Kind::Abs, "Life", CombatAttributeType_Life},
    {Kind::Abs, "PercentCurrentLife", CombatAttributeType_PercentCurrentLife},
    {Kind::Abs, "Elemental", CombatAttributeType_ElementalGroup},
    {Kind::AbsMod, "Physical", CombatAttributeType_Physical},
    {Kind::AbsMod, "PierceRatio", CombatAttributeType_PierceRatio},
    {Kind::AbsMod, "Pierce", CombatAttributeType_Pierce},
    {Kind::AbsMod, "Cold", CombatAttributeType_Cold},
    {Kind::AbsMod, "Fire", CombatAttributeType_Fire},
    {Kind::AbsMod, "Poison", CombatAttributeType_Poison},
    {Kind::AbsMod, "Lightning", CombatAttributeType_Lightning},
    {Kind::AbsMod, "Life", CombatAttributeType_Life},
    {Kind::AbsMod, "Stun", CombatAttributeType_Stun},
    {Kind::Dur, "Physical", CombatAttributeType_Physical},
    {Kind::Dur, "Bleeding", CombatAttributeType_Bleeding},
    {Kind::Dur, "Cold", CombatAttributeType_Cold},
    {Kind::Dur, "Fire", CombatAttributeType_Fire},
    {Kind::Dur, "Poison", CombatAttributeType_Poison},
    {Kind::Dur, "Lightning", CombatAttributeType_Lightning},
    {Kind::Dur, "Life", CombatAttributeType_Life},
    {Kind::Dur, "LifeLeach", CombatAttributeType_LifeLeach},
    {Kind::Dur, "ManaLeach", CombatAttributeType_ManaLeach},
    {Kind::Dur, "AttackSpeed", CombatAttributeType_AttackSpeed},
    {Kind::Dur, "SpellCastSpeed", CombatAttributeType_SpellCastSpeed},
    {Kind::Dur, "RunSpeed", CombatAttributeType_RunSpeed},
    {Kind::Dur, "OffensiveAbility", CombatAttributeType_OffensiveAbility},
    {Kind::Dur, "DefensiveAbility", CombatAttributeType_DefensiveAbility},
    {Kind::Dur, "OffensiveReduction", CombatAttributeType_OffensiveReduction},
    {Kind::DurMod, "Physical", CombatAttributeType_Physical},
    {Kind::DurMod, "Bleeding", CombatAttributeType_Bleeding},
    {Kind::DurMod, "Cold", CombatAttributeType_Cold},
    {Kind::DurMod, "Fire", CombatAttributeType_Fire},
    {Kind::DurMod, "Poison", CombatAttributeType_Poison},
    {Kind::DurMod, "Lightning", CombatAttributeType_Lightning},
    {Kind::DurMod, "Life", CombatAttributeType_Life},
    {Kind::DurMod, "AttackSpeed", CombatAttributeType_AttackSpeed},
    {Kind::DurMod, "SpellCastSpeed", CombatAttributeType_SpellCastSpeed},
    {Kind::DurMod, "RunSpeed", CombatAttributeType_RunSpeed},
    {Kind::DurMod, "LifeLeach", CombatAttributeType_LifeLeach},
    {Kind::DurMod, "ManaLeach", CombatAttributeType_ManaLeach},
    {Kind::DurMod, "OffensiveAbility", CombatAttributeType_OffensiveAbility},
    {Kind::DurMod, "DefensiveAbility", CombatAttributeType_DefensiveAbility},
    {Kind::DurMod, "OffensiveReduction", CombatAttributeType_OffensiveReduction},
    {Kind::Reflex, "Stun", CombatAttributeType_Stun},
};

// KeysOf fills this by position, so the field order must match its brace lists. Two swapped
// strings would still compile and show only as failed comparisons.
struct Keys
{
    std::string chance, xorKey, global, display;
    // The only keys that the first test writes into a record. The four strings above are compared
    // with what the loaded attribute reports.
    std::vector<std::string> values;
};

// The key patterns of the family, written out.
Keys KeysOf(const Leaf& leaf)
{
    const std::string x = leaf.stem;
    const std::string plain = "retaliation" + x;
    // For the stem Cold, a Dur row reads retaliationSlowColdMin and a DurMod row
    // retaliationSlowColdModifier, while an Abs row reads retaliationColdMin.
    const std::string slow = "retaliationSlow" + x;
    switch (leaf.kind)
    {
    case Kind::Abs:
    case Kind::Reflex:
        return {plain + "Chance", plain + "XOR", plain + "Global", "Retaliation" + x, {plain + "Min", plain + "Max"}};
    case Kind::AbsMod:
        // Only the chance key has Modifier in it. The XOR and Global keys equal those of the Abs
        // or Reflex row with the same stem, so one pair of flags governs both attributes.
        return {plain + "ModifierChance", plain + "XOR", plain + "Global", "RetaliationModifier" + x,
                {plain + "Modifier"}};
    case Kind::Dur:
        return {slow + "Chance",
                slow + "XOR",
                slow + "Global",
                "RetaliationDuration" + x,
                {slow + "Min", slow + "Max", slow + "DurationMin", slow + "DurationMax"}};
    case Kind::DurMod:
        return {slow + "ModifierChance", slow + "XOR", slow + "Global", "RetaliationDurationModifier" + x,
                {slow + "Modifier", slow + "DurationModifier"}};
    }
    // Reached only by a value outside the enum, since all five kinds return above.
    return {};
}

// Keeps the order of the list, so comparing the result with a written list checks order as well as
// membership.
std::vector<std::string> TagsOf(const std::vector<std::unique_ptr<DamageAttribute>>& list)
{
    std::vector<std::string> tags;
    for (const auto& attribute : list)
        tags.push_back(attribute->GetDisplayTag());
    return tags;
}

// Exactly one attribute must come out of each row's record. None would mean that the member misses
// its own keys, and two that another member reads them as well.
TEST(RetaliationAttributeTest, EachMemberReadsItsOwnKeys)
{
    std::string everything;
    for (const Leaf& leaf : kLeaves)
    {
        const Keys keys = KeysOf(leaf);
        std::string text;
        // No XOR or Global key is written, so the attribute is expected in the plain list.
        for (const std::string& key : keys.values)
            text += key + ",5,\n";
        everything += text;

        const auto record = MakeRecordText(text);
        RetaliationAttributeStore_Skill store;
        store.Load(*record);
        // Fatal, because the next statement indexes the first element.
        ASSERT_EQ(store.GetAttributes().size(), 1u) << keys.display;
        const DamageAttribute& attribute = *store.GetAttributes()[0];
        EXPECT_EQ(attribute.GetType(), leaf.type) << keys.display;
        EXPECT_EQ(attribute.GetDisplayTag(), keys.display);
        EXPECT_EQ(attribute.GetLoadChanceTag(), keys.chance) << keys.display;
        EXPECT_EQ(attribute.GetLoadXorTag(), keys.xorKey) << keys.display;
        EXPECT_EQ(attribute.GetLoadGlobalTag(), keys.global) << keys.display;
    }
    // Every key of every member at once: 49 attributes, one each.
    const auto all = MakeRecordText(everything);
    // The two null arguments are the prefix and the suffix records, so only the base record counts
    // here. The table has 9 Abs, 9 AbsMod, 15 Dur, 15 DurMod and 1 Reflex rows, 49 in all.
    RetaliationAttributeStore_Equipment item;
    item.Load(*all, nullptr, nullptr, false);
    EXPECT_EQ(item.GetAttributes().size(), 49u);
}

TEST(RetaliationAttributeTest, ElementsStrikeBackAsPlainPackets)
{
    struct Case
    {
        std::vector<std::pair<const char*, std::string>> fields;
        std::vector<std::pair<CombatAttributeType, float>> packets;
    };
    // Packets are compared by index, so each row lists them in the order the accumulator holds
    // them. The slow fire row expects 8 in total: its duration of 2 does not double the amount.
    const Case cases[] = {
        // Cold retaliation is plain cold damage, not the elemental kind.
        {{{"retaliationColdMin", "5"}, {"retaliationColdMax", "5"}}, {{CombatAttributeType_Cold, 5}}},
        // Elemental: a third each to cold, fire and lightning.
        {{{"retaliationElementalMin", "30"}, {"retaliationElementalMax", "30"}},
         {{CombatAttributeType_Cold, 10}, {CombatAttributeType_Fire, 10}, {CombatAttributeType_Lightning, 10}}},
        {{{"retaliationSlowFireMin", "8"}, {"retaliationSlowFireDurationMin", "2"}}, {{CombatAttributeType_Fire, 8}}},
    };
    for (const Case& c : cases)
    {
        std::string text;
        for (const auto& [key, value] : c.fields)
            text += std::string(key) + "," + value + ",\n";
        const auto record = MakeRecordText(text);
        RetaliationAttributeStore_Skill store;
        store.Load(*record);
        CombatAttributeAccumulator accumulator;
        store.AddDamageToAccumulator(accumulator, 1);
        ASSERT_EQ(accumulator.GetDamage().size(), c.packets.size()) << text;
        for (std::size_t i = 0; i < c.packets.size(); ++i)
        {
            const CombatAttribute& packet = *accumulator.GetDamage()[i];
            // typeid on a reference compares the exact dynamic class. A dynamic_cast would also
            // accept a class derived from the plain ones and so miss the difference this test is
            // about.
            const bool plain = typeid(packet) == typeid(CombatAttributeAbsDamage) ||
                               typeid(packet) == typeid(CombatAttributeDurDamage);
            EXPECT_TRUE(plain) << text << " " << typeid(packet).name();
            // The two parts are summed below, so one expected number serves for immediate and for
            // lasting damage.
            float absolute = 0.0f, overTime = 0.0f;
            packet.GetTotalDamage(absolute, overTime);
            EXPECT_EQ(packet.GetType(), c.packets[i].first) << text;
            EXPECT_NEAR(absolute + overTime, c.packets[i].second, 1e-4f) << text;
        }
    }
}

// The minimum loads the reflex member and the modifier key the AbsMod member. Both look at
// retaliationStunXOR and retaliationStunGlobal, so the single pair moves both out of the plain
// list, the reflex first.
TEST(RetaliationAttributeTest, StunReflexAndModifierShareTheirGroupFlags)
{
    // The two group chances differ, 100 against 40, so that the last check can tell which key was
    // read.
    const auto armour = MakeRecord({{"retaliationStunXOR", "1"},
                                    {"retaliationStunGlobal", "1"},
                                    {"retaliationStunMin", "3"},
                                    {"retaliationStunModifier", "20"},
                                    {"retaliationGlobalChance", "100"},
                                    {"offensiveGlobalChance", "40"}});
    RetaliationAttributeStore_Equipment store;
    store.Load(*armour, nullptr, nullptr, false);
    EXPECT_TRUE(store.GetAttributes().empty());
    EXPECT_EQ(TagsOf(store.GetXorAttributes()),
              (std::vector<std::string>{"RetaliationStun", "RetaliationModifierStun"}));
    // The group chance is the retaliation key's, not the damage family's.
    EXPECT_FLOAT_EQ(store.GetGlobalChance(1), 100);
}

// The record lists cold, fire, lightning, poison, which matches neither expected order, so the
// order comes from the store and not from the record. The minimum key alone is enough to load each
// attribute.
TEST(RetaliationAttributeTest, SkillsLoadFireBeforeColdItemsColdBeforeFire)
{
    const auto record = MakeRecord({{"retaliationColdMin", "5"},
                                    {"retaliationFireMin", "6"},
                                    {"retaliationLightningMin", "7"},
                                    {"retaliationPoisonMin", "8"}});
    RetaliationAttributeStore_Skill skill;
    skill.Load(*record);
    EXPECT_EQ(TagsOf(skill.GetAttributes()), (std::vector<std::string>{"RetaliationFire", "RetaliationCold",
                                                                        "RetaliationLightning", "RetaliationPoison"}));
    RetaliationAttributeStore_Equipment item;
    item.Load(*record, nullptr, nullptr, false);
    EXPECT_EQ(TagsOf(item.GetAttributes()), (std::vector<std::string>{"RetaliationCold", "RetaliationPoison",
                                                                       "RetaliationLightning", "RetaliationFire"}));
}

// The base record, the prefix and the suffix each give one attribute,
// jittered by 20, by the prefix's own jitter and by the suffix's (none).
TEST(RetaliationAttributeTest, ItemAndAffixesEachGiveOneJitteredAttribute)
{
    const auto base = MakeRecord({{"retaliationPhysicalMin", "100"}, {"retaliationPhysicalMax", "100"}});
    const auto prefix = MakeRecord(
        {{"retaliationPhysicalMin", "100"}, {"retaliationPhysicalMax", "100"}, {"lootRandomizerJitter", "10"}});
    const auto suffix = MakeRecord({{"retaliationPhysicalMin", "100"}, {"retaliationPhysicalMax", "100"}});

    // Both generators start from the same seed: the store draws from one and the test repeats the
    // draws on the other. Braced initializers run left to right, so the base record's draw comes
    // before the prefix's, as in Load. A first draw of 7 would make the base minimum 107.
    RandomUniform random, reference;
    random.Seed(99);
    reference.Seed(99);
    RetaliationAttributeStore_Equipment store;
    // The jitter is drawn during Load, so the generator must be set before it and can be taken out
    // right after.
    store.SetRandomGen(&random);
    store.Load(*base, prefix.get(), suffix.get(), false);
    store.SetRandomGen(nullptr);

    // A range of 0 draws nothing; each minimum draws once. In floats 20 % of
    // 100 spreads by 19 and 10 % by 9.
    const float expected[] = {100.0f + static_cast<float>(reference.IGenerate(-19, 19)),
                              100.0f + static_cast<float>(reference.IGenerate(-9, 9)), 100.0f};
    // The three attributes have the same type and still stay separate, in the order base, prefix,
    // suffix.
    ASSERT_EQ(store.GetAttributes().size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
    {
        // A cast to a reference throws if the attribute has another class, so a wrong class fails
        // the test instead of giving a null pointer.
        const auto& physical = dynamic_cast<const DamageAttributeAbs&>(*store.GetAttributes()[i]);
        EXPECT_EQ(physical.GetType(), CombatAttributeType_Physical);
        EXPECT_FLOAT_EQ(physical.GetValueMin(1), expected[i]) << i;
    }
}

} // namespace
} // namespace GAME
