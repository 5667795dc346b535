/*
 * Checks the commands a controller issues for its character, both as packets sent and as changes
 * made on the spot. A recording connection manager stands in for the network: a test installs it,
 * chooses the server or client role, calls Sent() to discard what came before, and then reads the
 * packet types its own call produced. Other tests leave the network out and look at attributes,
 * action slots, the nearest actor or the inventory directly.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Framework/Engine.h"
#include "Engine/Math/Coords.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/WorldCoords.h"
#include "Game/Characters/CharConfigCommand.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/CharacterActionHandler.h"
#include "Game/Characters/CharacterActions.h"
#include "Game/Control/ControllerAI.h"
#include "Game/Items/Item.h"
#include "Support/Game/FightWorld.h"
#include "Support/RecordingConnectionManager.h"

namespace GAME {

// Queues whatever it is handed, so the slots can be read.
class SlotKeepingController : public ControllerAI
{
    GAME_DECLARE_CLASS(SlotKeepingController)

public:
    // Keeps an action in the queued slot until a test takes it out, instead of letting it start.
    CharacterActionPermission CheckAction(CharacterActionType) override { return CharacterActionPermissionQueue; }
};
GAME_REGISTER_CLASS(SlotKeepingController, ControllerAI)

namespace {

class ControllerCommandsTest : public FightWorldTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(FightWorldTest::SetUp());
        // Must exist before Sword() is called, as the item is created from this record.
        records.Record("Records/Items/Sword.dbr", {Text("Class", "Item")});
        wolf = Spawn(kWolf, Vec3(5, 0, 5));
        ASSERT_NE(wolf, nullptr);
        controller = AttachAs<ControllerAI>(*wolf, "ControllerAI");
        ASSERT_NE(controller, nullptr);
    }
    void TearDown() override
    {
        // Tests switch the global engine to server or client. The stub role is restored before the
        // base class takes the world apart.
        gEngine->SetAsNetworkStub();
        FightWorldTest::TearDown();
    }
    // The packet types sent since the last call.
    std::vector<int> Sent()
    {
        // The byte at index 2 is taken as the type. A packet too short to have one is listed as
        // -1, so it still spoils a comparison instead of vanishing.
        std::vector<int> types;
        for (const std::vector<uint8_t>& bytes : RecordingConnectionManager::SentBy(*gEngine))
            types.push_back(bytes.size() > 2 ? bytes[2] : -1);
        // Comes after the reading, so the next call starts with newer packets only. Without an
        // active recorder this step is skipped and the list stays as it is.
        if (RecordingConnectionManager* recording = RecordingConnectionManager::Active(*gEngine))
            recording->Update(0);
        return types;
    }
    // Returns null when the controller has no character, so callers assert on the result before
    // using it.
    Item* Sword()
    {
        Item* item = controller->CreateItemInInventory("Records/Items/Sword.dbr");
        return item;
    }

    Character* wolf = nullptr;
    ControllerAI* controller = nullptr;
};

// Sends each command as a server and again as a client, and compares the packet types with the
// column for that role. An empty list means that nothing may be sent.
TEST_F(ControllerCommandsTest, SendersQueueTheirCommandsAndTheServersOwnStayOffAClient)
{
    Item* sword = Sword();
    ASSERT_NE(sword, nullptr);
    const uint32_t item = sword->GetObjectId();
    RecordingConnectionManager::Install(*gEngine);
    struct Row
    {
        const char* name;
        std::function<void()> send;
        std::vector<int> fromServer;
        std::vector<int> fromClient;
    };
    // Drop and remove share type 120. The gifts use the overloads that take an amount: they reuse
    // the types of the plain increments, 108 and 110, but leave a client silent. An item id of 0
    // or an amount of 0 sends nothing in either role.
    const std::vector<Row> rows = {
        {"attach", [&] { controller->SendEquipAttachAction(item, static_cast<EquipLocations>(8)); }, {94}, {94}},
        {"detach", [&] { controller->SendEquipDetachAction(item); }, {95}, {95}},
        {"pick up", [&] { controller->PickupItem(item); }, {99}, {99}},
        {"remove", [&] { controller->SendRemoveItemFromInventory(item); }, {120}, {120}},
        {"remove none", [&] { controller->SendRemoveItemFromInventory(0); }, {}, {}},
        {"add", [&] { controller->SendAddItemToInventory(item); }, {121}, {121}},
        {"add none", [&] { controller->SendAddItemToInventory(0); }, {}, {}},
        {"drop", [&] { controller->SendDropItemRandom(item); }, {120}, {120}},
        {"drop none", [&] { controller->SendDropItemRandom(0); }, {}, {}},
        {"strength", [&] { controller->IncrementCharacterStrength(); }, {102}, {102}},
        {"less strength", [&] { controller->DecrementCharacterStrength(); }, {103}, {103}},
        {"dexterity", [&] { controller->IncrementCharacterDexterity(); }, {104}, {104}},
        {"less dexterity", [&] { controller->DecrementCharacterDexterity(); }, {105}, {105}},
        {"intelligence", [&] { controller->IncrementCharacterIntelligence(); }, {106}, {106}},
        {"less intelligence", [&] { controller->DecrementCharacterIntelligence(); }, {107}, {107}},
        {"life", [&] { controller->IncrementCharacterLife(); }, {108}, {108}},
        {"less life", [&] { controller->DecrementCharacterLife(); }, {109}, {109}},
        {"mana", [&] { controller->IncrementCharacterMana(); }, {110}, {110}},
        {"less mana", [&] { controller->DecrementCharacterMana(); }, {111}, {111}},
        {"life gift", [&] { controller->IncrementCharacterLife(25); }, {108}, {}},
        {"mana gift", [&] { controller->IncrementCharacterMana(5); }, {110}, {}},
        {"no gift", [&] { controller->IncrementCharacterLife(0); }, {}, {}},
        // A client asks to forge and recover too; its server checks the ask against its own view.
        {"forge", [&] { controller->SendCreateArtifactCmd(CreateArtifactConfigInfo{}); }, {122}, {122}},
        {"recover", [&] { controller->SendEnchanterRecoveryCmd(item, 0x30000001u, true); }, {123}, {123}},
    };
    for (bool server : {true, false}) {
        if (server)
            gEngine->SetAsNetworkServer();
        else
            gEngine->SetAsNetworkClient();
        // Discards whatever the change of role or the previous round left behind.
        Sent();
        for (const Row& row : rows) {
            row.send();
            EXPECT_EQ(Sent(), server ? row.fromServer : row.fromClient) << row.name << (server ? " on a server" : " on a client");
        }
    }

    // Nothing for a character that is gone.
    gEngine->SetAsNetworkServer();
    // An id that should belong to no object, so the commands find no character and send nothing,
    // even on a server.
    controller->AttachParent(0x0ffffff0u);
    controller->IncrementCharacterStrength();
    controller->SendEquipDetachAction(item);
    EXPECT_TRUE(Sent().empty());
}

// Follows each attribute through a full round on a trainee whose step sizes come from its level
// record. No server or client role is set, so the commands take effect on the character at once.
TEST_F(ControllerCommandsTest, AnIncrementTakesItsPointWhereItRunsAndADecrementGivesItBack)
{
    // Five different steps, so an increment that reached the wrong attribute or used the wrong
    // step would miss its expected value.
    records.Record("Records/Levels/Trainee.dbr", {{"strengthIncrement", 2}, {"dexterityIncrement", 3},
                                                  {"intelligenceIncrement", 4}, {"lifeIncrement", 7},
                                                  {"manaIncrement", 5}});
    records.Record("Records/Creatures/Trainee.dbr",
                   {Text("Class", "Character"), {"characterLife", 50.0f}, {"unloadedBoundingBoxExtents", 0.5f},
                    Text("levelFileName", "Records/Levels/Trainee.dbr")});
    Character* trainee = Spawn("Records/Creatures/Trainee.dbr", Vec3(8, 0, 8));
    ASSERT_NE(trainee, nullptr);
    auto* trainer = AttachAs<ControllerAI>(*trainee, "ControllerAI");
    ASSERT_NE(trainer, nullptr);
    const auto base = [&](CharAttributeType type) { return trainee->GetCharacterBio().GetStore().GetBaseValue(type); };
    struct Row
    {
        CharAttributeType type;
        // Member pointers let one loop drive the five attributes. Life and mana need a static_cast
        // in the rows, because their increments also have an overload that takes an amount.
        void (ControllerCharacter::*increment)();
        void (ControllerCharacter::*decrement)();
        float step;
    };
    const Row rows[] = {
        {CharAttributeType_Strength, &ControllerCharacter::IncrementCharacterStrength,
         &ControllerCharacter::DecrementCharacterStrength, 2.0f},
        {CharAttributeType_Dexterity, &ControllerCharacter::IncrementCharacterDexterity,
         &ControllerCharacter::DecrementCharacterDexterity, 3.0f},
        {CharAttributeType_Intelligence, &ControllerCharacter::IncrementCharacterIntelligence,
         &ControllerCharacter::DecrementCharacterIntelligence, 4.0f},
        {CharAttributeType_Life, static_cast<void (ControllerCharacter::*)()>(&ControllerCharacter::IncrementCharacterLife),
         &ControllerCharacter::DecrementCharacterLife, 7.0f},
        {CharAttributeType_Mana, static_cast<void (ControllerCharacter::*)()>(&ControllerCharacter::IncrementCharacterMana),
         &ControllerCharacter::DecrementCharacterMana, 5.0f},
    };
    // For strength with a step of 2, starting at s: without a point the value stays s, with one
    // point it becomes s + 2 and the point is spent, and the decrement brings back both s and the
    // point.
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.type));
        ASSERT_EQ(trainee->GetModifierPoints(), 0u);
        const float start = base(row.type);
        (trainer->*row.increment)();
        EXPECT_FLOAT_EQ(base(row.type), start) << "no point, no increment";
        trainee->AddModifierPoints(1);
        (trainer->*row.increment)();
        EXPECT_FLOAT_EQ(base(row.type), start + row.step);
        EXPECT_EQ(trainee->GetModifierPoints(), 0u);
        (trainer->*row.decrement)();
        EXPECT_FLOAT_EQ(base(row.type), start);
        EXPECT_EQ(trainee->GetModifierPoints(), 1u) << "the point back";
        // Takes away the returned point, because the next row begins by requiring that there are
        // none.
        trainee->AddToModifierPoints(-1);
    }
    const float life = base(CharAttributeType_Life);
    // Adds the 25 as it stands, not the step of 7 from the level record, and works with no points
    // available.
    trainer->IncrementCharacterLife(25);
    EXPECT_FLOAT_EQ(base(CharAttributeType_Life), life + 25.0f) << "a gift alone costs no point";
    EXPECT_EQ(trainee->GetModifierPoints(), 0u);
}

// The keeper's constant queue answer puts a handled action in the queued slot, while
// SetPendingAction fills the other slot directly. Peeking leaves an action where it is; the Get
// calls empty the slot.
TEST_F(ControllerCommandsTest, ActionSlotsAreTakenOutAndDescribed)
{
    auto* keeper = AttachAs<SlotKeepingController>(*wolf, "SlotKeepingController");
    ASSERT_NE(keeper, nullptr);
    std::vector<std::string> lines;
    keeper->GetActionsAsStrings(lines);
    // Three lines come back even with both slots empty. Pending is at index 1 and queued at index
    // 2.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], "Pending Action: (none)");
    EXPECT_EQ(lines[2], "Queued Action: (none)");

    auto* idle = new LongIdleAction(wolf->GetObjectId());
    keeper->HandleAction(idle);
    keeper->SetPendingAction(new IdleAction(wolf->GetObjectId()));
    auto* pending = new IdleAction(wolf->GetObjectId());
    keeper->SetPendingAction(pending); // the first goes: the leak checker sees it otherwise
    lines.clear();
    keeper->GetActionsAsStrings(lines);
    EXPECT_EQ(lines[1], "Pending Action: " + pending->ToString());
    EXPECT_EQ(lines[2], "Queued Action: " + idle->ToString());

    // The returned unique_ptr now owns the action, so the slot is empty and a second call yields
    // null.
    std::unique_ptr<CharacterAction> taken = keeper->GetQueuedAction();
    EXPECT_EQ(taken.get(), idle);
    EXPECT_EQ(keeper->PeekQueuedAction(), nullptr);
    EXPECT_EQ(keeper->GetQueuedAction(), nullptr) << "taken once";
    // The temporary unique_ptr deletes the action at the end of this statement, so pending must
    // not be used afterwards.
    EXPECT_EQ(keeper->GetPendingAction().get(), pending);
    EXPECT_EQ(keeper->PeekPendingAction(), nullptr);
}

TEST_F(ControllerCommandsTest, TheClosestActorIsTheNearestOneThatExists)
{
    Character* bear = Spawn(kBear, Vec3(12, 0, 12));
    ASSERT_NE(bear, nullptr);
    // Meant to match no object. It appears first, in the middle and alone in the rows, and must be
    // passed over each time.
    const uint32_t missing = 0x0ffffff1u;
    const uint32_t w = wolf->GetObjectId();
    const uint32_t b = bear->GetObjectId();
    struct Row
    {
        Vec3 point;
        std::vector<uint32_t> ids;
        uint32_t expected;
    };
    // From (11, 11) the bear is about 1.4 away and the wolf about 8.5; from (4, 4) it is 1.4 to
    // the wolf and 11.3 to the bear. A list without an existing actor gives 0.
    const Row rows[] = {
        {Vec3(11, 0, 11), {missing, w, b}, b},
        {Vec3(4, 0, 4), {b, missing, w}, w},
        {Vec3(4, 0, 4), {missing, b}, b},
        {Vec3(4, 0, 4), {missing}, 0u},
        {Vec3(4, 0, 4), {}, 0u},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ControllerBaseCharacter::FindClosestActor(At(row.point.x, row.point.z), row.ids), row.expected);
}

// Teleports three times: onto a floor, without a floor, and without a character. One packet of
// type 128 goes out each time, whatever happens to the position.
TEST_F(ControllerCommandsTest, TeleportTellsTheOtherHostsAndKeepsTheHeightWithoutAFloor)
{
    RecordingConnectionManager::Install(*gEngine);
    gEngine->SetAsNetworkServer();
    gEngine->GetNetworkConnectionManager()->SetLocalHostID(0);
    Sent();
    controller->Teleport(WorldCoords(region, Coords::FromOrigin(Vec3(7, 3, 7))));
    EXPECT_EQ(Sent(), std::vector<int>{128});
    // The height asked for was 3, but the floor at 0 wins.
    EXPECT_NEAR(wolf->GetPathPosition().GetRegionPosition().y, 0.0f, 0.05f) << "on the floor";

    // With the floor gone there is nothing to settle on, so the next teleport has to keep its own
    // height.
    ClearFloor();
    controller->Teleport(WorldCoords(region, Coords::FromOrigin(Vec3(9, 3, 9))));
    EXPECT_EQ(Sent(), std::vector<int>{128});
    const Vec3 at = wolf->GetPathPosition().GetRegionPosition();
    EXPECT_NEAR(at.x, 9.0f, 0.05f);
    EXPECT_NEAR(at.y, 3.0f, 0.05f) << "no floor: the height given";

    // The packet goes out even for a character that is gone; nothing moves.
    controller->AttachParent(0x0ffffff2u);
    controller->Teleport(WorldCoords(region, Coords::FromOrigin(Vec3(2, 0, 2))));
    EXPECT_EQ(Sent(), std::vector<int>{128});
}

// Shows that the turn happens on the sending side as well: the handler runs the action, the
// character's state follows, and one packet leaves.
TEST_F(ControllerCommandsTest, LookAtTurnsTheCharacterWhereItRuns)
{
    Character* bear = Spawn(kBear, Vec3(5, 0, 12));
    ASSERT_NE(bear, nullptr);
    StepFrames(1, 16);
    RecordingConnectionManager::Install(*gEngine);
    gEngine->SetAsNetworkServer();
    // Drops earlier packets, so the list below holds only the one from LookAt.
    Sent();
    controller->LookAt(bear->GetObjectId());
    EXPECT_EQ(wolf->GetActionHandler()->GetActionType(), CharacterActionTypeLookAt);
    EXPECT_EQ(wolf->GetActionState(), Character_ActionStateLookAt);
    EXPECT_EQ(Sent(), std::vector<int>{88}) << "sent as any action; receivers leave it alone";
}

TEST_F(ControllerCommandsTest, OnlyItemRecordsMakeInventoryItems)
{
    Item* sword = Sword();
    ASSERT_NE(sword, nullptr);
    EXPECT_TRUE(wolf->HasItem(sword->GetObjectId()));
    // Taken after the sword was made, so the two failed creations are the only difference between
    // the counts.
    std::vector<Object*> before;
    ObjectManager::Get()->GetObjectList(before);
    EXPECT_EQ(controller->CreateItemInInventory(kBear), nullptr) << "a character record";
    EXPECT_EQ(controller->CreateItemInInventory("Records/Items/Missing.dbr"), nullptr);
    // Objects marked for destruction may still be listed until this runs. Without it, the second
    // count could include something already discarded.
    ObjectManager::Get()->DestroyPendingObjects(ObjectManager::kNoLimit);
    std::vector<Object*> after;
    ObjectManager::Get()->GetObjectList(after);
    EXPECT_EQ(after.size(), before.size()) << "what is not an item is not kept";
    controller->AttachParent(0x0ffffff3u);
    EXPECT_EQ(Sword(), nullptr) << "no character";
}

} // namespace
} // namespace GAME
