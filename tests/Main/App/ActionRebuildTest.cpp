#include <cstdint>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Math/Coords.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/World.h"
#include "Game/Characters/AnimationSet.h"
#include "Game/Characters/CharacterActions.h"
#include "Game/Control/ControllerBaseCharacter.h"
#include "Game/Items/Item.h"
#include "Game/Items/Player.h"
#include "Game/Protocol/ActionPackets.h"
#include "Main/App/ActionPacketDispatch.h"
#include "Main/App/NetworkControllerClient.h"
#include "Main/App/NetworkControllerServer.h"
#include "NetworkSessionFixture.h"

namespace GAME {

// A controller that notes the type of every action handed to it and lets
// none of them run: what is observed is the routing, not the action.
class RebuildNotingController : public ControllerBaseCharacter
{
    GAME_DECLARE_CLASS(RebuildNotingController)

public:
    void Update(int /*ms*/) override {}
    CharacterActionPermission CheckAction(CharacterActionType type) override
    {
        handed.push_back(type);
        return CharacterActionPermissionRefuse;
    }
    std::vector<CharacterActionType> handed;
};

GAME_REGISTER_CLASS(RebuildNotingController, ControllerBaseCharacter)

namespace {

using ActionSends = std::vector<std::pair<int, int>>;
constexpr int kActionEvery = -1;
const uint32_t kActingHero = HostId(3, 1);
const uint32_t kActingServerHero = HostId(0, 1);
const uint32_t kActingMissing = HostId(3, 0x7ff);

RebuildNotingController* NoteActionsOf(Character& character)
{
    auto* controller = DynamicCast<RebuildNotingController>(
        ObjectManager::Get()->CreateObjectFromClassName("RebuildNotingController"));
    if (controller == nullptr)
        return nullptr;
    controller->AttachParent(character.GetObjectId());
    character.SetControllerId(controller->GetObjectId());
    return controller;
}

// The program's controllers, a client's hero (host 3) and the server's own
// hero, each with a controller that notes what reaches it.
class ActionRebuildTest : public NetworkSessionFixture
{
protected:
    // Which hero this machine drives is set first: a hero's controller changes with it.
    void Scene(bool heroDrivenHere, bool ownDrivenHere)
    {
        hero = MakePlayer(kActingHero, Vec3(5, 0, 5));
        own = MakePlayer(kActingServerHero, Vec3(9, 0, 9));
        ASSERT_TRUE(hero && own);
        hero->SetIsControllingCharacter(heroDrivenHere);
        own->SetIsControllingCharacter(ownDrivenHere);
        heroNotes = NoteActionsOf(*hero);
        ownNotes = NoteActionsOf(*own);
        ASSERT_TRUE(heroNotes && ownNotes);
    }
    WorldVec3 At(float x, float z) const { return WorldVec3(region, Vec3(x, 0, z)); }
    // The packet of the action (taken), as its sender makes it.
    static std::unique_ptr<NetPacket> PacketOf(CharacterAction* action)
    {
        std::unique_ptr<CharacterAction> owned(action);
        return std::unique_ptr<NetPacket>(owned->GetNetPacket());
    }

