/*
 * Drives a character's equip manager with real items built from records and checks where they
 * hang, whether they are visible, and what they change on the character. The fixture writes its
 * records, mounts them, makes one character with a default head piece and then listens for attach
 * and detach events, which land in one list. Tests make items by record name and pass their object
 * ids to the manager, since its attach and detach actions take ids and not pointers. The events
 * and the body are shared fixture state, so a test that compares the whole list clears it first
 * when earlier actions would show.
 */
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/EventManager.h"
#include "Engine/Core/Name.h"
#include "Engine/Records/ObjectLookup.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Characters/Character.h"
#include "Game/Items/EquipManager.h"
#include "Game/Items/GarmentManager.h"
#include "Game/Items/Weapon.h"
#include "Game/Skills/Effects/Prop.h"
#include "Support/Game/CharacterWorld.h"
#include "Support/Game/ItemRecords.h"
#include "Support/Game/TypedWeapon.h"

namespace GAME {

// A character whose attach points lie at distinct places: the n-th name of
// the list sits n metres along x, any other name at the character itself.
class AttachPointCharacter : public Character
{
    GAME_DECLARE_CLASS(AttachPointCharacter)

public:
    // The order matters: a point's position plus one is its x, and the coordinate test has those
    // numbers written into its table. A name put in the middle shifts the expected x of the points
    // after it.
    static constexpr const char* kPoints[] = {"R Hand", "L Hand", "Upper Body", "Lower Body", "Head", "Forearm"};

    // Overrides the lookup so that no mesh with real bones is needed; the point can be read back
    // from x alone. "Head" has index 4 and so lies at x = 5.
    WorldCoords GetAttachedCoords(const Name& attachPoint) const override
    {
        WorldCoords coords = GetCoords();
        // The 6 must match the length of kPoints: a longer list would have names that are never
        // reached, a shorter one would be read past its end.
        for (int index = 0; index < 6; ++index)
            if (attachPoint == Name::Create(kPoints[index]))
                return WorldCoords(WorldVec3(coords.GetOrigin().GetRegion(), Vec3(index + 1.0f, 0.0f, 0.0f)),
                                   Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1));
        return coords;
    }
};

// Registration under this name lets the body record below, whose Class is AttachPointCharacter,
// produce this type through the normal object creation.
GAME_REGISTER_CLASS(AttachPointCharacter, Character)

namespace {

// Items attached to and detached from a character made from a record with a
// default head piece, through the character's own equip manager.
class EquipManagerTest : public CharacterWorldTest, public EventHandlerInterface
{
protected:
    static constexpr const char* kHair = "Records/Items/Hair.dbr";
    static constexpr const char* kSword = "Records/Items/TypedSword.dbr";
    static constexpr const char* kSpear = "Records/Items/TypedSpear.dbr";
    static constexpr const char* kProp = "Records/Props/Cloak.dbr";
    static constexpr const char* kFrost = "Records/Effects/Frost.dbr";

    void SetUp() override
    {
        CharacterWorldTest::SetUp();
        records.Record(kHair, {{"Class", std::string("Item")}});
        // The two records differ only in their weapon type, which the hand-state test relies on: 3
        // behaves as a one-handed weapon, while 5 gives the spear state.
        records.Record(kSword, {{"Class", TypedWeapon::RecordClass()}, {"testWeaponType", 3}});
        records.Record(kSpear, {{"Class", TypedWeapon::RecordClass()}, {"testWeaponType", 5}});
        records.Record(kProp, {{"Class", std::string("Prop")}, {"propAttachPoint", std::string("Upper Body")}});
        records.Record(kFrost, {{"Class", std::string("WeaponEnchantment")}});
        records.Record("Records/Test/Body.dbr",
                       {{"Class", std::string("AttachPointCharacter")}, {"defaultHeadPiece", std::string(kHair)}});
        // The records must be written before Mount, and the body can be made only afterwards,
        // because it is loaded from them together with its head piece.
        items.All();
        Mount();
        body = MakeCharacter("Records/Test/Body.dbr");
        ASSERT_NE(body, nullptr);
        // Listening starts only once the body exists, so the list holds nothing from the making of
        // the character.
        EventManager::Get()->Register(kItemAttachedEventId, this);
        EventManager::Get()->Register(kItemDetachedEventId, this);
    }

