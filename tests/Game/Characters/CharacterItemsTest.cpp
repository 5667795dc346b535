/*
 * Moves items between a hero's inventory and its equipment, uses them up, and sends them to a
 * second character, then checks where they end up and what the hero's controller is told. The
 * fixture adds the item and hero records first and makes a new hero from them, since the hero's
 * own type comes from its record. Tests put new items in the inventory through one helper and then
 * follow them by object id. Because equipment and inventory are asked separately, a move that left
 * the item in both places would be noticed.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Records/ObjectManager.h"
#include "Game/Characters/Character.h"
#include "Game/Items/ItemRelic.h"
#include "Game/Items/OneShot.h"
#include "Game/Rules/GameStrings.h"
#include "Support/Game/CharacterWorld.h"

namespace GAME {

// A character that notes when it is stopped and which items its controller
// is told are gone.
class ItemsCharacter : public Character
{
    GAME_DECLARE_CLASS(ItemsCharacter)

public:
    // Counts the call without passing it on to Character, so whatever the base class does on a
    // stop does not happen here.
    void CharacterStop() override { ++stops; }
    // Keeps the ids in the order of the calls; tests compare the whole list, so an extra or
    // repeated notification fails as well.
    void NotifyControllerItemRemovedFromInventory(unsigned itemId) override { removed.push_back(itemId); }

    int stops = 0;
    std::vector<unsigned> removed;
};

// Lets the "Class" string of the hero record make this type; without it the cast in SetUp would
// have no ItemsCharacter to find.
GAME_REGISTER_CLASS(ItemsCharacter, Character)

namespace {

class CharacterItemsTest : public CharacterWorldTest
{
protected:
    void SetUp() override
    {
        CharacterWorldTest::SetUp();
        records.Record("Records/Test/Hero.dbr", {{"Class", std::string("ItemsCharacter")}, {"characterLife", 50.0f}});
        records.Record("Records/Items/Ring.dbr", {{"Class", std::string("Item")}});
        records.Record("Records/Items/Helm.dbr", {{"Class", std::string("Item")}});
        records.Record("Records/Items/Potion.dbr", {{"Class", std::string("OneShot_PotionHealth")}});
        // The relic is marked for helmets and WornHelm is a real head armour, which makes them a
        // pair for the relic test. Helm.dbr is a plain Item.
        records.Record("Records/Items/Relic.dbr",
                       {{"Class", std::string("ItemRelic")}, {"relicLevel", 1}, {"helmet", true}});
        records.Record("Records/Items/WornHelm.dbr", {{"Class", std::string("ArmorProtective_Head")}});
        // The cast gives null if the record made another class. A fatal failure in SetUp keeps the
        // test body from running, so tests use hero without checking it.
        hero = DynamicCast<ItemsCharacter>(MakeCharacter("Records/Test/Hero.dbr"));
        ASSERT_NE(hero, nullptr);
    }

    // A new item of the record, carried by the hero.
    unsigned Carry(const std::string& record, const std::string& prefix = "")
    {
        // The seed is the same for each call, so two items of one record and prefix differ by
        // object id alone. A failed creation is reported and gives 0, because a fatal assertion
        // cannot be used in a function that returns a value.
        ItemReplicaInfo info;
        info.baseName = record;
        info.prefixName = prefix;
        info.seed = 77;
        Item* item = Item::CreateItem(info);
        EXPECT_NE(item, nullptr) << record;
        if (item == nullptr)
            return 0;
        hero->GetInventory().AddItemToInventory(item->GetObjectId(), true);
        return item->GetObjectId();
    }

    bool Worn(unsigned id) const { return hero->GetCombatManager().GetEquipManager().HasItem(id); }
    bool Carried(unsigned id) const { return hero->GetInventory().IsItemInInventory(id); }

    ItemsCharacter* hero = nullptr;
};

TEST_F(CharacterItemsTest, WearingMovesAnItemOutOfTheInventoryAndBackAndFlagsTheChange)
{
    const unsigned helm = Carry("Records/Items/Helm.dbr");
    const unsigned ring = Carry("Records/Items/Ring.dbr");

    // Not worn: nothing changes, not even the flag.
    hero->DetachItemAction(helm);
    // The helm was still in the inventory when it was detached, so the call had nothing to take
    // off.
    EXPECT_TRUE(Carried(helm));
    EXPECT_FALSE(hero->GetChangeOfEquipmentNotification());

    hero->AttachItemAction(helm, EquipLocations_Head);
    EXPECT_TRUE(Worn(helm));
    EXPECT_FALSE(Carried(helm));
    EXPECT_TRUE(hero->HasItem(helm));
    // Lookup by record name ignores case and the direction of the slashes.
    EXPECT_TRUE(hero->HasItem("records\\items\\HELM.dbr"));
    EXPECT_TRUE(hero->GetChangeOfEquipmentNotification());
    EXPECT_FALSE(hero->GetChangeOfEquipmentNotification()) << "reading clears it";
    EXPECT_EQ(hero->stops, 0) << "an idle character is not stopped";

    // An attacking character stops on every change of its equipment.
    hero->SetActionState(Character_ActionStateAttack);
    hero->AttachItem(ObjectManager::Get()->GetObject<Item>(ring), EquipLocations_Finger);
    hero->AttachItem(nullptr, EquipLocations_Finger);
    hero->DetachItemAction(helm);
    // Three calls, two stops: attaching the ring and detaching the helm count, attaching null is
    // no change.
    EXPECT_EQ(hero->stops, 2);
    EXPECT_TRUE(Carried(helm));
    EXPECT_FALSE(Worn(helm));
    EXPECT_TRUE(hero->GetChangeOfEquipmentNotification());

    // A dead one does not.
    hero->SetLifeState(Character_LifeStateDead);
    hero->DetachItemAction(ring);
    // The ring was worn and the hero is still set to attack, yet the count stays at 2 because life
    // state is looked at too.
    EXPECT_EQ(hero->stops, 2);
    EXPECT_FALSE(hero->HasItem(12345u));
}

TEST_F(CharacterItemsTest, TakingByRecordTakesEveryWornAndCarriedItemOfIt)
{
    // The first ring is put on before the second is made, so one is worn and one carried when the
    // record is taken.
    const unsigned worn = Carry("Records/Items/Ring.dbr");
    hero->AttachItemAction(worn, EquipLocations_Finger);
    const unsigned carried = Carry("Records/Items/Ring.dbr");
    const unsigned other = Carry("Records/Items/Helm.dbr");

    hero->TakeItemFromCharacter(std::string("RECORDS/items/ring.DBR"));
    EXPECT_FALSE(hero->HasItem(worn));
    EXPECT_FALSE(hero->HasItem(carried));
    EXPECT_TRUE(hero->HasItem(other));
    // The controller hears of the worn ring too, though it was no longer in the inventory, and
    // hears of it before the carried one. The helm is of another record and is not named.
    EXPECT_EQ(hero->removed, (std::vector<unsigned>{worn, carried}));
}

TEST_F(CharacterItemsTest, InventoryReplicaRebuildsTheSameItemsWornInTheSamePlaces)
{
    // SetUp adds no record for this prefix; the test needs its name to come through the replica
    // unchanged.
    const unsigned ring = Carry("Records/Items/Ring.dbr", "Records/Items/Prefix.dbr");
    const unsigned helm = Carry("Records/Items/Helm.dbr");
    hero->AttachItemAction(helm, EquipLocations_Head);
    std::vector<InventoryReplica> replica;
    hero->GetInventoryReplica(replica);
    ASSERT_EQ(replica.size(), 2u);
    // Carried items are listed before worn ones. The loop further down pairs the two replicas by
    // index and depends on this order.
    EXPECT_EQ(replica[0].info.objectId, ring);
    EXPECT_EQ(replica[0].location, EquipLocations_None);
    EXPECT_EQ(replica[1].info.objectId, helm);
    EXPECT_EQ(replica[1].location, EquipLocations_Head);

    // Another machine makes the items under their own ids.
    std::vector<InventoryReplica> sent = replica;
    for (InventoryReplica& entry : sent)
        entry.info.objectId = 0;
    auto* copy = DynamicCast<ItemsCharacter>(MakeCharacter("Records/Test/Hero.dbr"));
    ASSERT_NE(copy, nullptr);
    // A record that makes no item is passed over.
    sent.push_back({ItemReplicaInfo{0, "Records/Items/Missing.dbr", "", "", "", "", 0, 0}, EquipLocations_Neck});
    copy->SetInventoryReplica(sent);
    std::vector<InventoryReplica> rebuilt;
    copy->GetInventoryReplica(rebuilt);
    // Three entries were sent, but the one whose record makes no item leaves neither an item nor a
    // gap.
    ASSERT_EQ(rebuilt.size(), 2u);
    for (std::size_t i = 0; i < rebuilt.size(); ++i) {
        // Both characters live in the same object manager, so an equal id would mean the copy had
        // taken over the hero's item instead of making its own.
        EXPECT_NE(rebuilt[i].info.objectId, replica[i].info.objectId);
        rebuilt[i].info.objectId = replica[i].info.objectId;
        EXPECT_EQ(rebuilt[i].location, replica[i].location);
        EXPECT_EQ(rebuilt[i].info.prefixName, replica[i].info.prefixName);
        EXPECT_EQ(rebuilt[i].info.seed, replica[i].info.seed);
        EXPECT_TRUE(IsSamePath(rebuilt[i].info.baseName, replica[i].info.baseName));
    }
    // Just the ring: the helm went to the head and must not be in the inventory as well.
    EXPECT_EQ(copy->GetInventoryItems().size(), 1u);
}

TEST_F(CharacterItemsTest, ItemSetsKeepNormalisedNames)
{
    // Names are stored in lower case with backslashes, in the order they were added, so a removal
    // finds its item however the path is spelled.
    hero->AddItemToSet("Sets/Hunter.dbr", "Records/Items/Ring.dbr");
    hero->AddItemToSet("Sets/Hunter.dbr", "Records/Items/Helm.dbr");
    EXPECT_EQ(hero->GetItemsInSet("Sets/Hunter.dbr"),
              (std::vector<std::string>{"records\\items\\ring.dbr", "records\\items\\helm.dbr"}));
    hero->RemoveItemFromSet("Sets/Hunter.dbr", "RECORDS/ITEMS/RING.DBR");
    EXPECT_EQ(hero->GetNumberOfItemsInSet("Sets/Hunter.dbr"), 1);
    hero->RemoveItemFromSet("Sets/Hunter.dbr", "records\\items\\Helm.dbr");
    // Removing an item that is already gone does nothing; the count stays at 0.
    hero->RemoveItemFromSet("Sets/Hunter.dbr", "records\\items\\Helm.dbr");
    EXPECT_EQ(hero->GetNumberOfItemsInSet("Sets/Hunter.dbr"), 0);
    EXPECT_EQ(hero->GetNumberOfItemsInSet("Sets/Unknown.dbr"), 0);
    EXPECT_TRUE(hero->GetItemsInSet("Sets/Unknown.dbr").empty());
}

TEST_F(CharacterItemsTest, UsingAPotionCountsItAndConsumingDestroysIt)
{
    const unsigned kept = Carry("Records/Items/Potion.dbr");
    const unsigned drunk = Carry("Records/Items/Potion.dbr");
    const unsigned ring = Carry("Records/Items/Ring.dbr");
    // The second argument asks for the item to be consumed. The ring stays even so, because
    // consuming applies to one-shot items.
    hero->UseInventoryItem(ring, true);
    EXPECT_TRUE(Carried(ring)) << "not a one-shot item";
    hero->UseInventoryItem(kept, false);
    hero->UseInventoryItem(drunk, true);
    // Both uses count, the potion that was kept and the one that was consumed.
    EXPECT_EQ(hero->GetPlayStats().GetPotions(), 2);
    EXPECT_TRUE(Carried(kept));
    EXPECT_EQ(ObjectManager::Get()->GetObject<OneShot>(kept)->GetUseCount(), 1);
    EXPECT_FALSE(Carried(drunk));
    EXPECT_EQ(ObjectManager::Get()->GetObject(drunk), nullptr);
}

TEST_F(CharacterItemsTest, ARelicUsedUpIsTakenAndDestroyed)
{
    const unsigned relic = Carry("Records/Items/Relic.dbr");
    const unsigned helm = Carry("Records/Items/WornHelm.dbr");
    // With the ids swapped the call changes nothing, so the relic is still there for the proper
    // call below.
    hero->UseRelic(helm, relic);
    EXPECT_TRUE(Carried(relic)) << "the first id must be the relic";
    hero->UseRelic(relic, helm);
    EXPECT_FALSE(Carried(relic));
    EXPECT_EQ(ObjectManager::Get()->GetObject(relic), nullptr);
    // A single entry shows that the refused first call told the controller nothing.
    EXPECT_EQ(hero->removed, std::vector<unsigned>{relic});
    ItemReplicaInfo info;
    ObjectManager::Get()->GetObject<Item>(helm)->GetItemReplicaInfo(info);
    // The relic object is gone, but the helm carries its record name from now on, and so does a
    // replica of the helm.
    EXPECT_TRUE(IsSamePath(info.relicName, "Records/Items/Relic.dbr"));
}

} // namespace
} // namespace GAME