    NetworkControllerServer server;
    NetworkControllerClient client;
    Player* hero = nullptr;
    Player* own = nullptr;
    RebuildNotingController* heroNotes = nullptr;
    RebuildNotingController* ownNotes = nullptr;
};

// Every action but the look-at, sent by the hero's host: the server hands it
// to the hero's controller and relays it; a client does the same from the
// server and relays nothing.
TEST_F(ActionRebuildTest, EveryActionReachesTheControllerOnEitherMachine)
{
    ASSERT_NO_FATAL_FAILURE(Scene(false, true));
    const uint32_t id = kActingHero;
    const auto rows = [&] {
        std::vector<std::pair<CharacterAction*, CharacterActionType>> made = {
            {new IdleAction(id), CharacterActionTypeIdle},
            {new LongIdleAction(id), CharacterActionTypeLongIdle},
            {new MoveToAction(id, At(5, 5), At(9, 2), 0, 0, 1.5f, AnimationSet_TypeRun), CharacterActionTypeMoveTo},
            {new WalkAction(id, At(5, 5), At(2, 9), 0), CharacterActionTypeWalk},
            {new PickUpAction(id, 46), CharacterActionTypePickUp},
            {new UseAction(id, 47), CharacterActionTypeUse},
            {new AttackAction(id, kActingServerHero, At(9, 9), 12, 0xfffe, TargetLeadingData()), CharacterActionTypeAttack},
            {new TakeStunAction(id), CharacterActionTypeTakeStun},
            {new TakeSleepAction(id), CharacterActionTypeTakeSleep},
            {new ImmobilizeAction(id), CharacterActionTypeImmobilize},
            {new TakeTrapAction(id), CharacterActionTypeTakeTrap},
            {new DieAction(id, {}), CharacterActionTypeDie},
            {new ChatAction(id, kActingServerHero), CharacterActionTypeChat},
            {new PlayAnimationAction(id, AnimationSet_TypeFidget, Name::Create("Bow"), 1.0f, false, 1),
             CharacterActionTypePlayAnimation},
            {new EngageNpcAction(id, kActingServerHero, false, false), CharacterActionTypeEngageNpc},
            {new SpawnAction(id), CharacterActionTypeSpawn},
            {new RespawnAction(id, WorldCoords(region, Coords::FromOrigin(Vec3(6, 0, 6)))), CharacterActionTypeRespawn},
        };
        return made;
    };

    BecomeServer(server);
    std::set<int> types;
    std::vector<CharacterActionType> expected;
    for (auto& [action, type] : rows()) {
        std::unique_ptr<NetPacket> packet = PacketOf(action);
        const int packetType = static_cast<int>(packet->GetPacketType());
        types.insert(packetType);
        expected.push_back(type);
        Forget();
        Deliver(*packet, 3);
        EXPECT_EQ(Sent(), (ActionSends{{packetType, kActionEvery}})) << packetType;
    }
    EXPECT_EQ(types.size(), 17u) << "75 to 92 but the look-at";
    EXPECT_EQ(heroNotes->handed, expected);

    BecomeClient(client, 4);
    heroNotes->handed.clear();
    for (auto& [action, type] : rows()) {
        std::unique_ptr<NetPacket> packet = PacketOf(action);
        hero->Activate(false);
        Forget();
        Deliver(*packet, 0);
        EXPECT_TRUE(Sent().empty()) << packet->GetPacketType();
        EXPECT_TRUE(hero->IsActivated()) << packet->GetPacketType();
    }
    EXPECT_EQ(heroNotes->handed, expected);
}

// What the server does with an action, and whether the clients hear of it:
// they do whatever became of it here, unless the sender may not speak for
// the character, the packet is cut, or it is a look-at.
TEST_F(ActionRebuildTest, TheServerRelaysWhateverBecameOfAnActionItsSenderMaySend)
{
    ASSERT_NO_FATAL_FAILURE(Scene(false, true));
    BecomeServer(server);
    const struct
    {
        const char* what;
        CharacterAction* action;
        int sender;
        ReceivedActionResult result;
        bool relayed;
    } rows[] = {
        {"the hero's own host", new TakeStunAction(kActingHero), 3, ReceivedActionResult::Applied, true},
        {"another host", new TakeStunAction(kActingHero), 4, ReceivedActionResult::Refused, false},
        {"the server's own, back over its loopback", new TakeStunAction(kActingServerHero), 0,
         ReceivedActionResult::ControlledHere, true},
        {"a client for the server's hero", new TakeStunAction(kActingServerHero), 3, ReceivedActionResult::Refused, false},
        {"a character of the sender's this server lacks", new TakeStunAction(kActingMissing), 3,
         ReceivedActionResult::NoCharacter, true},
        {"one of another host's", new TakeStunAction(kActingMissing), 4, ReceivedActionResult::Refused, false},
        {"a move outside every region", new MoveToAction(kActingHero, WorldVec3(), At(1, 1), 0, 0, 1.0f,
                                                         AnimationSet_TypeRun),
         3, ReceivedActionResult::Filtered, true},
        {"a walk to outside every region", new WalkAction(kActingHero, At(1, 1), WorldVec3(), 0), 3,
         ReceivedActionResult::Filtered, true},
        {"a look-at", new LookAtAction(kActingHero, kActingServerHero), 3, ReceivedActionResult::Dropped, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        std::unique_ptr<NetPacket> packet = PacketOf(row.action);
        heroNotes->handed.clear();
        ownNotes->handed.clear();
        // Straight through the dispatch, for what became of it.
        std::unique_ptr<NetPacket> copy(CreateCharacterActionPacket(packet->GetPacketType()));
        packet->PrepareOutBuffer();
        copy->SetSenderHostID(row.sender);
        copy->CopyInbound(reinterpret_cast<const unsigned char*>(packet->GetOutBuffer()),
                          static_cast<int>(packet->GetOutBufferSize()));
        EXPECT_EQ(HandleActionPacket(*copy), row.result);
        // Through the server's controller, for where it goes.
        Forget();
        Deliver(*packet, row.sender);
        const ActionSends expected = row.relayed ? ActionSends{{static_cast<int>(packet->GetPacketType()), kActionEvery}} : ActionSends{};
        EXPECT_EQ(Sent(), expected);
        EXPECT_TRUE(ownNotes->handed.empty()) << "the server's own hero ran its action already";
        if (row.result != ReceivedActionResult::Applied) {
            EXPECT_TRUE(heroNotes->handed.empty());
        }
    }

    // A packet cut short is not trusted, nor passed on.
    std::unique_ptr<NetPacket> whole = PacketOf(new TakeStunAction(kActingHero));
    whole->PrepareOutBuffer();
    const auto* bytes = reinterpret_cast<const uint8_t*>(whole->GetOutBuffer());
    std::vector<uint8_t> cut(bytes, bytes + whole->GetOutBufferSize() - 1);
    heroNotes->handed.clear();
    Forget();
    DeliverBytes(cut, 3);
    EXPECT_TRUE(Sent().empty());
    EXPECT_TRUE(heroNotes->handed.empty());
}

// A client drops what it made itself when the server passes it back, and a
// look-at, and takes nothing from another client.
TEST_F(ActionRebuildTest, AClientDropsItsOwnActionsLookAtsAndOtherHostsWords)
{
    ASSERT_NO_FATAL_FAILURE(Scene(true, false));
    BecomeClient(client, 3);
    const struct
    {
        CharacterAction* action;
        int sender;
        bool handed;
    } rows[] = {
        {new TakeStunAction(kActingHero), 0, false},
        {new TakeStunAction(kActingServerHero), 0, true},
        {new TakeStunAction(kActingServerHero), 4, false},
        {new LookAtAction(kActingServerHero, kActingHero), 0, false},
    };
    for (const auto& row : rows) {
        std::unique_ptr<NetPacket> packet = PacketOf(row.action);
        heroNotes->handed.clear();
        ownNotes->handed.clear();
        Deliver(*packet, row.sender);
        EXPECT_TRUE(heroNotes->handed.empty());
        EXPECT_EQ(ownNotes->handed.size(), row.handed ? 1u : 0u) << packet->GetPacketType() << " from " << row.sender;
    }
}

} // namespace
} // namespace GAME
