#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/EventManager.h"
#include "Engine/Levels/InstanceGroup.h"
#include "Engine/Levels/InstanceGroupManager.h"
#include "Engine/Net/Packets/NetPacket.h"
#include "Engine/Net/Packets/NetPacketInBuffer.h"
#include "Engine/Net/Packets/NetPacketOutBuffer.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/World.h"
#include "Game/Characters/ActivityManager.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/TeleportConfirmActivity.h"
#include "Game/Creatures/FixedItemGravestone.h"
#include "Game/Creatures/FixedItemTeleport.h"
#include "Game/Protocol/PlayerManagerClient.h"
#include "Game/Rules/DialogManager.h"
#include "Support/Game/MovementWorld.h"
#include "Support/Game/RecordingGameUI.h"
#include "Support/Game/RecordingSoundPak.h"

namespace GAME {
namespace {

// Keeps the object ids of the teleport windows asked for (event 27).
class TeleportWindowLog : public EventHandlerInterface
{
public:
    TeleportWindowLog() { EventManager::Get()->Register(kOpenTeleportWindowEventId, this); }
    ~TeleportWindowLog() override { EventManager::Get()->UnRegister(kOpenTeleportWindowEventId, this); }
    void HandleEvent(const GameEvent* event) override
    {
        opened.push_back(static_cast<const GameEvent_OpenTeleportWindow*>(event)->objectId);
    }
    const char* GetHandlerTypeName() const override { return "TeleportWindowLog"; }
    std::vector<uint32_t> opened;
};

constexpr const char* kPortalGraveClose = "Records/Sounds/GraveClose.dbr";

// Gravestones and portals as the game engine places them, on the movement world's floor, with
// the real hero as the main player.
class PortalTest : public MovementWorldTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MovementWorldTest::SetUp());
        BuildFloor([](int, int) { return false; });
        World::SetCurrent(&world);
        records.Record(kPortalGraveClose, {Text("Class", "RecordingSoundPak")});
        records.Record(GameEngine::kGravestoneRecord, {Text("Class", "FixedItemGravestone"), {"dissolveTimeMS", 1000},
                                                       Text("closeSound", kPortalGraveClose)});
        records.Record(GameEngine::kPortalRecord, {Text("Class", "FixedItemTeleport")});
        records.Record("Records/Items/Boat.dbr", {Text("Class", "FixedItemTeleport"), {"staticPortal", true}});
        records.Record("Records/Items/EndGate.dbr", {Text("Class", "FixedItemRirodaPortal")});
        RecordingSoundPak::Played().clear();
        MakeGameEngine();
        hero = Spawn(kHero, Vec3(8, 0, 10));
        stranger = Spawn(kHero, Vec3(12, 0, 10));
        ASSERT_TRUE(hero && stranger);
        rules->GetPlayerManagerClient()->SetMainPlayer(hero->GetObjectId());
    }
    void TearDown() override
    {
        ActivityManager::Destroy();
        MovementWorldTest::TearDown();
    }
    WorldCoords At10() const { return WorldCoords(region, Coords::FromOrigin(Vec3(10, 0, 10))); }

    Character* hero = nullptr;
    Character* stranger = nullptr;
};

// Only its owner can use a gravestone; then, or once the engine forgets it, it dissolves over
// its dissolve time and goes.
TEST_F(PortalTest, AGravestoneAnswersItsOwnerAndDissolvesWhenForgotten)
{
    const uint32_t graveId = 0x00000e01u;
    rules->CreateGravestoneNetHook(At10(), hero->GetObjectId(), graveId);
    auto* grave = ObjectManager::Get()->GetObject<FixedItemGravestone>(graveId);
    ASSERT_NE(grave, nullptr);
    grave->Update(1);
    EXPECT_EQ(grave->GetOwner(), hero->GetObjectId());
    EXPECT_TRUE(RecordingSoundPak::Played().empty());
    grave->RequestToUse(stranger->GetObjectId());
    grave->Update(16);
    EXPECT_TRUE(RecordingSoundPak::Played().empty()) << "not the owner's";
    EXPECT_FALSE(grave->IsDying());
    grave->RequestToUse(hero->GetObjectId());
    EXPECT_EQ(RecordingSoundPak::Played(), std::vector<std::string>{kPortalGraveClose});

    // The engine forgets it: it dissolves over a second, then it is gone.
    rules->RemoveGravestone(graveId);
    grave->Update(16);
    EXPECT_TRUE(grave->IsDying());
    for (int frame = 0; frame < 9; ++frame)
        grave->Update(100);
    EXPECT_NE(ObjectManager::Get()->GetObject<FixedItemGravestone>(graveId), nullptr) << "0.9 s";
    grave->Update(100);
    grave->Update(100);
    EXPECT_EQ(ObjectManager::Get()->GetObject<FixedItemGravestone>(graveId), nullptr) << "gone";
}