    void TearDown() override
    {
        // The event manager was given this fixture's address, so the fixture must be taken out
        // before it is torn down.
        EventManager::Get()->UnRegister(kItemAttachedEventId, this);
        EventManager::Get()->UnRegister(kItemDetachedEventId, this);
        CharacterWorldTest::TearDown();
    }

    // The event id tells which struct the base pointer really refers to, so the id must be tested
    // before the cast. Events with another id are ignored.
    void HandleEvent(const GameEvent* event) override
    {
        if (event->eventId == kItemAttachedEventId)
        {
            const auto* attached = static_cast<const GameEvent_ItemAttached*>(event);
            // 14 and 15 are the tags that tests write in their expected lists for attached and
            // detached. They are literals here, so changing one means changing those lists too.
            events.push_back({14, attached->parentId, attached->itemId});
        }
        else if (event->eventId == kItemDetachedEventId)
        {
            const auto* detached = static_cast<const GameEvent_ItemDetached*>(event);
            events.push_back({15, detached->parentId, detached->itemId});
        }
    }
    const char* GetHandlerTypeName() const override { return "EquipManagerTest"; }

    Item* Make(const std::string& record)
    {
        // The seed is fixed, so two items from one record are built alike and differ only in their
        // object ids.
        ItemReplicaInfo info;
        info.baseName = record;
        info.seed = 3;
        Item* item = Item::CreateItem(info);
        // A function that returns a value cannot use ASSERT, so a failed creation is reported here
        // and the null still goes back to the caller.
        EXPECT_NE(item, nullptr) << record;
        return item;
    }

    // Fetched through the body at each call, so that tests work on the character's own manager and
    // not on a separate one.
    EquipManager& Equipment() { return body->GetCombatManager().GetEquipManager(); }

    static bool HangsAt(const Item& item, const char* point) { return item.GetAttachPoint() == Name::Create(point); }

