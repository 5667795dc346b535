/*
 * Builds item records as lists of key and value and hands them to the test's record writer. A
 * kind's method starts from its standard fields, lays the caller's extra fields over them with
 * Join and passes the result on. Equipment goes through Item, which adds the class; affixes, the
 * cost record and the set carry their own "Class" and go straight to Write. Write is the one way
 * to the writer, and the set of paths it keeps makes the order of calls matter.
 */
#include "Support/Game/ItemRecords.h"

#include <algorithm>

namespace GAME {

namespace {

// The extra fields replace those of the same key; new keys follow.
ItemRecords::Fields Join(ItemRecords::Fields fields, const ItemRecords::Fields& extra)
{
    // Fields are matched by key one at a time, so a replaced value keeps its old place in the
    // list. With levelRequirement 3 in `fields`, an extra levelRequirement 10 overwrites the 3,
    // while an extra itemLevel goes to the end. If `extra` holds a key twice, the later value
    // wins.
    for (const auto& field : extra)
    {
        auto same = std::find_if(fields.begin(), fields.end(), [&](const auto& f) { return f.first == field.first; });
        if (same != fields.end())
            same->second = field.second;
        else
            fields.push_back(field);
    }
    return fields;
}

// The tag is used twice: "tagSword" is the name tag and also gives the bitmap
// "Items/Bitmaps/tagSword.tex". A caller who replaces only itemNameTag therefore keeps the bitmap
// of the kind.
ItemRecords::Fields Names(const char* tag)
{
    // A field's value can be text, an integer, a real or a list, so each value is spelled with the
    // exact type the record is to hold.
    return {{"itemNameTag", std::string(tag)},
            {"itemStyleTag", std::string("tagStyleFine")},
            {"itemQualityTag", std::string("tagQualityIron")},
            {"bitmap", std::string("Items/Bitmaps/") + tag + ".tex"},
            {"itemClassification", std::string("Common")},
            {"itemCost", int32_t{100}}};
}

} // namespace

void ItemRecords::Item(const std::string& path, const std::string& className, const Fields& fields)
{
    // The class is the base and the fields lie over it, so a "Class" among the caller's fields
    // replaces `className`.
    Write(path, Join({{"Class", className}}, fields));
}

// A second write to a path is dropped whole, without an error and without merging its fields.
// Paths are compared as exact text, so another spelling or case counts as a new path. The memory
// belongs to this object: two ItemRecords over one writer don't know of each other's paths.
void ItemRecords::Write(const std::string& path, const Fields& fields)
{
    // The database keeps the first record of a path.
    if (written.insert(path).second)
        writer.Record(path, fields);
}

void ItemRecords::Sword(const Fields& extra, const std::string& path)
{
    // Two joins in this order: the sword's values over the common ones, then the caller's over
    // both, so a test can replace a common field such as itemCost as well as a damage value.
    Fields fields = Join(Names("tagSword"), {{"offensivePhysicalMin", 10.0f},
                                            {"offensivePhysicalMax", 20.0f},
                                            {"characterBaseAttackSpeed", 1.0f},
                                            {"characterStrength", std::vector<float>{5.0f}},
                                            {"levelRequirement", int32_t{3}},
                                            {"hitSound", std::string()},
                                            {"swipeSound", std::string()}});
    Item(path, "WeaponMelee_Sword", Join(fields, extra));
}

void ItemRecords::Shield(const Fields& extra, const std::string& path)
{
    Fields fields = Join(Names("tagShield"), {{"defensiveBlockChance", 30.0f},
                                             {"defensiveBlock", 50.0f},
                                             {"blockAbsorption", 10.0f},
                                             {"blockRecoveryTime", 1.5f}});
    Item(path, "WeaponArmor_Shield", Join(fields, extra));
}

void ItemRecords::Helm(const Fields& extra, const std::string& path)
{
    Fields fields = Join(Names("tagHelm"), {{"defensiveProtection", std::vector<float>{12.0f}}});
    Item(path, "ArmorProtective_Head", Join(fields, extra));
}

void ItemRecords::BodyArmor(const Fields& extra, const std::string& path)
{
    Fields fields = Join(Names("tagBodyArmor"), {{"defensiveProtection", std::vector<float>{30.0f}}});
    // The key names are not regular: the first three rows end in plain "Mesh" and "Texture", the
    // last three in "MeshName" and "TextureName". They have to be listed in full, as they can't be
    // put together from a body name the way Vestment does it.
    const char* const triples[][3] = {
        {"armorMaleMesh", "armorMaleBaseTexture", "armorMaleBumpTexture"},
        {"armorFemaleMesh", "armorFemaleBaseTexture", "armorFemaleBumpTexture"},
        {"armorNativeMesh", "armorNativeBaseTexture", "armorNativeBumpTexture"},
        {"armorSatyrMeshName", "armorSatyrBaseTextureName", "armorSatyrBumpTextureName"},
        {"armorJackalManMeshName", "armorJackalManBaseTextureName", "armorJackalManBumpTextureName"},
        {"armorTigermanMeshName", "armorTigermanBaseTextureName", "armorTigermanBumpTextureName"},
    };
    // Each value names its own key, so a test sees which triple was chosen.
    for (const auto& triple : triples)
        for (const char* key : triple)
            fields.emplace_back(key, std::string("Items/") + key + ".msh");
    // The 18 mesh and texture fields are already in the list here, so an extra field can replace a
    // single one, say armorMaleMesh, and leave the other 17 as they are.
    Item(path, "ArmorProtective_UpperBody", Join(fields, extra));
}

void ItemRecords::Ring(const Fields& extra, const std::string& path)
{
    Fields fields = Join(Names("tagRing"), {{"characterLife", std::vector<float>{10.0f}}});
    Item(path, "ArmorJewelry_Ring", Join(fields, extra));
}

void ItemRecords::Amulet(const Fields& extra, const std::string& path)
{
    Fields fields = Join(Names("tagAmulet"), {{"characterMana", std::vector<float>{15.0f}}});
    Item(path, "ArmorJewelry_Amulet", Join(fields, extra));
}

void ItemRecords::Vestment(const Fields& extra, const std::string& path)
{
    Fields fields = Names("tagVestment");
    // Three bodies times three parts give nine keys, each with a value made from the key:
    // vestmentMaleMesh holds "Items/vestmentMaleMesh.msh". Textures get the ".msh" ending too,
    // since the value only has to tell the keys apart.
    for (const char* body : {"Native", "Male", "Female"})
        for (const char* part : {"Mesh", "BaseTexture", "BumpTexture"})
        {
            const std::string key = std::string("vestment") + body + part;
            fields.emplace_back(key, "Items/" + key + ".msh");
        }
    Item(path, "ArmorMisc_Vestment", Join(fields, extra));
}

void ItemRecords::Prefix(const Fields& extra, const std::string& path)
{
    // An affix has no Names fields, and its "Class" is part of the list, so it bypasses Item. Its
    // strength is a single real, where the sword's is a list of one.
    Fields fields = {{"Class", std::string("LootRandomizer")},
                     {"lootRandomizerName", std::string("tagPrefixStrong")},
                     {"lootRandomizerCost", int32_t{100}},
                     {"lootRandomizerScale", 10.0f},
                     {"lootRandomizerJitter", 0.0f},
                     {"levelRequirement", int32_t{6}},
                     {"marketAdjustmentPercent", 5.0f},
                     {"itemClassification", std::string("Magical")},
                     {"characterStrength", 8.0f}};
    Write(path, Join(fields, extra));
}

void ItemRecords::Suffix(const Fields& extra, const std::string& path)
{
    // The keys are those of Prefix except for the bonus, but the numbers differ (cost 50 against
    // 100, level 4 against 6), so a result shows which affix it was taken from.
    Fields fields = {{"Class", std::string("LootRandomizer")},
                     {"lootRandomizerName", std::string("tagSuffixOfTheBear")},
                     {"lootRandomizerCost", int32_t{50}},
                     {"lootRandomizerScale", 5.0f},
                     {"lootRandomizerJitter", 0.0f},
                     {"levelRequirement", int32_t{4}},
                     {"marketAdjustmentPercent", 10.0f},
                     {"itemClassification", std::string("Magical")},
                     {"characterLife", 20.0f}};
    Write(path, Join(fields, extra));
}

// With damageAvgBase at 15 the sword texts give strength 30, dexterity 45 and level 10. With
// itemLevel 3 and totalAttCount 2 the weapon cost is 32; the brackets make the product one operand
// of the outer sum. The "+0" of the shield text gives it an operation without changing the value.
ItemRecords::Fields ItemRecords::DefaultEquations()
{
    // A whole text is one binary operation at its outer level.
    return {{"weaponCostEquation", std::string("(itemLevel*10)+totalAttCount")},
            {"swordStrengthEquation", std::string("damageAvgBase*2")},
            {"swordDexterityEquation", std::string("damageAvgBase*3")},
            {"swordIntelligenceEquation", std::string("")},
            {"swordLevelEquation", std::string("damageAvgBase-5")},
            {"shieldCostEquation", std::string("shieldBlockChance*10")},
            {"shieldStrengthEquation", std::string("shieldBlockDefense+0")},
            {"armorCostEquation", std::string("defenseAttrArmor*4")},
            {"jewelryCostEquation", std::string("charBonusCount*100")}};
}

void ItemRecords::ItemCost(const Fields& equations, const std::string& path)
{
    // Given equations take the place of the whole default list; they are not merged with it.
    // Passing just armorCostEquation writes a record with the class and that one equation. An
    // empty list means the defaults, so it can't be used to ask for a record without equations.
    Fields fields = {{"Class", std::string("ItemCost")}};
    Write(path, Join(fields, equations.empty() ? DefaultEquations() : equations));
}

void ItemRecords::TwoMemberSet()
{
    // The bonus list goes by the number of members worn: 0 strength for one, 12 for two. The set
    // names its members and each ring names the set, so a changed path has to change on both
    // sides.
    Write(kSet, Fields{{"Class", std::string("ItemSet")},
                               {"setName", std::string("tagSetTwins")},
                               {"setMembers", std::vector<std::string>{kSetMemberA, kSetMemberB}},
                               {"characterStrength", std::vector<float>{0.0f, 12.0f}}});
    // Only the name tag is replaced and the set name added; the ring's +10 life and its bitmap
    // stay, so both twins give life besides the set's bonus.
    Ring({{"itemNameTag", std::string("tagTwinRingA")}, {"itemSetName", std::string(kSet)}}, kSetMemberA);
    Ring({{"itemNameTag", std::string("tagTwinRingB")}, {"itemSetName", std::string(kSet)}}, kSetMemberB);
}

void ItemRecords::All()
{
    // Writes 13 records, the last call adding the set and its two rings. Their paths all differ,
    // so the order of these calls doesn't matter, and a record a test wrote earlier under one of
    // the paths stays.
    Sword();
    Shield();
    Helm();
    BodyArmor();
    Ring();
    Amulet();
    Vestment();
    Prefix();
    Suffix();
    ItemCost();
    TwoMemberSet();
}

} // namespace GAME