// A personal portal opens the teleport window for its owner and answers anyone else with
// "tagPortalError"; forgotten by the engine it locks at the first invalid frame and goes after
// more than 2000 ms of them, each counted at most 100 ms.
TEST_F(PortalTest, APersonalPortalServesItsOwnerAndVanishesOnceInvalid)
{
    const uint32_t portalId = 0x00000e02u;
    rules->CreateFixedItemTeleportNetHook(At10(), hero->GetObjectId(), portalId, "");
    auto* portal = ObjectManager::Get()->GetObject<FixedItemTeleport>(portalId);
    ASSERT_NE(portal, nullptr);
    portal->Update(1);
    EXPECT_FALSE(portal->IsStaticPortal());
    EXPECT_FALSE(portal->IsLocked());
    TeleportWindowLog windows;
    portal->RequestToUse(hero->GetObjectId());
    EXPECT_EQ(windows.opened, std::vector<uint32_t>{portalId});

    // Someone else's portal, for the main player outside that party.
    const uint32_t otherId = 0x00000e03u;
    rules->CreateFixedItemTeleportNetHook(WorldCoords(region, Coords::FromOrigin(Vec3(14, 0, 14))),
                                          stranger->GetObjectId(), otherId, "");
    auto* other = ObjectManager::Get()->GetObject<FixedItemTeleport>(otherId);
    ASSERT_NE(other, nullptr);
    other->Update(1);
    const int dialogs = rules->GetDialogManager().GetNumDialog();
    other->RequestToUse(hero->GetObjectId());
    EXPECT_EQ(windows.opened.size(), 1u);
    ASSERT_EQ(rules->GetDialogManager().GetNumDialog(), dialogs + 1);

    rules->DestroyFixedItemTeleportNetHook(portalId);
    portal->Update(500);
    EXPECT_TRUE(portal->IsLocked()) << "the first invalid frame";
    EXPECT_EQ(portal->GetInvalidTime(), 100u) << "clamped";
    for (int frame = 0; frame < 19; ++frame)
        portal->Update(100);
    EXPECT_EQ(portal->GetInvalidTime(), 2000u);
    portal->Update(100);
    EXPECT_NE(ObjectManager::Get()->GetObject<FixedItemTeleport>(portalId), nullptr) << "counted to 2100";
    portal->Update(1);
    EXPECT_EQ(ObjectManager::Get()->GetObject<FixedItemTeleport>(portalId), nullptr) << "past 2000 ms";
}

// A boat asks "tagSBoatQuestion" when its record names no question, and its destination is the
// other member of its instance group.
TEST_F(PortalTest, AStaticPortalAsksToTravelToTheOtherMemberOfItsGroup)
{
    auto* boat = ObjectManager::Get()->CreateObjectFromFile<FixedItemTeleport>("Records/Items/Boat.dbr", 0, true);
    auto* far = ObjectManager::Get()->CreateObjectFromFile<FixedItemTeleport>("Records/Items/Boat.dbr", 0, true);
    ASSERT_TRUE(boat && far);
    ASSERT_TRUE(world.AddEntity(boat, At10(), true));
    ASSERT_TRUE(world.AddEntity(far, WorldCoords(region, Coords::FromOrigin(Vec3(18, 0, 4))), true));
    boat->Update(1);
    EXPECT_EQ(boat->GetQuestionTag(), FixedItemTeleport::kDefaultQuestion);
    rules->Initialize(); // the group types
    InstanceGroup* group = InstanceGroupManager::Get()->CreateNewGroup();
    ASSERT_NE(group, nullptr);
    group->SetType("Any Entity");
    group->AddEntity(boat);
    group->AddEntity(far);
    ASSERT_EQ(group->GetNumID(), 2);

    boat->RequestToUse(stranger->GetObjectId());
    EXPECT_TRUE(ActivityManager::Get().GetPendingActivities().empty()) << "only the main player travels";
    boat->RequestToUse(hero->GetObjectId());
    ASSERT_EQ(ActivityManager::Get().GetPendingActivities().size(), 1u);
    auto* confirm = dynamic_cast<TeleportConfirmActivity*>(ActivityManager::Get().GetPendingActivities().front());
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->GetTag(), "tagSBoatQuestion");
    EXPECT_EQ(confirm->GetDestination().GetRegion(), region);
    EXPECT_LT((confirm->GetDestination().GetRegionPosition() - Vec3(18, 0, 4)).Length(), 0.01f);
}