    struct Event
    {
        uint32_t id;
        uint32_t parent;
        uint32_t item;
        // Lets EXPECT_EQ compare whole event lists, which checks number, order and owners at once.
        bool operator==(const Event&) const = default;
    };
    std::vector<Event> events;
    // Writes into the base fixture's records, which exist by now because a base class is
    // constructed before the members of the derived class.
    ItemRecords items{records};
    Character* body = nullptr;
};

TEST_F(EquipManagerTest, ALoneOneHandedWeaponShowsInTheRightHandUntilTheRightHandIsTaken)
{
    Item* first = Make(kSword);
    Item* second = Make(kSword);
    ASSERT_TRUE(first && second);
    // The left hand is asked for, but with the right one free the manager shows the weapon on the
    // right and also reports it as the right-hand weapon, with 0 for the left.
    Equipment().AttachItemAction(first->GetObjectId(), EquipLocations_LeftHand);
    EXPECT_EQ(first->GetParent(), body);
    EXPECT_TRUE(HangsAt(*first, "R Hand"));
    EXPECT_EQ(Equipment().GetHandState(), EquipManager_HandStateSingleHanded);
    EXPECT_EQ(Equipment().GetRightHandWeapon(), first->GetObjectId());
    EXPECT_EQ(Equipment().GetLeftHandWeapon(), 0u);

    // Taking the right hand pushes the first sword to the left, where it was asked to go at the
    // start. It stays a child of the body, so only its attach point changes.
    Equipment().AttachItemAction(second->GetObjectId(), EquipLocations_RightHand);
    EXPECT_TRUE(HangsAt(*second, "R Hand"));
    EXPECT_TRUE(HangsAt(*first, "L Hand")) << "sent back";
    EXPECT_EQ(first->GetParent(), body);
    EXPECT_EQ(Equipment().GetHandState(), EquipManager_HandStateDualWield);

    // With the right hand free again the remaining sword moves over once more, so the hands are
    // settled on a detach as well as on an attach.
    Equipment().DetachItemAction(second->GetObjectId());
    EXPECT_EQ(second->GetParent(), nullptr);
    EXPECT_TRUE(HangsAt(*first, "R Hand")) << "alone again";
    EXPECT_EQ(Equipment().GetHandState(), EquipManager_HandStateSingleHanded);

    // A shield alone holds nothing to fight with; beside a spear the spear decides.
    Equipment().DetachItemAction(first->GetObjectId());
    Item* shield = Make(ItemRecords::kShield);
    Item* spear = Make(kSpear);
    Equipment().AttachItemAction(shield->GetObjectId(), EquipLocations_LeftHand);
    EXPECT_TRUE(HangsAt(*shield, "L Hand")) << "a shield never moves over";
    EXPECT_EQ(Equipment().GetHandState(), EquipManager_HandStateUnarmed);
    // The shield keeps its place in the left hand and can still be asked for by id, while the hand
    // state changes from unarmed to spear.
    Equipment().AttachItemAction(spear->GetObjectId(), EquipLocations_RightHand);
    EXPECT_EQ(Equipment().GetHandState(), EquipManager_HandStateSpear);
    EXPECT_EQ(Equipment().GetLeftHandShield(), shield->GetObjectId());
}

TEST_F(EquipManagerTest, AHelmHidesTheDefaultHeadPieceAndAPropHidesWhatItCovers)
{
    // The head piece was made from the body record's defaultHeadPiece. The manager keeps its id
    // apart from the attached items, so HasItem says no although the piece is a child of the body.
    Item* hair = FindObject<Item>(Equipment().GetDefaultHeadPiece());
    ASSERT_NE(hair, nullptr);
    EXPECT_EQ(hair->GetParent(), body);
    EXPECT_TRUE(HangsAt(*hair, "Head"));
    EXPECT_FALSE(Equipment().HasItem(hair->GetObjectId())) << "not an attached item";
    EXPECT_TRUE(hair->IsVisible());

    Item* helm = Make(ItemRecords::kHelm);
    Item* armor = Make(ItemRecords::kBodyArmor);
    Item* ring = Make(ItemRecords::kRing);
    ASSERT_TRUE(helm && armor && ring);
    // The helm and the default piece hang at the same point. The piece is hidden rather than
    // removed, and comes back when the helm is detached.
    Equipment().AttachItemAction(helm->GetObjectId(), EquipLocations_Head);
    EXPECT_FALSE(hair->IsVisible());
    Equipment().DetachItemAction(helm->GetObjectId());
    EXPECT_TRUE(hair->IsVisible());

    Equipment().AttachItemAction(armor->GetObjectId(), EquipLocations_UpperBody);
    Equipment().AttachItemAction(ring->GetObjectId(), EquipLocations_Finger);
    EXPECT_TRUE(HangsAt(*armor, "Upper Body"));
    EXPECT_FALSE(ring->IsVisible()) << "a ring hangs on no point";
    auto* prop = ObjectManager::Get()->CreateObjectFromFile<Prop>(kProp);
    ASSERT_NE(prop, nullptr);
    // The prop's record names "Upper Body" as its point, the same one the armor hangs at, so the
    // armor is hidden while the prop is on. Removing the prop shows the armor again and clears the
    // prop's parent.
    Equipment().AddPropAttachment(*prop);
    EXPECT_EQ(prop->GetParent(), body);
    EXPECT_FALSE(armor->IsVisible());
    Equipment().RemovePropAttachment(prop->GetObjectId());
    EXPECT_TRUE(armor->IsVisible());
    EXPECT_EQ(prop->GetParent(), nullptr);
}

TEST_F(EquipManagerTest, TheWeaponEnchantmentReachesEveryWeaponWornNowOrLater)
{
    Item* sword = Make(kSword);
    Item* helm = Make(ItemRecords::kHelm);
    Item* spear = Make(kSpear);
    Equipment().AttachItemAction(sword->GetObjectId(), EquipLocations_RightHand);
    // The helm is worn when the enchantment is set, so the manager has to step over an attached
    // item that is no weapon.
    Equipment().AttachItemAction(helm->GetObjectId(), EquipLocations_Head);
    Equipment().SetWeaponEnchantment(kFrost);
    EXPECT_NE(DynamicCast<Weapon>(sword)->GetWeaponEnchantment(), nullptr);
    // Setting the enchantment reaches what is already worn. A weapon attached afterwards must pick
    // it up on arrival, so the manager has to remember the record name.
    Equipment().AttachItemAction(spear->GetObjectId(), EquipLocations_LeftHand);
    EXPECT_NE(DynamicCast<Weapon>(spear)->GetWeaponEnchantment(), nullptr) << "a weapon arriving later";
    // A weapon taken off leaves the enchantment behind.
    Equipment().DetachItemAction(spear->GetObjectId());
    EXPECT_EQ(DynamicCast<Weapon>(spear)->GetWeaponEnchantment(), nullptr);
    Equipment().SetWeaponEnchantment("");
    EXPECT_EQ(DynamicCast<Weapon>(sword)->GetWeaponEnchantment(), nullptr);
}

TEST_F(EquipManagerTest, ActionsSendTheirEventsAndItemsAreFoundByIdRecordAndAffixes)
{
    Item* helm = Make(ItemRecords::kHelm);
    Item* ring = Make(ItemRecords::kRing);
    Item* sword = Make(kSword);
    const uint32_t owner = body->GetObjectId();
    Equipment().AttachItemAction(helm->GetObjectId(), EquipLocations_Head);
    // Repeats the line above on purpose: the second call must add neither an item nor an event,
    // which leaves three items and three events after four calls.
    Equipment().AttachItemAction(helm->GetObjectId(), EquipLocations_Head);
    Equipment().AttachItemAction(ring->GetObjectId(), EquipLocations_Finger);
    Equipment().AttachItemAction(sword->GetObjectId(), EquipLocations_RightHand);
    EXPECT_EQ(Equipment().GetAttachedItems().size(), 3u) << "a second attach of one id is refused";
    EXPECT_EQ(events, (std::vector<Event>{{14, owner, helm->GetObjectId()},
                                          {14, owner, ring->GetObjectId()},
                                          {14, owner, sword->GetObjectId()}}));

    std::vector<unsigned> armor;
    Equipment().GetAllArmor(armor);
    // The ring counts as armor and the sword does not. The list follows the order of attaching.
    EXPECT_EQ(armor, (std::vector<unsigned>{helm->GetObjectId(), ring->GetObjectId()}));
    // Record names are compared without regard to case or to the direction of the slashes, so this
    // text finds the helm.
    EXPECT_TRUE(Equipment().HasItem("records\\items\\HELM.dbr"));
    EXPECT_TRUE(Equipment().HasItemEquipped(ItemRecords::kRing, {}, {}, true));
    // The ring was made without affixes, so a search that also asks for a prefix must not find it,
    // although the base record matches.
    EXPECT_FALSE(Equipment().HasItemEquipped(ItemRecords::kRing, {ItemRecords::kPrefix}, {}, true));
    EXPECT_EQ(Equipment().GetItemCount("Records/Items/Ring.dbr", {}, {}, false), 1);

    // Drops the three attach events, so that the next comparison sees only what the removal sends.
    events.clear();
    // Removal by record name has the same effect as a detach by id: the parent is cleared and one
    // detached event goes out.
    Equipment().RemoveItem("RECORDS/ITEMS/helm.dbr");
    EXPECT_FALSE(Equipment().HasItem(helm->GetObjectId()));
    EXPECT_EQ(helm->GetParent(), nullptr);
    EXPECT_EQ(events, (std::vector<Event>{{15, owner, helm->GetObjectId()}}));
    // Ids that name no item change nothing.
    Equipment().AttachItemAction(0x7ffffff, EquipLocations_Head);
    Equipment().DetachItemAction(0x7ffffff);
    // Still the ring and the sword, and still only the event of the helm's removal.
    EXPECT_EQ(Equipment().GetAttachedItems().size(), 2u);
    EXPECT_EQ(events.size(), 1u);
}

TEST_F(EquipManagerTest, AttachCoordsTakeEachLocationsPoint)
{
    // The body's own x is the expected result for a location without a point, as GetAttachedCoords
    // falls back to the character's coordinates.
    const float x = body->GetCoords().GetOrigin().GetRegionPosition().x;
    // The index + 1 of the point in the character's list, or its own place.
    const std::pair<EquipLocations, float> cases[] = {
        {EquipLocations_RightHand, 1.0f}, {EquipLocations_LeftHand, 2.0f}, {EquipLocations_UpperBody, 3.0f},
        {EquipLocations_LowerBody, 4.0f}, {EquipLocations_Head, 5.0f},     {EquipLocations_Neck, 5.0f},
        {EquipLocations_Finger, 1.0f},    {EquipLocations_Forearm, 6.0f},  {EquipLocations_Unattached, x},
        {EquipLocations_Artifact, 5.0f},
    };
    // Several locations share a point: neck and artifact use the head at 5, and the finger uses
    // the right hand at 1, although a worn ring itself is not shown.
    for (const auto& [location, expected] : cases)
        EXPECT_FLOAT_EQ(Equipment().GetAttachCoords(location).GetOrigin().GetRegionPosition().x, expected)
            << location;
    // Unlike record names, location names are matched with case: the lower-case spelling gives
    // None.
    EXPECT_EQ(EquipManager::StringToLocation("Forearm"), EquipLocations_Forearm);
    EXPECT_EQ(EquipManager::StringToLocation("forearm"), EquipLocations_None);
    EXPECT_STREQ(EquipManager::LocationToString(EquipLocations_Finger), "");
}

TEST_F(EquipManagerTest, GarmentsVestmentWinsOverClothingUntilItComesOff)
{
    // All three body meshes have the same path, so the expected mesh does not depend on the body
    // type of the test character.
    items.Item("Records/Items/Cloak.dbr", "ArmorMisc_Clothing",
               {{"clothingMaleMesh", std::string("Items/Cloak.msh")},
                {"clothingFemaleMesh", std::string("Items/Cloak.msh")},
                {"clothingNativeMesh", std::string("Items/Cloak.msh")}});
    // SetUp has already mounted the records, so the cloak written since then needs another Mount
    // before an item can be made from it.
    Mount();
    Item* cloak = Make("Records/Items/Cloak.dbr");
    Item* robe = Make(ItemRecords::kVestment);
    ASSERT_TRUE(cloak && robe);
    const GarmentManager& garments = body->GetGarmentManager();
    // Both pieces go to the upper body and neither pushes out the other. The garment manager holds
    // a vestment mesh and a clothing mesh side by side, so the robe fills the first and leaves the
    // second as it was.
    Equipment().AttachItemAction(cloak->GetObjectId(), EquipLocations_UpperBody);
    Equipment().AttachItemAction(robe->GetObjectId(), EquipLocations_UpperBody);
    EXPECT_FALSE(garments.GetVestmentMesh().empty());
    EXPECT_EQ(garments.GetClothingMesh(), "Items/Cloak.msh");
    // Taking off the robe clears only the vestment mesh; the cloak's path stays until the cloak
    // itself is detached.
    Equipment().DetachItemAction(robe->GetObjectId());
    EXPECT_TRUE(garments.GetVestmentMesh().empty());
    EXPECT_EQ(garments.GetClothingMesh(), "Items/Cloak.msh") << "the clothing shows again";
    Equipment().DetachItemAction(cloak->GetObjectId());
    EXPECT_TRUE(garments.GetClothingMesh().empty());
}

} // namespace
} // namespace GAME
