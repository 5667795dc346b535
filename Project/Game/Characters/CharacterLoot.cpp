/*
 * Rolls what a character wears and carries, then readies its animations. Both entry points fill
 * the loot description first, then LoadLoot walks the slot table, rolling and attaching one slot
 * at a time, and the animation work comes last. A single generator, seeded from the description,
 * runs through the whole walk, so adding, dropping or reordering a draw shifts what later slots
 * get.
 */
#include "Engine/Framework/Engine.h"
#include "Engine/Math/RandomUniform.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Characters/Character.h"
#include "Game/Items/Item.h"
#include "Game/Items/Weapon.h"

namespace GAME {

namespace {

struct LootSlot
{
    LootLoader::Location location;
    const char* chanceKey;
    EquipLocations equipLocation;
    // The slot's place among the loot description's object ids.
    int idIndex;
};

// In the order they are rolled: the left hand before the right, so that a
// bow or staff there keeps the right hand empty.
constexpr LootSlot kLootSlots[] = {
    {LootLoader::Head, "chanceToEquipHead", EquipLocations_Head, 0},
    {LootLoader::Neck, "chanceToEquipNeck", EquipLocations_Neck, 1},
    {LootLoader::Torso, "chanceToEquipTorso", EquipLocations_UpperBody, 4},
    {LootLoader::LowerBody, "chanceToEquipLowerBody", EquipLocations_LowerBody, 5},
    {LootLoader::Forearm, "chanceToEquipForearm", EquipLocations_Forearm, 6},
    {LootLoader::LeftHand, "chanceToEquipLeftHand", EquipLocations_LeftHand, 3},
    {LootLoader::RightHand, "chanceToEquipRightHand", EquipLocations_RightHand, 2},
    {LootLoader::Finger1, "chanceToEquipFinger1", EquipLocations_Finger, 7},
    {LootLoader::Finger2, "chanceToEquipFinger2", EquipLocations_Finger, 8},
};

bool HoldsBowOrStaff(const Item* item)
{
    const Weapon* weapon = DynamicCast<Weapon>(item);
    if (weapon == nullptr)
        return false;
    const Weapon_Type type = weapon->GetWeaponType();
    return type == Weapon_TypeBow || type == Weapon_TypeStaff;
}

} // namespace

void Character::LoadLootFromSeed(uint16_t seed, uint16_t level)
{
    lootDescription.seed = seed;
    lootDescription.level = level;
    for (uint32_t& id : lootDescription.objectIds)
        id = ObjectManager::Get()->CreateObjectID();
    LoadLoot();
    AllocateAnimSets();
    LoadAnimations();
}

void Character::LoadLootFromStruct(const LootStruct& loot)
{
    // The copied description brings its own object ids, so items are requested under those ids and
    // no new ones are made.
    lootDescription = loot;
    LoadLoot();
    AllocateAnimSets();
    LoadAnimations();
}

void Character::LoadLoot()
{
    const LoadTable* table = ObjectManager::Get()->LoadTableFile(GetObjectName());
    if (table == nullptr)
        return;
    RandomUniform random;
    random.Seed(lootDescription.seed);
    Item* leftHand = nullptr;
    for (const LootSlot& slot : kLootSlots) {
        // A skipped right hand draws nothing from the generator, so the finger slots carry on from
        // where the left hand ended.
        if (slot.location == LootLoader::RightHand && HoldsBowOrStaff(leftHand))
            continue;
        // Taken by reference, because CreateItemFromLootTable writes the created item's id back
        // into the description.
        unsigned& id = lootDescription.objectIds[static_cast<std::size_t>(slot.idIndex)];
        Item* item = CreateItemFromLootTable(*table, slot.chanceKey, slot.location, id, random);
        if (slot.location == LootLoader::LeftHand)
            leftHand = item;
        AttachItem(item, slot.equipLocation);
    }
}

Item* Character::CreateItemFromLootTable(const LoadTable& table, const char* chanceKey, LootLoader::Location location,
                                         unsigned& objectId, RandomUniform& random)
{
    LootLoader loader;
    loader.SetLevel(GetCharLevel(), lootDescription.level);
    loader.SetRandomizerWeightModifiers(lootWeightModifiers);
    if (noBrokenItems)
        loader.SetNoBrokenItems();
    const float chance = table.GetFloat(chanceKey, 0.0f);
    // A missing key gives chance 0, which a roll of at least 0.1 cannot meet. With chance 35, a
    // roll of 20 goes on and a roll of 60 leaves the slot empty; either way one number is drawn.
    if (random.FGenerate(0.1f, 100.0f) > chance)
        return nullptr;
    const unsigned difficulty = gEngine != nullptr ? gEngine->GetGameInfo().GetDifficulty() : 0;
    loader.Load(table, location, LootLoader::kMaxEntries, difficulty);
    ItemReplicaInfo info;
    loader.GetLootName(info.baseName, info.prefixName, info.suffixName, random);
    if (info.baseName.empty())
        return nullptr;
    info.objectId = objectId;
    info.seed = static_cast<uint32_t>(random.IGenerate(0, 10000));
    Item* item = Item::CreateItem(info);
    if (item == nullptr)
        return nullptr;
    // The item may carry another id than the one asked for, so the description takes over the real
    // one. On the early returns it keeps the requested id.
    objectId = item->GetObjectId();
    return item;
}

} // namespace GAME