// The end-game portal asks the main player (party 7); a no leaves the level running and the
// portal usable, a yes ends the level.
TEST_F(PortalTest, TheEndGamePortalEndsTheLevelOnYes)
{
    RecordingGameUI ui;
    rules->SetUI(&ui);
    auto* gate = ObjectManager::Get()->CreateObjectFromFile<FixedItemRirodaPortal>("Records/Items/EndGate.dbr", 0, true);
    ASSERT_NE(gate, nullptr);
    ASSERT_TRUE(world.AddEntity(gate, At10(), true));
    gate->Update(1);
    DialogManager& dialogs = rules->GetDialogManager();
    for (bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "yes" : "no");
        gate->RequestToUse(hero->GetObjectId());
        EXPECT_TRUE(gate->IsWaitingForAnswer());
        ASSERT_GT(dialogs.GetNumDialog(), 0);
        EXPECT_EQ(dialogs.GetTopInterestedParty(), 7);
        dialogs.RemoveTopDialog();
        gate->Update(16);
        EXPECT_TRUE(gate->IsWaitingForAnswer()) << "no answer yet";
        dialogs.AddResponse({7, yes});
        gate->Update(16);
        EXPECT_FALSE(gate->IsWaitingForAnswer());
        EXPECT_EQ(rules->GetPlayerCompletedLevel(), yes);
        EXPECT_EQ(std::count(ui.calls.begin(), ui.calls.end(), "LevelCompleted"), yes ? 1 : 0);
    }
    rules->SetUI(nullptr);
}

// A host that lacks a portal takes its unique id from the replication words; a packet cut
// short inside the id brings none (not a partly read one).
TEST_F(PortalTest, APortalsUniqueIdTravelsWholeOrNotAtAll)
{
    Mount();
    auto* boat = ObjectManager::Get()->CreateObjectFromFile<FixedItemTeleport>("Records/Items/Boat.dbr", 0, true);
    ASSERT_NE(boat, nullptr);
    boat->SetUniqueID(UniqueId(11, 12, 13, 14));
    struct PortalWordsPacket : NetPacket
    {
        PortalWordsPacket() : NetPacket(static_cast<PACKET_TYPE>(5)) {}
    } packet;
    NetPacketOutBuffer out(&packet);
    boat->WriteReplicationData(out);
    const unsigned size = out.Done();
    const auto* written = reinterpret_cast<const uint8_t*>(packet.GetOutBuffer());
    const std::vector<uint8_t> bytes(written, written + size);
    for (const unsigned cut : {0u, 4u}) {
        SCOPED_TRACE(cut);
        auto* joined = ObjectManager::Get()->CreateObjectFromFile<FixedItemTeleport>("Records/Items/Boat.dbr", 0, true);
        ASSERT_NE(joined, nullptr);
        NetPacketHeader header;
        NetPacketInBuffer in(&header, bytes.data(), static_cast<int>(size - cut));
        joined->ReadReplicationData(in);
        joined->ApplyReplicationData();
        EXPECT_EQ(joined->HasUniqueID(), cut == 0);
        if (cut == 0)
            EXPECT_EQ(joined->GetUniqueID(), UniqueId(11, 12, 13, 14));
        ObjectManager::Get()->DestroyObjectEx(joined, __FILE__, __LINE__);
    }
    ObjectManager::Get()->DestroyObjectEx(boat, __FILE__, __LINE__);
}

} // namespace
} // namespace GAME
