#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"
#include "Engine/Core/EventManager.h"
#include "Engine/Net/Packets/NetPacket.h"
#include "Engine/Net/Packets/NetPacketInBuffer.h"
#include "Engine/Net/Packets/NetPacketOutBuffer.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Creatures/Npc.h"
#include "Game/Creatures/Npcs/HerdRegistry.h"
#include "Game/Creatures/Npcs/MerchantDialogPak.h"
#include "Game/Creatures/Npcs/NpcDialogPak.h"
#include "Game/Creatures/Npcs/NpcMerchant.h"
#include "Game/Creatures/Npcs/NpcSkillReallocator.h"
#include "Game/Items/Player.h"
#include "Game/Protocol/PlayerManagerClient.h"
#include "Game/Quests/QuestRepository.h"
#include "Game/Rules/GameEngine.h"
#include "Support/EntityTestPeer.h"
#include "Support/Game/AnimationEngine.h"
#include "Support/Game/CharacterWorld.h"
#include "Support/Game/GameEngineTestPeer.h"
#include "Support/Game/RecordingGameUI.h"
#include "Support/Game/RecordingInboundInterface.h"

namespace GAME {
namespace {

constexpr const char* kElder = "Records/Creatures/Elder.dbr";
constexpr const char* kTalk = "Records/Dialog/Elder.dbr";

// Notes the conversation (20) and merchant (25) events in order.
class NpcEventLog : public EventHandlerInterface
{
public:
    NpcEventLog()
    {
        EventManager::Get()->Register(kConversationBeginEventId, this);
        EventManager::Get()->Register(kMerchantInteractEventId, this);
    }
    ~NpcEventLog() override
    {
        EventManager::Get()->UnRegister(kConversationBeginEventId, this);
        EventManager::Get()->UnRegister(kMerchantInteractEventId, this);
    }
    void HandleEvent(const GameEvent* event) override
    {
        if (event->eventId == kConversationBeginEventId) {
            const auto* begin = static_cast<const GameEvent_ConversationBegin*>(event);
            entries.push_back("20 " + begin->npcName + " " + std::to_string(begin->playerId));
        } else {
            const auto* market = static_cast<const GameEvent_MerchantInteract*>(event);
            entries.push_back("25 " + std::to_string(market->merchantId) + " " + std::to_string(market->playerId));
        }
    }
    const char* GetHandlerTypeName() const override { return "NpcEventLog"; }
    std::vector<std::string> entries;
};

// NPCs in a world with game rules, a local hero 2 units away and an
// interface that records the conversation calls.
class NpcTest : public CharacterWorldTest
{
protected:
    void SetUp() override
    {
        CharacterWorldTest::SetUp();
        ASSERT_TRUE(engine.Start());
        for (const char* mark : {Npc::kQuestionLit, Npc::kQuestionTalked, Npc::kExclamationLit,
                                 Npc::kExclamationTalked, Npc::kAnchorMark, NpcMerchant::kMarks[1],
                                 NpcSkillReallocator::kMark})
            records.Record(mark, {{"Class", std::string("Entity")}});
        records.Record("Records/Creatures/Hero.dbr", {{"Class", std::string("Player")}, {"characterLife", 50.0f}});
        records.Record(kTalk, {{"defaultDialogTextTag", std::string("tagHello")},
                               {"dialogTextTag1", std::string("tagMore")},
                               {"shortGreetingTimerTime", 3},
                               {"resetDistance", 5.0f},
                               {"irritationDialogTextTag", std::string("tagGoAway")},
                               {"irritationRoundTrips", 1},
                               {"sequential", true}});
        records.Record(kElder, {{"Class", std::string("Npc")}, {"characterLife", 50.0f}, {"dialogPak", std::string(kTalk)}});
        MakeGameEngine();
        rules->SetUI(&ui);
        hero = PlaceCharacter("Records/Creatures/Hero.dbr", Vec3(2, 0, 0));
        ASSERT_NE(hero, nullptr);
        rules->GetPlayerManagerClient()->SetMainPlayer(hero->GetObjectId());
        ui.result = false;
    }
    void TearDown() override
    {
        rules->SetUI(nullptr);
        CharacterWorldTest::TearDown();
        QuestRepository::Destroy();
        HerdRegistry::Destroy();
    }

