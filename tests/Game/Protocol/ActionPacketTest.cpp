/*
 * Checks that character actions survive the trip through their packets and that a receiving engine
 * replays them only when the sending host is entitled to it. The first test works on packets
 * directly: action to packet, bytes to a second packet, and back to an action. The others go
 * through Deliver, which serialises an action and hands the bytes to the engine's connection
 * manager with a chosen link, after which the verdict is read from controller.results. That list
 * keeps growing across deliveries, so tests clear it between cases or compare the whole sequence.
 * The role, server or client, has to be set before anything is delivered, because the verdict
 * depends on it.
 */
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Math/Coords.h"
#include "Engine/Math/IntVec3.h"
#include "Engine/Net/Connections/ConnectionManager.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/World.h"
#include "Game/Characters/AnimationSet.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/CharacterActionHandler.h"
#include "Game/Characters/CharacterActions.h"
#include "Game/Control/ControllerCombat.h"
#include "Game/Items/Player.h"
#include "Game/Protocol/ActionPackets.h"
#include "Support/EngineFixture.h"
#include "Writers/AnmWriter.h"
#include "Support/EntityTestPeer.h"
#include "Support/Game/ActionPacketDoubles.h"
#include "Support/WorldBuilder.h"
#include "Support/PacketBytes.h"

namespace GAME {
namespace {

// An engine in a network role, a world of our own as the current one, and
// characters in it with the object ids of the hosts that own them.
class ActionPacketTest : public InitializedEngineFixture
{
protected:
    void SetUp() override
    {
        // A failed ASSERT in the base SetUp only returns from that function, so the wrapper is
        // what stops this one before it uses an engine that did not come up.
        ASSERT_NO_FATAL_FAILURE(InitializedEngineFixture::SetUp());
        previousWorld = World::GetCurrent();
        World::SetCurrent(&world);
        region = build.Loaded("here", IntVec3(0, 0, 0));
        engine->SetNetPacketCreator(&creator);
        engine->SetNetworkController(&controller);
        AnmFile idle;
        idle.tracks.push_back(AnmTrack{"root", std::vector<AnmKey>(10)});
        WriteData("idle.anm", WriteAnm(idle));
    }
    void TearDown() override
    {
        // The creator and controller are members of the fixture and die with it, so the engine
        // must let go of both pointers first. The world is then unloaded and the objects destroyed
        // while that world is still current, and the previous world comes back before the base
        // class takes the engine down.
        engine->SetAsNetworkStub();
        engine->SetNetworkController(nullptr);
        engine->SetNetPacketCreator(nullptr);
        world.Unload();
        DestroyAllObjects();
        World::SetCurrent(previousWorld);
        InitializedEngineFixture::TearDown();
    }

    // A character of the class with that id, in the world, with a combat
    // controller unless asked otherwise.
    Character* Make(const char* className, uint32_t id, const Vec3& position, bool controlled = true)
    {
        // The id decides which host owns the character, its top four bits being the host number:
        // 0x10000005 belongs to host 1, 0x00000006 to host 0. A caller that passes 0 reads the id
        // back from the object.
        auto* character = DynamicCast<Character>(ObjectManager::Get()->CreateObjectFromClassName(className, id));
        // A null result covers both a class that could not be created and a position the world did
        // not accept, so callers assert on the pointer before using it.
        if (character == nullptr || !world.AddEntity(character, WorldCoords(region, Coords::FromOrigin(position)), true))
            return nullptr;
        character->AllocateAnimSets();
        character->GetAnimationSet()->AddAnimation(AnimationSet_TypeAttackIdle, "idle.anm", 1.0f, 100.0f, "");
        if (controlled) {
            // The link has to be made in both directions: the controller learns its parent's id,
            // and the character learns its controller's id. A character made with controlled set
            // to false has neither, which one test below relies on.
            auto* controller =
                DynamicCast<ControllerCombat>(ObjectManager::Get()->CreateObjectFromClassName("ControllerCombat"));
            controller->AttachParent(character->GetObjectId());
            character->SetControllerId(controller->GetObjectId());
        }
        return character;
    }

