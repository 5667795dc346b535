/*
 * Runs NPCs through whole frames and conversations in a small world and checks what the player
 * would notice: marks, events, windows, map entries, dialog packs and offered crossings. The
 * fixture writes the shared records, creates the game rules and places a hero who is set as the
 * main player; the tests add records of their own, mount them and then place or make NPCs. Placing
 * puts an NPC into the world and runs one frame, while making only creates it, and several tests
 * depend on that difference. Quests, herds and pending activities live in shared registries, so
 * they are cleared or destroyed to keep checks independent.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"
#include "Engine/Core/EventManager.h"
#include "Engine/Files/IOStreamRead.h"
#include "Engine/Graphics/BaseResourceManager.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Models/GraphicsAnim.h"
#include "Engine/Net/Packets/NetPacket.h"
#include "Engine/Net/Packets/NetPacketInBuffer.h"
#include "Engine/Net/Packets/NetPacketOutBuffer.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Text/LocalizationManager.h"
#include "Engine/Triggers/Trigger.h"
#include "Engine/World/MinimapGameNugget.h"
#include "Game/Characters/ActivityManager.h"
#include "Game/Characters/TeleportConfirmActivity.h"
#include "Game/Control/Npc/ControllerNpcHerd.h"
#include "Game/Creatures/Npc.h"
#include "Game/Creatures/Npcs/HerdRegistry.h"
#include "Game/Creatures/Npcs/NpcCaravan.h"
#include "Game/Creatures/Npcs/MerchantDialogPak.h"
#include "Game/Creatures/Npcs/NpcDialogPak.h"
#include "Game/Creatures/Npcs/NpcMerchant.h"
#include "Game/Creatures/Npcs/NpcSkillReallocator.h"
#include "Game/Items/Player.h"
#include "Game/Protocol/PlayerManagerClient.h"
#include "Game/Quests/Quest.h"
#include "Game/Quests/QuestRepository.h"
#include "Game/Quests/QuestStep.h"
#include "Game/Quests/Triggers/QuestCharacterActions.h"
#include "Game/Rules/GameCamera.h"
#include "Game/Rules/GameStrings.h"
#include "Game/Rules/GameEngine.h"
#include "Support/EntityTestPeer.h"
#include "Support/Game/AnimationEngine.h"
#include "Support/Game/CharacterWorld.h"
#include "Support/Game/GameEngineTestPeer.h"
#include "Support/Game/RecordingGameUI.h"
#include "Support/Game/RecordingInboundInterface.h"
#include "Writers/QuestFileWriter.h"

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
        // Events arrive only while the log exists, so a test creates it before the conversation it
        // wants to see.
        EventManager::Get()->Register(kConversationBeginEventId, this);
        EventManager::Get()->Register(kMerchantInteractEventId, this);
    }
    ~NpcEventLog() override
    {
        // The manager was given a raw pointer to this log, which is a local in the tests, so it
        // has to be withdrawn before the log goes.
        EventManager::Get()->UnRegister(kConversationBeginEventId, this);
        EventManager::Get()->UnRegister(kMerchantInteractEventId, this);
    }
    void HandleEvent(const GameEvent* event) override
    {
        // Only two event ids are registered, which is why the other branch can take the event for
        // a merchant's without testing. Registering a third id would need its own branch, or the
        // cast would read the wrong type.
        if (event->eventId == kConversationBeginEventId) {
            const auto* begin = static_cast<const GameEvent_ConversationBegin*>(event);
            // The entries are plain text, so order and contents compare in one step: the event
            // number, the NPC's record name, then the player's id. A merchant's entry carries the
            // merchant's object id in place of a name.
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
        // The marks are entities spawned from records of their own, so these must exist before an
        // NPC can show one.
        for (const char* mark : {Npc::kQuestionLit, Npc::kQuestionTalked, Npc::kExclamationLit,
                                 Npc::kExclamationTalked, Npc::kAnchorMark, NpcMerchant::kMarks[1],
                                 NpcSkillReallocator::kMark})
            records.Record(mark, {{"Class", std::string("Entity")}});
        records.Record("Records/Creatures/Hero.dbr", {{"Class", std::string("Player")}, {"characterLife", 50.0f}});
        // One default line, one further line and one round trip before irritation: the third
        // conversation in a row is the irritated one. The greeting time of 3 is in seconds, the
        // reset distance of 5 in world units.
        records.Record(kTalk, {{"defaultDialogTextTag", std::string("tagHello")},
                               {"dialogTextTag1", std::string("tagMore")},
                               {"shortGreetingTimerTime", 3},
                               {"resetDistance", 5.0f},
                               {"irritationDialogTextTag", std::string("tagGoAway")},
                               {"irritationRoundTrips", 1},
                               {"sequential", true}});
        records.Record(kElder, {{"Class", std::string("Npc")}, {"characterLife", 50.0f}, {"dialogPak", std::string(kTalk)}});
        // The rules have to exist before the interface and the player can be handed to them.
        MakeGameEngine();
        rules->SetUI(&ui);
        hero = PlaceCharacter("Records/Creatures/Hero.dbr", Vec3(2, 0, 0));
        ASSERT_NE(hero, nullptr);
        // Much of the behaviour below depends on who is talking. Interactions with the hero's id
        // count as the local player's; the id 4242 stands for someone else.
        rules->GetPlayerManagerClient()->SetMainPlayer(hero->GetObjectId());
        ui.result = false;
    }
    void TearDown() override
    {
        // The interface is a member of the fixture, so the rules let go of it before they are torn
        // down. The quest repository and the herd registry are shared beyond one test and go last;
        // left in place, their quests and herds would show up in the next test.
        rules->SetUI(nullptr);
        CharacterWorldTest::TearDown();
        QuestRepository::Destroy();
        HerdRegistry::Destroy();
    }

    Npc* PlaceNpc(const std::string& record, const Vec3& at = Vec3(0, 0, 0))
    {
        // A record of another class gives null, which the tests assert on. For a real NPC one 16
        // ms frame runs, so its mark and first update are in place when the caller looks.
        auto* npc = DynamicCast<Npc>(PlaceCharacter(record, at));
        if (npc != nullptr)
            Frame(16);
        return npc;
    }
    static std::string Mark(const Npc& npc)
    {
        // Marks are told apart by the name of the record they came from.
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
    // The pack's greeting time of 3 seconds, held in milliseconds.
    EXPECT_EQ(elder->GetGreetingTimer(), 3000);
    const std::vector<std::string> first{"20 " + std::string(kElder) + " " + std::to_string(hero->GetObjectId())};
    EXPECT_EQ(events.entries, first);
    // Searches the recorded calls instead of comparing the whole list, so other interface calls
    // made during the interaction do not matter.
    EXPECT_NE(std::find(ui.calls.begin(), ui.calls.end(), "OpenNpcDialog " + std::to_string(elder->GetObjectId())),
              ui.calls.end());

    elder->Converse(hero->GetObjectId());
    EXPECT_EQ(events.entries, first) << "within a second: nothing";
    // Frames of 1000 ms count the 3000 down. After two of them 1000 is left and the talked mark
    // stays; the third reaches 0 and brings the lit mark back.
    Frame(1000);
    Frame(1000);
    EXPECT_EQ(Mark(*elder), Npc::kQuestionTalked);
    Frame(1000);
    EXPECT_EQ(Mark(*elder), Npc::kQuestionLit);
    EXPECT_EQ(elder->GetGreetingTimer(), 0);
    // The three seconds that have passed also clear the one-second block, so this conversation is
    // not swallowed by it.
    elder->Converse(4242); // someone else: the event, no window
    EXPECT_EQ(events.entries.size(), 2u);
}

// The fade of the NPC's voice by the local player's distance.
TEST_F(NpcTest, TheDialogFadesWithThePlayersDistance)
{
    Npc* elder = PlaceNpc(kElder);
    ASSERT_NE(elder, nullptr);
    // Full voice up to 3 units and silence at 8. In between the fade is not a straight line, which
    // would give 0.6 at 5 units. The last row goes back to 1 unit, so the fade must follow the
    // current distance and not stay at its lowest value.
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
    // Three conversations use up the default line and the one further line and arrive at the
    // irritation.
    for (int i = 0; i < 3; ++i)
        pack->Speak2D(elder, nullptr);
    ASSERT_TRUE(pack->IsIrritated());
    elder->Update(16);
    EXPECT_TRUE(pack->IsIrritated()) << "the player is near";
    // 6 units is just beyond the reset distance of 5, where the hero's starting place at 2 was
    // within it. Moving alone changes nothing; the NPC's next update notices the distance.
    EntityTestPeer::SetCoords(*hero, WorldCoords(region, Coords::FromOrigin(Vec3(6, 0, 0))));
    elder->Update(16);
    EXPECT_FALSE(pack->IsIrritated());
}

// A dispense item goes to the player it was set for, again at every
// interaction, and to nobody else.
TEST_F(NpcTest, ADispenseItemIsHandedToItsPlayerEveryTime)
{
    RecordingInboundInterface sent;
    // The rules keep a pointer to this local recorder, so it is taken away again before the test
    // returns.
    GameEngineTestPeer::SetNetworkInterface(*rules, &sent);
    Npc* elder = PlaceNpc(kElder);
    ASSERT_NE(elder, nullptr);
    elder->SetDispenseItem(hero->GetObjectId(), "Records/Items/Key.dbr");
    // The item was set for the hero, so this interaction must send nothing. The hero's own
    // interactions follow only after a wait.
    elder->OnPlayerInteract(4242, false, false);
    EXPECT_TRUE(sent.createdItems.empty());
    for (int i = 0; i < 2; ++i) {
        // 1100 ms gets past the one-second block between conversations, so that both rounds count
        // as interactions.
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
    // The three numbers are the destination in world units; nobody talks to the NPC here, so no
    // crossing is offered.
    elder->SetBoatMaster(true, "tagCross", 10, 0, 10);
    EXPECT_TRUE(elder->IsBoatMaster());
    EXPECT_EQ(Mark(*elder), Npc::kAnchorMark);
    DialogPak* before = elder->GetDialogPak();
    // The replacement names the same record the pack came from, so the tag would not reveal a
    // change. Comparing the pack pointer does.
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
    // Made but not placed, so the record's dialog has not been applied and nothing has marked it
    // as changed. That makes it a clean target for the restore below.
    Npc* plain = DynamicCast<Npc>(MakeCharacter(kElder));
    ASSERT_NE(plain, nullptr);
    EXPECT_FALSE(plain->ShouldSaveState());

    elder->SetDialogType(Npc::DialogTypeQuestion);
    // The conversation starts the greeting timer at 3000, and no frame runs before the save, so
    // the full value is what gets stored.
    elder->Converse(hero->GetObjectId());
    ASSERT_TRUE(elder->ShouldSaveState());
    BinaryWriter writer(1024u);
    elder->SaveState(writer);
    BinaryReader reader(writer.GetBuffer(), writer.GetSize());
    // The restored NPC had no changes of its own, so being dirty, its dialog type and its timer
    // can only have come from the saved bytes.
    plain->RestoreState(reader);
    EXPECT_TRUE(plain->IsDirty());
    EXPECT_EQ(plain->GetDialogType(), Npc::DialogTypeQuestion);
    EXPECT_EQ(plain->GetGreetingTimer(), 3000);

    // Whatever the bytes, reading stops at the end of the data.
    const std::vector<uint8_t> cut{1, 0, 0, 0, 9, 9};
    BinaryReader short_reader(cut.data(), static_cast<uint32_t>(cut.size()));
    // The six bytes break off long before a full state would end. There is no expectation after
    // the call: the check is that it returns instead of reading on.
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
    // Order of placing decides the roles. The first sheep finds an empty herd and keeps the
    // ordinary NPC controller; the second finds one animal there and is given the herd animal's.
    Npc* first = PlaceNpc("Records/Creatures/Sheep.dbr", Vec3(4, 0, 4));
    Npc* second = PlaceNpc("Records/Creatures/Sheep.dbr", Vec3(5, 0, 4));
    ASSERT_TRUE(first && second);
    const Object* firstController = ObjectManager::Get()->GetObject(first->GetControllerId());
    const Object* secondController = ObjectManager::Get()->GetObject(second->GetControllerId());
    ASSERT_TRUE(firstController && secondController);
    EXPECT_STREQ(firstController->GetObjectName(), Npc::kNpcController);
    EXPECT_STREQ(secondController->GetObjectName(), Npc::kHerdAnimalController);
    // The list keeps the order in which the animals came into the world.
    EXPECT_EQ(HerdRegistry::Get()->GetAnimals("Records/Creatures/Sheep.dbr"),
              (std::vector<uint32_t>{first->GetObjectId(), second->GetObjectId()}));
    EXPECT_EQ(HerdRegistry::Get()->GetAnimals("RecordsCreaturesSheep.dbr").size(), 2u) << "slashes do not count";

    // The herder leads the herd it names, with a controller told the herd's name.
    records.Record(Npc::kHerderController, {{"Class", std::string("ControllerNpcHerder")}});
    records.Record("Records/Creatures/Shepherd.dbr",
                   {{"Class", std::string("Npc")}, {"isHerderFor", std::string("Records\\Creatures\\Sheep.dbr")}});
    // Records added after the first mount need another one before an NPC can be placed from them.
    Mount();
    Npc* shepherd = PlaceNpc("Records/Creatures/Shepherd.dbr", Vec3(6, 0, 4));
    ASSERT_NE(shepherd, nullptr);
    auto* herder = ObjectManager::Get()->GetObject<ControllerNpcHerder>(shepherd->GetControllerId());
    ASSERT_NE(herder, nullptr);
    // The controller keeps the name as the record wrote it, backslashes included. The registry
    // lookup that follows uses forward slashes and still finds the herder, since slashes are left
    // out of the comparison.
    EXPECT_EQ(herder->GetHerdName(), "Records\\Creatures\\Sheep.dbr");
    EXPECT_EQ(HerdRegistry::Get()->GetHerder("Records/Creatures/Sheep.dbr"), shepherd->GetObjectId());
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
    // A lower bound and not an exact size: nine ids of four bytes make 36, plus 2 and the header.
    // Data added to the message later would not break it.
    EXPECT_GE(size, NetPacketHeader::kSize + 2u + 9u * 4u);
    Npc* other = DynamicCast<Npc>(MakeCharacter(kElder));
    ASSERT_NE(other, nullptr);
    NetPacketHeader header;
    // Reads straight from the memory of the packet just written, so the packet must outlive this
    // buffer.
    NetPacketInBuffer in(&header, reinterpret_cast<const unsigned char*>(packet.GetOutBuffer()),
                         static_cast<int>(size));
    // Two steps in this order: reading takes the values from the message, applying puts them into
    // effect on the NPC.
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
    // Only the newest entry is compared, so events sent earlier in the interaction would not
    // disturb it.
    EXPECT_EQ(events.entries.back(),
              "25 " + std::to_string(merchant->GetObjectId()) + " " + std::to_string(hero->GetObjectId()));
    EXPECT_TRUE(merchant->IsChattingWithPlayer(hero->GetObjectId()));
    // The interaction starts the greeting timer, but the pack's mode is set during the NPC's
    // update, so one frame has to run before it can be read.
    Frame(16);
    EXPECT_EQ(pack->GetMode(), MerchantDialogPak::ModeShort);
    // The greeting time of 2 seconds is 2000 ms, and 16 of them have already gone. This frame runs
    // the timer out, and the short one after it gives the merchant an update with the timer at
    // rest, which selects the long greeting.
    Frame(2000);
    Frame(16);
    EXPECT_EQ(pack->GetMode(), MerchantDialogPak::ModeLong);

    Npc* teacher = PlaceNpc("Records/Creatures/Teacher.dbr");
    ASSERT_NE(teacher, nullptr);
    EXPECT_EQ(Mark(*teacher), NpcSkillReallocator::kMark);
    // Cleared so that the list can be compared as a whole: the teacher must open its own window
    // and make no other call, such as the one for a dialog window.
    ui.calls.clear();
    teacher->OnPlayerInteract(hero->GetObjectId(), false, false);
    EXPECT_EQ(ui.calls, std::vector<std::string>{"DisplaySkillReallocationWindow " + std::to_string(teacher->GetObjectId())});
}

// The mark above the head turns about the vertical to face the camera,
// whichever way the NPC faces and however high the camera is; without a
// camera region it stays as it is.
TEST_F(NpcTest, TheMarkTurnsToFaceTheCamera)
{
    Npc* elder = PlaceNpc(kElder, Vec3(0, 0, 0));
    ASSERT_NE(elder, nullptr);
    ASSERT_NE(elder->GetPunctuation(), nullptr);
    GameCamera* camera = rules->GetCamera();
    ASSERT_NE(camera, nullptr);

    // An offset whose forward axis is still (0, 0, 1) has not been turned, because the camera has
    // no target yet.
    elder->Update(16);
    EXPECT_EQ(elder->GetPunctuation()->GetAttachOffset().zAxis, Vec3(0, 0, 1)) << "no camera region: unturned";

    // Giving the camera a target also gives it a region, which the mark needs before it will turn.
    camera->SetTarget(WorldVec3(region, Vec3(0, 0, 0)));
    const struct
    {
        Vec3 facing;
        Vec3 cameraAt;
    } cases[] = {
            {Vec3(0, 0, 1), Vec3(10, 0, 0)},  // to the right
            {Vec3(0, 0, 1), Vec3(-10, 0, 0)}, // to the left
            {Vec3(0, 0, 1), Vec3(0, 4, 10)},  // straight ahead, above
            {Vec3(0, 0, 1), Vec3(0, 0, -10)}, // behind
            {Vec3(1, 0, 0), Vec3(3, 20, 4)},  // steeply above, to the side
            {Vec3(-1, 0, -1), Vec3(-8, 6, 2)},
    };
    // One NPC is turned and looked at again in each case, so the mark must be worked out afresh
    // from the present facing and not added to its last turn.
    for (const auto& c : cases) {
        EntityTestPeer::SetCoords(*elder, WorldCoords(region, Coords::FromDirection(Vec3(0, 0, 0), c.facing,
                                                                                     Vec3(0, 1, 0))));
        // The region camera is changed on a copy and handed back; only its coordinates differ,
        // looking from the case's position towards the NPC at the origin.
        Camera view = camera->GetRegionCamera();
        view.SetCoords(Coords::FromDirection(c.cameraAt, Vec3(0, 0, 0) - c.cameraAt, Vec3(0, 1, 0)));
        camera->SetRegionCamera(view);
        elder->Update(16);

        const Coords& offset = elder->GetPunctuation()->GetAttachOffset();
        // The mark stays 3 units above the NPC's origin, whatever its turn.
        EXPECT_NEAR((offset.origin - Vec3(0, 3, 0)).Length(), 0.0f, 1e-5f);
        EXPECT_NEAR(offset.yAxis.y, 1.0f, 1e-5f) << "turned about the vertical only";
        // The mark's forward axis, in the world, points at the camera seen from above.
        const WorldCoords npc = elder->GetCoords();
        // The offset is relative to the NPC, so its forward axis is carried into the world by
        // weighting the NPC's three axes with its components. Without this step a turned NPC would
        // seem to have a wrong mark.
        const Vec3 markForward = npc.GetXAxis() * offset.zAxis.x + npc.GetYAxis() * offset.zAxis.y +
                                 npc.GetZAxis() * offset.zAxis.z;
        // The NPC stands at the origin, so the camera's position without its height is the
        // direction to face. For the camera at (3, 20, 4) that is (3, 0, 4), of length 5, giving
        // (0.6, 0, 0.8); the height of 20 must not tilt the mark.
        const Vec3 wanted = Vec3(c.cameraAt.x, 0, c.cameraAt.z).Unit();
        EXPECT_NEAR((markForward - wanted).Length(), 0.0f, 1e-3f)
                << "facing " << c.facing.x << "," << c.facing.z << " camera " << c.cameraAt.x << "," << c.cameraAt.z;
    }
}

// The map entries: a plain NPC only when its record asks and it is visible,
// the service kinds always, each with its kind, position and facing.
TEST_F(NpcTest, MapEntriesByKindWithPositionAndFacing)
{
    records.Record("Records/Creatures/Guide.dbr", {{"Class", std::string("Npc")}, {"IncludeInMap", true}});
    records.Record("Records/Creatures/Shop.dbr", {{"Class", std::string("NpcMerchant")}});
    records.Record("Records/Creatures/Caravan.dbr", {{"Class", std::string("NpcCaravan")}});
    records.Record("Records/Creatures/Teacher.dbr", {{"Class", std::string("NpcSkillReallocator")}});
    records.Record("Records/Creatures/Enchanter.dbr", {{"Class", std::string("NpcEnchanter")}});
    Mount();
    const struct
    {
        // The Guide appears twice, visible and hidden, so that only its visibility separates an
        // entry from none. The elder is visible, but its record does not ask for a place on the
        // map.
        const char* record;
        bool hide;
        int kind; // 0: no entry
    } cases[] = {
            {kElder, false, 0},
            {"Records/Creatures/Guide.dbr", false, 2},
            {"Records/Creatures/Guide.dbr", true, 0},
            {"Records/Creatures/Shop.dbr", false, 7},
            {"Records/Creatures/Caravan.dbr", false, 13},
            {"Records/Creatures/Teacher.dbr", false, 10},
            {"Records/Creatures/Enchanter.dbr", false, 11},
    };
    // Each NPC stands 2 units further along than the one before, from 3 up to 15. The expected
    // position uses the same value, so a position taken from another NPC would not match.
    float x = 3.0f;
    for (const auto& c : cases) {
        Npc* npc = PlaceNpc(c.record, Vec3(x, 0, -4));
        ASSERT_NE(npc, nullptr) << c.record;
        // Turned towards positive x, so the facing in the entry cannot pass by being a default
        // forward direction.
        EntityTestPeer::SetCoords(*npc, WorldCoords(region, Coords::FromDirection(Vec3(x, 0, -4), Vec3(1, 0, 0),
                                                                                   Vec3(0, 1, 0))));
        if (c.hide)
            npc->SetVisibility(false);
        std::vector<MinimapGameNugget> entries;
        npc->AppendDetailMapData(entries);
        // An absent entry is shown by an empty list, not by an entry of kind 0.
        if (c.kind == 0) {
            EXPECT_TRUE(entries.empty()) << c.record << " hidden " << c.hide;
        } else {
            ASSERT_EQ(entries.size(), 1u) << c.record;
            EXPECT_EQ(entries[0].kind, c.kind) << c.record;
            EXPECT_EQ(entries[0].position.GetRegionPosition(), Vec3(x, 0, -4)) << c.record;
            EXPECT_NEAR((entries[0].direction - Vec3(1, 0, 0)).Length(), 0.0f, 1e-5f) << c.record;
        }
        // Moves on only after the checks, which still need the present NPC's position.
        x += 2.0f;
    }
}

// A "Sheep" turns in proportion to its speed; any other style (the name is
// exact) keeps the character's own limits.
TEST_F(NpcTest, ASheepTurnsInProportionToItsSpeed)
{
    records.Record("Records/Creatures/Sheep.dbr",
                   {{"Class", std::string("Npc")}, {"pathGenerationStyle", std::string("Sheep")}});
    records.Record("Records/Creatures/Goat.dbr",
                   {{"Class", std::string("Npc")}, {"pathGenerationStyle", std::string("sheep")},
                    {"minRotationSpeed", 2.0f}, {"maxRotationSpeed", 5.0f}});
    Mount();
    const struct
    {
        // The motion (3, 0, 4) has the speed 5, so the sheep's limits come to 0.75 and 2.25 times
        // its speed: 3.75 and 11.25. Standing still gives 0 for both. The goat's style is spelled
        // in lower case and so leaves its record's 2 and 5 in force, and the elder, whose record
        // sets none, shows the character's defaults of 9 and 12.
        const char* record;
        Vec3 motion;
        float min, max;
    } cases[] = {
            {"Records/Creatures/Sheep.dbr", Vec3(3, 0, 4), 3.75f, 11.25f},
            {"Records/Creatures/Sheep.dbr", Vec3(0, 0, 0), 0.0f, 0.0f},
            {"Records/Creatures/Goat.dbr", Vec3(3, 0, 4), 2.0f, 5.0f},
            {kElder, Vec3(3, 0, 4), 9.0f, 12.0f},
    };
    for (const auto& c : cases) {
        auto* npc = DynamicCast<Npc>(MakeCharacter(c.record));
        ASSERT_NE(npc, nullptr) << c.record;
        // The motion is set directly and no frame runs, so the limits must be worked out from the
        // motion at the time they are asked for.
        npc->SetMotion(c.motion);
        EXPECT_FLOAT_EQ(npc->GetMinRotationSpeed(), c.min) << c.record;
        EXPECT_FLOAT_EQ(npc->GetMaxRotationSpeed(), c.max) << c.record;
    }
}

// The alert animation is loaded with the NPC's record (the default one
// without a key) and let go of when the NPC goes.
TEST_F(NpcTest, TheAlertAnimationIsHeldWhileTheNpcLives)
{
    constexpr const char* kAlert = "Anims/Npc/Startled.anm";
    records.Record("Records/Creatures/Watchman.dbr",
                   {{"Class", std::string("Npc")}, {"alertAnim", std::string(kAlert)}, {"alertAnimSpeed", 1.5f}});
    Mount();
    // Looks a file up in the animation manager's list and gives its reference count, or 0 when it
    // is not loaded. The literal is unsigned because both returns of the lambda must have the same
    // type.
    const auto references = [](const char* name) {
        std::vector<ResourceReference> list;
        gEngine->GetGraphicsEngine()->GetAnimationManager()->AppendResourceList(list);
        for (const ResourceReference& entry : list)
            if (entry.resource->GetFileName() == name)
                return entry.referenceCount;
        return 0u;
    };
    auto* first = DynamicCast<Npc>(MakeCharacter("Records/Creatures/Watchman.dbr"));
    auto* second = DynamicCast<Npc>(MakeCharacter("Records/Creatures/Watchman.dbr"));
    ASSERT_TRUE(first && second);
    ASSERT_NE(first->GetAlertAnim(), nullptr);
    EXPECT_EQ(first->GetAlertAnim()->GetFileName(), kAlert);
    EXPECT_FLOAT_EQ(first->GetAlertAnimSpeed(), 1.5f);
    // Two NPCs from one record share a single loaded animation, each holding a reference.
    EXPECT_EQ(references(kAlert), 2u);

    ObjectManager::Get()->DestroyObjectEx(first, __FILE__, __LINE__);
    // The count is read only after the pending destructions have been carried out; the second NPC
    // is still alive and keeps the animation loaded with one reference.
    ObjectManager::Get()->DestroyPendingObjects(100);
    EXPECT_EQ(references(kAlert), 1u);

    // The elder's record has no alert keys, so the default animation and a speed of 1 apply. It
    // must really be loaded, not just named.
    auto* plain = DynamicCast<Npc>(MakeCharacter(kElder));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetAlertAnimName(), GraphicsAnim::GetDefaultName());
    ASSERT_NE(plain->GetAlertAnim(), nullptr);
    EXPECT_FLOAT_EQ(plain->GetAlertAnimSpeed(), 1.0f);
}

// The merchant's rollover: its name, " - " and the kind of goods it sells,
// both localized.
TEST_F(NpcTest, AMerchantsRolloverNamesItAndItsGoods)
{
    LocalizationManager* text = LocalizationManager::Instance();
    ASSERT_NE(text, nullptr);
    // The texts have to be in the map before the descriptions are asked for, since the records
    // hold only tags. The format entry is there too because plain strings are put together through
    // it.
    text->AddTagToMap("SimpleStringFormat=%s0", "test", false);
    text->AddTagToMap("tagHagen=Hagen", "test", false);
    text->AddTagToMap("tagMageGoods=Arcane Wares", "test", false);
    records.Record("Records/Creatures/Hagen.dbr", {{"Class", std::string("NpcMerchant")},
                                                   {"description", std::string("tagHagen")},
                                                   {"merchantType", std::string("Mage")},
                                                   {"merchantTypeTag", std::string("tagMageGoods")}});
    Mount();
    auto* merchant = DynamicCast<NpcMerchant>(MakeCharacter("Records/Creatures/Hagen.dbr"));
    ASSERT_NE(merchant, nullptr);
    EXPECT_EQ(merchant->GetRolloverDescription(), u"Hagen - Arcane Wares");
    std::u16string goods = u"Sells: ";
    // The text already in the string must survive: the goods are appended to it, not written over
    // it.
    merchant->GetMerchantTypeText(goods);
    EXPECT_EQ(goods, u"Sells: Arcane Wares");
}

// Talking to a boat master asks the player about the crossing to the
// destination, given in world units and taken into the region that holds
// it; a destination in no region asks nothing. Either way nothing else of a
// conversation happens; someone else talking gets a plain conversation.
TEST_F(NpcTest, ABoatMasterOffersTheCrossingInsteadOfTalking)
{
    // This second region starts at 200 on the x axis, which is what makes the world position and
    // the position inside the region differ below.
    Region* harbour = build.Loaded("harbour", IntVec3(200, 0, 0));
    ASSERT_NE(harbour, nullptr);
    NpcEventLog events;
    Npc* elder = PlaceNpc(kElder);
    ASSERT_NE(elder, nullptr);
    // Activities left over from elsewhere would spoil the count of one.
    ActivityManager::Get().Clear();
    // World x of 210 lies 10 units into the harbour, which starts at 200, so the expected place is
    // (10, 2, 5) in that region. The other two axes have no offset and stay as they are.
    elder->SetBoatMaster(true, "tagCrossTheBay", 210, 2, 5);
    ui.calls.clear();

    elder->Converse(hero->GetObjectId());
    const std::vector<GameActivity*>& pending = ActivityManager::Get().GetPendingActivities();
    ASSERT_EQ(pending.size(), 1u);
    auto* crossing = dynamic_cast<TeleportConfirmActivity*>(pending[0]);
    ASSERT_NE(crossing, nullptr);
    EXPECT_EQ(crossing->GetTag(), "tagCrossTheBay");
    EXPECT_EQ(crossing->GetDestination().GetRegion(), harbour);
    EXPECT_EQ(crossing->GetDestination().GetRegionPosition(), Vec3(10, 2, 5));
    EXPECT_TRUE(events.entries.empty());
    EXPECT_TRUE(ui.calls.empty());
    // Still -1, not the 3000 a conversation would have set: the greeting timer was never started.
    EXPECT_EQ(elder->GetGreetingTimer(), -1);

    elder->Converse(4242);
    EXPECT_EQ(events.entries.size(), 1u) << "only the local player is ferried";
    // Emptied again, so that the check at the end can only fail because of the second boat master.
    ActivityManager::Get().Clear();

    records.Record("Records/Creatures/Ferryman.dbr", {{"Class", std::string("Npc")}});
    Mount();
    Npc* lost = PlaceNpc("Records/Creatures/Ferryman.dbr", Vec3(6, 0, 0));
    ASSERT_NE(lost, nullptr);
    // 1000 lies in neither region of this world, so there is no place to cross to.
    lost->SetBoatMaster(true, "tagNowhere", 1000, 0, 0);
    lost->Converse(hero->GetObjectId());
    EXPECT_TRUE(ActivityManager::Get().GetPendingActivities().empty());
    // The single entry is the one left by the stranger's conversation above; the failed crossing
    // added no event in its place.
    EXPECT_EQ(events.entries.size(), 1u);
}

// Coming back into the world, an NPC fires again the quest actions the
// local player's records name for it (ids the quests do not know are
// skipped) and a boat master shows its anchor again. The record's own
// dialog pack, applied first, does not wipe the quest's dialog record.
TEST_F(NpcTest, ReturningNpcsFireTheirRecordedQuestActionsAgain)
{
    QuestFile file;
    file.title = "Ferry";
    QuestFileStep step;
    // The actions go on the second trigger, and the first stays empty. The lookups further down
    // use index 1 to match.
    step.triggers.resize(2);
    // Both name an NPC nobody placed, so a fired action stays pending.
    step.triggers[1].actions = {
            {"Action_IlluminateNpc", "", 0.0f, {{"npc", std::string("Records/Creatures/Nobody.dbr")}, {"type", 2}}},
            {"Action_UpdateNPCDialog", "", 0.0f,
             {{"npc", std::string("Records/Creatures/Nobody.dbr")}, {"dialogFile", std::string(kTalk)}}}};
    file.steps.push_back(step);
    const std::vector<uint8_t> bytes = WriteQuestFile(file);
    // The stream reads from the byte vector's memory, so the vector has to stay alive and
    // unchanged until the quest has been read.
    IOStreamRead stream(reinterpret_cast<const char*>(bytes.data()), IOStream::IOStreamTypeMemory,
                        static_cast<int>(bytes.size()));
    QuestRepository* quests = QuestRepository::Get();
    // The number of quests, shifted into the top byte, is the base for the new quest's ids. In an
    // empty repository that is 0, and the next quest would get 0x01000000, which keeps the ids of
    // different quests apart.
    Quest* quest = Quest::Spawn(quests->GetNumQuests() << 24);
    quest->Serialize(&stream);
    quest->SetHandle("quests\\ferry.qst");
    ASSERT_TRUE(quests->AddQuest(quest));
    Trigger* trigger = quest->GetQuestStepAtIndx(0)->GetTriggerOfIdx(1);
    ASSERT_NE(trigger, nullptr);
    // Actions keep the order they had in the file: the light first, the dialog second. The casts
    // give null if that order or a type is off, and the assertion catches it.
    auto* light = dynamic_cast<Action_IlluminateNpc*>(trigger->GetActionAtIdx(0));
    auto* talk = dynamic_cast<Action_UpdateNPCDialog*>(trigger->GetActionAtIdx(1));
    ASSERT_TRUE(light && talk);
    // Nothing may be pending yet, or the checks after the second placing would prove nothing.
    ASSERT_FALSE(light->IsPendingFire() || talk->IsPendingFire());

    Npc* before = PlaceNpc(kElder);
    ASSERT_NE(before, nullptr);
    // These calls leave the actions in the local player's records under this NPC's record, where a
    // later NPC of the same record can find them.
    before->SetPlayerNpcIllumination(light);
    before->SetPlayerNpcDialog(talk);

    // Same record, another object: it stands for the NPC coming back. Placing it is enough to look
    // up the player's records and fire both actions.
    Npc* after = PlaceNpc(kElder, Vec3(-3, 0, 0));
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->GetIlluminationAction(), light);
    EXPECT_EQ(after->GetDialogAction(), talk);
    EXPECT_TRUE(light->IsPendingFire());
    EXPECT_TRUE(talk->IsPendingFire());
    // The dialog id is checked after placing, when the record's own pack has already been applied,
    // so a wipe by that pack would show here.
    EXPECT_EQ(after->GetPlayerNpcDialog(), static_cast<int32_t>(talk->GetId()));

    after->SetBoatMaster(true, "tagCross", 10, 0, 10);
    // A third NPC of the same record, which was never made a boat master itself; the anchor can
    // only come from what the player's records hold.
    Npc* ferryman = PlaceNpc(kElder, Vec3(-4, 0, 0));
    ASSERT_NE(ferryman, nullptr);
    EXPECT_EQ(Mark(*ferryman), Npc::kAnchorMark);

    // Ids that name nothing (a quest since removed) are skipped.
    records.Record("Records/Creatures/Stranger.dbr",
                   {{"Class", std::string("Npc")}, {"dialogPak", std::string(kTalk)}});
    Mount();
    Npc* stranger = PlaceNpc("Records/Creatures/Stranger.dbr", Vec3(-5, 0, 0));
    ASSERT_NE(stranger, nullptr);
    auto* player = DynamicCast<Player>(hero);
    ASSERT_NE(player, nullptr);
    // The entries are keyed by the normalized path, the form in which the NPC will look itself up.
    // The top byte of 0x7F000000 is 127, a quest that does not exist here, while 0x00000105 falls
    // to the first quest but names none of its actions.
    player->AddNpcIllumination({GetNormalizedPath("Records/Creatures/Stranger.dbr"), 0x7F000000});
    player->AddNpcDialog({GetNormalizedPath("Records/Creatures/Stranger.dbr"), 0x00000105});
    // Called by hand because the stranger was placed before the entries existed, so its own return
    // to the world had nothing to find.
    stranger->RestoreInteractState();
    EXPECT_EQ(stranger->GetIlluminationAction(), nullptr);
    EXPECT_EQ(stranger->GetDialogAction(), nullptr);
}

} // namespace
} // namespace GAME