    Npc* PlaceNpc(const std::string& record, const Vec3& at = Vec3(0, 0, 0))
    {
        auto* npc = DynamicCast<Npc>(PlaceCharacter(record, at));
        if (npc != nullptr)
            Frame(16);
        return npc;
    }
    static std::string Mark(const Npc& npc)
    {
        return npc.GetPunctuation() != nullptr ? npc.GetPunctuation()->GetObjectName() : "none";
    }

    AnimationEngine engine;
    RecordingGameUI ui;
    Character* hero = nullptr;
};

// The question mark of an NPC with something to say, the "talked" mark
// after a conversation until the short greeting time has passed, event 20
// for each conversation, the window opened for the local player, and no
// second conversation within a second.
TEST_F(NpcTest, TalkingChangesTheMarkUntilTheGreetingTimeHasPassed)
{
    NpcEventLog events;
    Npc* elder = PlaceNpc(kElder);
    ASSERT_NE(elder, nullptr);
    EXPECT_TRUE(elder->IsInvincible());
    ASSERT_TRUE(elder->HasDialog());
    EXPECT_TRUE(elder->IsOfInterest());
    EXPECT_EQ(Mark(*elder), Npc::kQuestionLit);

    elder->OnPlayerInteract(hero->GetObjectId(), false, false);
    EXPECT_EQ(Mark(*elder), Npc::kQuestionTalked);
    EXPECT_EQ(elder->GetGreetingTimer(), 3000);
    const std::vector<std::string> first{"20 " + std::string(kElder) + " " + std::to_string(hero->GetObjectId())};
    EXPECT_EQ(events.entries, first);
    EXPECT_NE(std::find(ui.calls.begin(), ui.calls.end(), "OpenNpcDialog " + std::to_string(elder->GetObjectId())),
              ui.calls.end());

    elder->Converse(hero->GetObjectId());
    EXPECT_EQ(events.entries, first) << "within a second: nothing";
    Frame(1000);
    Frame(1000);
    EXPECT_EQ(Mark(*elder), Npc::kQuestionTalked);
    Frame(1000);
    EXPECT_EQ(Mark(*elder), Npc::kQuestionLit);
    EXPECT_EQ(elder->GetGreetingTimer(), 0);
    elder->Converse(4242); // someone else: the event, no window
    EXPECT_EQ(events.entries.size(), 2u);
}

// The fade of the NPC's voice by the local player's distance.
TEST_F(NpcTest, TheDialogFadesWithThePlayersDistance)
{
    Npc* elder = PlaceNpc(kElder);
    ASSERT_NE(elder, nullptr);
    const struct
    {
        float distance;
        float fade;
    } cases[] = {{3.0f, 1.0f}, {5.0f, 0.621302f}, {8.0f, 0.0f}, {1.0f, 1.0f}};
    for (const auto& c : cases) {
        EntityTestPeer::SetCoords(*hero, WorldCoords(region, Coords::FromOrigin(Vec3(c.distance, 0, 0))));
        EXPECT_NEAR(elder->GetDialogFade(), c.fade, 1e-4f) << c.distance;
        EXPECT_NEAR(elder->GetDistanceToPlayer(), c.distance, 1e-4f);
    }
}

// An irritated pack calms down once the player walks beyond its reset
// distance.
TEST_F(NpcTest, WalkingAwayResetsTheIrritation)
{
    Npc* elder = PlaceNpc(kElder);
    ASSERT_NE(elder, nullptr);
    DialogPak* pack = elder->GetDialogPak();
    ASSERT_NE(pack, nullptr);
    for (int i = 0; i < 3; ++i)
        pack->Speak2D(elder, nullptr);
    ASSERT_TRUE(pack->IsIrritated());
    elder->Update(16);
    EXPECT_TRUE(pack->IsIrritated()) << "the player is near";
    EntityTestPeer::SetCoords(*hero, WorldCoords(region, Coords::FromOrigin(Vec3(6, 0, 0))));
    elder->Update(16);
    EXPECT_FALSE(pack->IsIrritated());
}

// A dispense item goes to the player it was set for, again at every
// interaction, and to nobody else.
TEST_F(NpcTest, ADispenseItemIsHandedToItsPlayerEveryTime)
{
    RecordingInboundInterface sent;
    GameEngineTestPeer::SetNetworkInterface(*rules, &sent);
    Npc* elder = PlaceNpc(kElder);
    ASSERT_NE(elder, nullptr);
    elder->SetDispenseItem(hero->GetObjectId(), "Records/Items/Key.dbr");
    elder->OnPlayerInteract(4242, false, false);
    EXPECT_TRUE(sent.createdItems.empty());
    for (int i = 0; i < 2; ++i) {
        Frame(1100);
        elder->OnPlayerInteract(hero->GetObjectId(), false, false);
    }
    ASSERT_EQ(sent.createdItems.size(), 2u);
    EXPECT_EQ(sent.createdItems[1].item.baseName, "Records/Items/Key.dbr");
    GameEngineTestPeer::SetNetworkInterface(*rules, nullptr);
}

// A boat master ignores dialog replacements and shows its anchor.
TEST_F(NpcTest, ABoatMasterKeepsItsAnchorAndIgnoresNewDialogs)
{
    Npc* elder = PlaceNpc(kElder);
    ASSERT_NE(elder, nullptr);
    elder->SetBoatMaster(true, "tagCross", 10, 0, 10);
    EXPECT_TRUE(elder->IsBoatMaster());
    EXPECT_EQ(Mark(*elder), Npc::kAnchorMark);
    DialogPak* before = elder->GetDialogPak();
    elder->Dialog_ReplaceStatic("Records/Dialog/Elder.dbr", nullptr, false);
    EXPECT_EQ(elder->GetDialogPak(), before);
    EXPECT_EQ(Mark(*elder), Npc::kAnchorMark);
}

// The level state keeps what quests changed; an NPC nobody changed is not
// kept, and a changed one reads back its dialog type and greeting timer.
TEST_F(NpcTest, LevelStateKeepsAChangedNpcAndReadsItBack)
{
    Npc* elder = PlaceNpc(kElder);
    ASSERT_NE(elder, nullptr);
    EXPECT_TRUE(elder->IsDirty()) << "its record's dialog replaced the none it had";
    Npc* plain = DynamicCast<Npc>(MakeCharacter(kElder));
    ASSERT_NE(plain, nullptr);
    EXPECT_FALSE(plain->ShouldSaveState());

    elder->SetDialogType(Npc::DialogTypeQuestion);
    elder->Converse(hero->GetObjectId());
    ASSERT_TRUE(elder->ShouldSaveState());
    BinaryWriter writer(1024u);
    elder->SaveState(writer);
    BinaryReader reader(writer.GetBuffer(), writer.GetSize());
    plain->RestoreState(reader);
    EXPECT_TRUE(plain->IsDirty());
    EXPECT_EQ(plain->GetDialogType(), Npc::DialogTypeQuestion);
    EXPECT_EQ(plain->GetGreetingTimer(), 3000);

    // Whatever the bytes, reading stops at the end of the data.
    const std::vector<uint8_t> cut{1, 0, 0, 0, 9, 9};
    BinaryReader short_reader(cut.data(), static_cast<uint32_t>(cut.size()));
    plain->RestoreState(short_reader);
}

// Herds by name: the first animal keeps its controller, later ones get the
// herd animal's.
TEST_F(NpcTest, TheFirstAnimalOfAHerdKeepsItsControllerAndLaterOnesGetTheHerds)
{
    records.Record(Npc::kHerdAnimalController, {{"Class", std::string("ControllerMonster")}});
    records.Record(Npc::kNpcController, {{"Class", std::string("ControllerMonster")}});
    records.Record("Records/Creatures/Sheep.dbr", {{"Class", std::string("Npc")}, {"isInHerd", true}});
    Mount();
    Npc* first = PlaceNpc("Records/Creatures/Sheep.dbr", Vec3(4, 0, 4));
    Npc* second = PlaceNpc("Records/Creatures/Sheep.dbr", Vec3(5, 0, 4));
    ASSERT_TRUE(first && second);
    const Object* firstController = ObjectManager::Get()->GetObject(first->GetControllerId());
    const Object* secondController = ObjectManager::Get()->GetObject(second->GetControllerId());
    ASSERT_TRUE(firstController && secondController);
    EXPECT_STREQ(firstController->GetObjectName(), Npc::kNpcController);
    EXPECT_STREQ(secondController->GetObjectName(), Npc::kHerdAnimalController);
    EXPECT_EQ(HerdRegistry::Get()->GetAnimals("Records/Creatures/Sheep.dbr"),
              (std::vector<uint32_t>{first->GetObjectId(), second->GetObjectId()}));
    EXPECT_EQ(HerdRegistry::Get()->GetAnimals("RecordsCreaturesSheep.dbr").size(), 2u) << "slashes do not count";
}

// The replication message: the loot seed and the nine equipment ids.
TEST_F(NpcTest, ReplicationCarriesTheLootSeedAndTheNineIds)
{
    Npc* elder = PlaceNpc(kElder);
    ASSERT_NE(elder, nullptr);
    NetPacket packet(static_cast<PACKET_TYPE>(5));
    NetPacketOutBuffer out(&packet);
    elder->WriteReplicationData(out);
    const unsigned size = out.Done();
    EXPECT_GE(size, NetPacketHeader::kSize + 2u + 9u * 4u);
    Npc* other = DynamicCast<Npc>(MakeCharacter(kElder));
    ASSERT_NE(other, nullptr);
    NetPacketHeader header;
    NetPacketInBuffer in(&header, reinterpret_cast<const unsigned char*>(packet.GetOutBuffer()),
                         static_cast<int>(size));
    other->ReadReplicationData(in);
    other->ApplyReplicationData();
    EXPECT_EQ(other->GetLootStruct().seed, elder->GetLootStruct().seed);
}

// Merchants: their kind's mark, a market client while in a level, event 25
// and their pack's mode set by the greeting timer.
TEST_F(NpcTest, AMerchantTellsTheInterfaceAndSwitchesItsPackByTheGreetingTimer)
{
    records.Record("Records/Dialog/Shop.dbr", {{"globalDialogTextTag1", std::string("tagWelcome")},
                                               {"shortDialogTextTag1", std::string("tagShort")},
                                               {"longDialogTextTag1", std::string("tagLong")},
                                               {"shortGreetingTimerTime", 2}});
    records.Record("Records/Creatures/Mage.dbr", {{"Class", std::string("NpcMerchant")},
                                                  {"merchantType", std::string("Mage")},
                                                  {"dialogPak", std::string("Records/Dialog/Shop.dbr")}});
    records.Record("Records/Creatures/Teacher.dbr", {{"Class", std::string("NpcSkillReallocator")}});
    Mount();
    NpcEventLog events;
    auto* merchant = DynamicCast<NpcMerchant>(PlaceNpc("Records/Creatures/Mage.dbr"));
    ASSERT_NE(merchant, nullptr);
    EXPECT_EQ(merchant->GetMerchantType(), NpcMerchant::MerchantMage);
    EXPECT_EQ(Mark(*merchant), NpcMerchant::kMarks[1]);
    auto* pack = dynamic_cast<MerchantDialogPak*>(merchant->GetDialogPak());
    ASSERT_NE(pack, nullptr);
    merchant->OnPlayerInteract(hero->GetObjectId(), false, false);
    EXPECT_EQ(events.entries.back(),
              "25 " + std::to_string(merchant->GetObjectId()) + " " + std::to_string(hero->GetObjectId()));
    EXPECT_TRUE(merchant->IsChattingWithPlayer(hero->GetObjectId()));
    Frame(16);
    EXPECT_EQ(pack->GetMode(), MerchantDialogPak::ModeShort);
    Frame(2000);
    Frame(16);
    EXPECT_EQ(pack->GetMode(), MerchantDialogPak::ModeLong);

    Npc* teacher = PlaceNpc("Records/Creatures/Teacher.dbr");
    ASSERT_NE(teacher, nullptr);
    EXPECT_EQ(Mark(*teacher), NpcSkillReallocator::kMark);
    ui.calls.clear();
    teacher->OnPlayerInteract(hero->GetObjectId(), false, false);
    EXPECT_EQ(ui.calls, std::vector<std::string>{"DisplaySkillReallocationWindow " + std::to_string(teacher->GetObjectId())});
}

} // namespace
} // namespace GAME