    WorldVec3 At(const Vec3& position) const { return WorldVec3(region, position); }

    // Sends the action's packet as though it came over the link of that host.
    void Deliver(CharacterAction* action, int senderHost, int headerHost = -1)
    {
        // Takes ownership of the action, so it is freed even when an ASSERT below returns early.
        // Callers must not touch the pointer afterwards.
        std::unique_ptr<CharacterAction> owned(action);
        std::unique_ptr<NetPacket> packet(action->GetNetPacket());
        ASSERT_NE(packet, nullptr);
        // The claim is written into the header before the bytes are taken, so it really travels,
        // while senderHost names the link separately. Tests can thus make the two disagree; -1
        // leaves the header as the action's packet set it.
        if (headerHost >= 0)
            packet->SetHostID(headerHost);
        const std::vector<uint8_t> bytes = BytesOf(*packet);
        // Success here means only that the connection manager took the bytes. Whether the action
        // was applied or refused is found in controller.results.
        ASSERT_TRUE(ConnectionManagerTestPeer::Deliver(*engine->GetNetworkConnectionManager(), bytes.data(),
                                                                           static_cast<uint32_t>(bytes.size()),
                                                                           senderHost));
    }

    World* previousWorld = nullptr;
    World world;
    WorldBuilder build{world};
    Region* region = nullptr;
    ActionPacketCreator creator;
    ActionReplayController controller;
};

// Sends one action of each kind listed through packet and back, and compares the copies three
// ways: by description, by bytes written again, and by the rebuilt action's own values.
TEST_F(ActionPacketTest, EveryActionTravelsAndComesBackTheSame)
{
    Character* wolf = Make("Character", 0, Vec3(3, 0, 4));
    ASSERT_NE(wolf, nullptr);
    const uint32_t id = wolf->GetObjectId();
    // Some values sit at the edges on purpose: a skill id of 0xffffffff, a seed of 0xfffe, and a
    // death with no handlers beside one with three. The position in the list also matters, since
    // the loop below gives pre-move data to the even indices.
    std::vector<CharacterAction*> actions = {
        new IdleAction(id),
        new LongIdleAction(id),
        new MoveToAction(id, At(Vec3(1, 0, 1)), At(Vec3(9, 0, 2)), 44, 0xffffffffu, 1.5f, AnimationSet_TypeRun),
        new WalkAction(id, At(Vec3(1, 0, 1)), At(Vec3(2, 0, 9)), 45),
        new PickUpAction(id, 46),
        new UseAction(id, 47),
        new AttackAction(id, 48, At(Vec3(7, 0, 7)), 12, 0xfffe, TargetLeadingData()),
        new TakeStunAction(id),
        new TakeSleepAction(id),
        new ImmobilizeAction(id),
        new TakeTrapAction(id),
        new DieAction(id, {}),
        new DieAction(id, {0x10000001u, 5u, 0xfffffff0u}),
        new ChatAction(id, 49),
        new LookAtAction(id, 50),
        new PlayAnimationAction(id, AnimationSet_TypeFidget, Name::Create("Bow"), 0.75f, true, 3),
        new EngageNpcAction(id, 51, true, true),
        new SpawnAction(id),
        new RespawnAction(id, WorldCoords(region, Coords::FromOrigin(Vec3(6, 0, 6)))),
    };
    // Every other action carries a pre-move (the reactions never do).
    for (std::size_t i = 0; i < actions.size(); i += 2)
        actions[i]->SetPreMoveData(At(Vec3(5, 0, 5)), 52, 53, 2.5f);

    for (CharacterAction* sentAction : actions) {
        std::unique_ptr<CharacterAction> owned(sentAction);
        SCOPED_TRACE(sentAction->ToString());
        std::unique_ptr<NetPacket> sent(sentAction->GetNetPacket());
        ASSERT_NE(sent, nullptr);
        const std::vector<uint8_t> bytes = BytesOf(*sent);
        // Built from the type number alone, as a receiver has to do it, so nothing can leak over
        // from the sent packet except through the bytes.
        std::unique_ptr<GameCharacterActionPacket> received(CreateCharacterActionPacket(sent->GetPacketType()));
        ASSERT_NE(received, nullptr);
        received->CopyInbound(bytes.data(), static_cast<int>(bytes.size()));
        ASSERT_TRUE(received->IsComplete());
        EXPECT_EQ(received->GetPacketDescription(false), sent->GetPacketDescription(false));
        // Writing the received packet out again catches a field that is read but stored wrongly,
        // or skipped, even if the description does not print it.
        EXPECT_EQ(BytesOf(*received), bytes) << "written again byte for byte";

        const bool reaction = dynamic_cast<TakeStunAction*>(sentAction) || dynamic_cast<TakeSleepAction*>(sentAction) ||
                              dynamic_cast<ImmobilizeAction*>(sentAction) || dynamic_cast<TakeTrapAction*>(sentAction);
        // TakeSleepAction at index 8 and TakeTrapAction at index 10 were given pre-move data but
        // are reactions, so their packets must leave it out. TakeStunAction at 7 and
        // ImmobilizeAction at 9 never had any.
        const bool preMove = static_cast<CharacterActionBase*>(sentAction)->HasPreMoveData() && !reaction;
        EXPECT_EQ(received->hasPreMoveData, preMove);

        std::unique_ptr<CharacterAction> rebuilt(received->RebuildAction());
        ASSERT_NE(rebuilt, nullptr);
        EXPECT_EQ(rebuilt->ToString(), sentAction->ToString());
        EXPECT_EQ(rebuilt->GetParentId(), id);
        auto* base = static_cast<CharacterActionBase*>(rebuilt.get());
        EXPECT_EQ(base->HasPreMoveData(), preMove);
        if (preMove) {
            // These are the values set on the even entries before sending. They are checked one by
            // one here, so a mix-up between target id 52 and skill id 53 shows.
            EXPECT_EQ(base->GetPreMoveTarget(), At(Vec3(5, 0, 5)));
            EXPECT_EQ(base->GetPreMoveTargetId(), 52u);
            EXPECT_EQ(base->GetPreMoveSkillId(), 53u);
            EXPECT_EQ(base->GetPreMoveSpeed(), 2.5f);
        }
        if (auto* move = dynamic_cast<MoveToAction*>(rebuilt.get())) {
            EXPECT_EQ(move->GetSkillId(), 0xffffffffu) << "0xFFFF widens back";
            EXPECT_EQ(move->GetDestination(), At(Vec3(9, 0, 2)));
            EXPECT_EQ(move->GetAnimation(), AnimationSet_TypeRun);
        }
        if (auto* attack = dynamic_cast<AttackAction*>(rebuilt.get())) {
            // The seed 0xfffe is one below 0xFFFF, the value that widens to 0xffffffff for a
            // move's skill id, and it must come back unchanged.
            EXPECT_EQ(attack->GetSeed(), 0xfffe);
            EXPECT_EQ(attack->GetTargetId(), 48u);
            EXPECT_EQ(attack->GetSkillId(), 12u);
        }
        if (auto* die = dynamic_cast<DieAction*>(rebuilt.get())) {
            // Runs for both deaths in the list, so an empty handler list has to stay empty and the
            // three ids have to keep their order.
            EXPECT_EQ(die->GetDeathHandlerIds(), static_cast<DieAction*>(sentAction)->GetDeathHandlerIds());
        }
        if (auto* play = dynamic_cast<PlayAnimationAction*>(rebuilt.get())) {
            EXPECT_EQ(play->GetAnimation(), AnimationSet_TypeFidget);
            EXPECT_EQ(play->GetSpeed(), 0.75f);
            EXPECT_TRUE(play->GetLoop());
            EXPECT_EQ(play->GetRepetitions(), 3u);
        }
        if (auto* respawn = dynamic_cast<RespawnAction*>(rebuilt.get())) {
            EXPECT_EQ(respawn->GetCoords().GetOrigin(), At(Vec3(6, 0, 6)));
        }

        // A packet cut anywhere is incomplete and rebuilds nothing that applies.
        for (std::size_t cut = NetPacketHeader::Size(); cut < bytes.size(); ++cut) {
            // The loop keeps cut bytes, from the bare header up to one byte less than the whole
            // packet, so a boundary inside any field is tried as well as one between fields.
            std::unique_ptr<GameCharacterActionPacket> shortPacket(CreateCharacterActionPacket(sent->GetPacketType()));
            shortPacket->CopyInbound(bytes.data(), static_cast<int>(cut));
            EXPECT_FALSE(shortPacket->IsComplete()) << "cut at " << cut;
            // A look-at is dropped whole or cut.
            EXPECT_EQ(ApplyReceivedCharacterAction(*shortPacket), sent->GetPacketType() == 88
                                                                      ? ReceivedActionResult::Dropped
                                                                      : ReceivedActionResult::Unreadable);
        }
    }
    // For a type number that has no character action packet the factory returns null, so a caller
    // must test the pointer before it copies bytes in.
    EXPECT_EQ(CreateCharacterActionPacket(static_cast<PACKET_TYPE>(74)), nullptr);
    EXPECT_EQ(CreateCharacterActionPacket(static_cast<PACKET_TYPE>(93)), nullptr);
}

// Ownership follows the host in the character's id, or its master's host for a pet, and is
// compared with the link the bytes came over.
TEST_F(ActionPacketTest, TheServerReplaysAnActionOnlyFromTheHostThatOwnsTheCharacter)
{
    engine->SetAsNetworkServer();
    Character* hero = Make("Player", 0x10000005u, Vec3(1, 0, 1));
    Character* pet = Make("Character", 0x00000006u, Vec3(2, 0, 1));
    Character* stray = Make("Character", 0x00000007u, Vec3(3, 0, 1));
    ASSERT_TRUE(hero && pet && stray);
    // The pet's own id names host 0. Only the master set here lets host 1 act for it, while the
    // stray, with the same kind of id and no master, is refused.
    pet->SetMasterId(hero->GetObjectId());
    struct Case
    {
        Character* who;
        int link;
        int headerClaim;
        ReceivedActionResult result;
    };
    const Case cases[] = {
        {hero, 1, -1, ReceivedActionResult::Applied},
        {hero, 2, -1, ReceivedActionResult::Refused},
        {hero, 2, 1, ReceivedActionResult::Refused},  // the header's claim counts for nothing
        {hero, 0, -1, ReceivedActionResult::Refused},
        {pet, 1, -1, ReceivedActionResult::Applied},   // its master's host drives a pet
        {pet, 2, -1, ReceivedActionResult::Refused},
        {stray, 1, -1, ReceivedActionResult::Refused},
        {stray, 0, -1, ReceivedActionResult::Refused},
    };
    for (const Case& c : cases) {
        // An applied stun would otherwise still be the current action in the next case. The second
        // row expects a refusal and no stun, right after the first row has stunned the same hero.
        c.who->GetActionHandler()->Stop();
        controller.results.clear();
        Deliver(new TakeStunAction(c.who->GetObjectId()), c.link, c.headerClaim);
        ASSERT_EQ(controller.results.size(), 1u);
        EXPECT_EQ(controller.results[0], c.result) << c.who->GetObjectId() << " over link " << c.link;
        // Comparing two conditions checks both directions at once: an applied action must have
        // started, and a refused one must have left the handler without it.
        EXPECT_EQ(c.who->GetActionHandler()->GetActionType() == CharacterActionTypeTakeStun,
                  c.result == ReceivedActionResult::Applied);
    }

    // A refused move does not place the character, however far its start.
    const Vec3 before = hero->GetCoords().GetOrigin().GetRegionPosition();
    // The hero stands at (1, 0, 1) and the refused move claims to start at (40, 0, 40), so a
    // receiver that placed the character before checking the sender would show at once.
    controller.results.clear();
    Deliver(new MoveToAction(hero->GetObjectId(), At(Vec3(40, 0, 40)), At(Vec3(45, 0, 45)), 0, 0, 1.0f,
                             AnimationSet_TypeRun),
            2);
    EXPECT_EQ(controller.results.back(), ReceivedActionResult::Refused);
    EXPECT_EQ(hero->GetCoords().GetOrigin().GetRegionPosition(), before);
    EXPECT_EQ(hero->GetPathPosition().GetRegionPosition(), before) << "its path starts where it stands";
}

TEST_F(ActionPacketTest, AClientTakesActionsOnlyFromTheServer)
{
    engine->SetAsNetworkClient();
    Character* monster = Make("Character", 0x00000008u, Vec3(1, 0, 1));
    ASSERT_NE(monster, nullptr);
    // The refused trap goes first and the accepted immobilise second. The final state then shows
    // that the later action took effect and the earlier one left nothing in its way.
    Deliver(new TakeTrapAction(monster->GetObjectId()), 3);
    Deliver(new ImmobilizeAction(monster->GetObjectId()), 0);
    EXPECT_EQ(controller.results,
              (std::vector<ReceivedActionResult>{ReceivedActionResult::Refused, ReceivedActionResult::Applied}));
    EXPECT_EQ(monster->GetActionState(), Character_ActionStateImmobilize);
    EXPECT_TRUE(monster->IsActivated());
}

TEST_F(ActionPacketTest, ActionsForOurOwnOrUnknownOrUncontrolledCharactersAreNotReplayed)
{
    engine->SetAsNetworkClient();
    Character* mine = Make("Player", 0x10000009u, Vec3(1, 0, 1));
    Character* body = Make("Character", 0x0000000au, Vec3(2, 0, 2), false);
    ASSERT_TRUE(mine && body);
    // Marks the hero as driven on this machine. A packet for it then yields ControlledHere even
    // though it comes from the server.
    mine->SetIsControllingCharacter(true);

    Deliver(new TakeStunAction(mine->GetObjectId()), 0);
    Deliver(new TakeStunAction(0x0000000bu), 0);
    auto* idle = new IdleAction(body->GetObjectId());
    // The packet takes the actor's position when it is made, so the body is moved to (8, 0, 8) for
    // that moment and then put back. Deliver makes and sends in one step and could not produce
    // this difference.
    EntityTestPeer::SetCoords(*body, WorldCoords(region, Coords::FromOrigin(Vec3(8, 0, 8))));
    std::unique_ptr<NetPacket> packet(idle->GetNetPacket());
    EntityTestPeer::SetCoords(*body, WorldCoords(region, Coords::FromOrigin(Vec3(2, 0, 2))));
    const std::vector<uint8_t> bytes = BytesOf(*packet);
    delete idle;
    ASSERT_TRUE(ConnectionManagerTestPeer::Deliver(*engine->GetNetworkConnectionManager(), bytes.data(),
                                                                       static_cast<uint32_t>(bytes.size()), 0));
    // A move whose start lies outside every region rebuilds nothing.
    Deliver(new MoveToAction(body->GetObjectId(), WorldVec3(), At(Vec3(1, 0, 1)), 0, 0, 1.0f, AnimationSet_TypeRun), 0);

    // One result for each of the four deliveries, in the order they were sent: the local hero, the
    // id without an object, the body without a controller, and the move that starts nowhere.
    EXPECT_EQ(controller.results,
              (std::vector<ReceivedActionResult>{ReceivedActionResult::ControlledHere, ReceivedActionResult::NoCharacter,
                                                 ReceivedActionResult::PathPositionOnly, ReceivedActionResult::Filtered}));
    EXPECT_EQ(mine->GetActionHandler()->GetActionType(), CharacterActionTypeNone);
    // The carried position only corrects a moving character; this one stands.
    EXPECT_EQ(body->GetPathPosition(), At(Vec3(2, 0, 2)));
    EXPECT_EQ(body->GetCoords().GetOrigin(), At(Vec3(2, 0, 2)));
    EXPECT_EQ(body->GetActionHandler()->GetActionType(), CharacterActionTypeNone);
}

} // namespace
} // namespace GAME
