/*
 * Replays whole actions on a receiving machine and compares the effect with what the sender saw.
 * The first test plays a fight twice in one process: ReplayMirror collects the packets while the
 * hero is controlled here, the scene is torn down and built again with the same ids, and the
 * packets are replayed into it as a remote host. The second test applies single packets to a
 * character that has lost its controller and looks at its path position. In both, the order of
 * set-up matters, since packets take their values from the actor at the moment they are made.
 */
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Framework/Engine.h"
#include "Engine/Math/Coords.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/World.h"
#include "Game/Characters/AnimationSet.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/RegionWorld.h"
#include "Game/Characters/CharacterActionHandler.h"
#include "Game/Characters/CharacterActions.h"
#include "Game/Protocol/ActionPackets.h"
#include "Game/Protocol/CharacterActionReceiver.h"
#include "Game/Rules/TeamManager.h"
#include "Game/Skills/SkillManager.h"
#include "Support/Game/CombatCharacter.h"
#include "Support/Game/FightWorld.h"
#include "Support/Game/FoesTaken.h"
#include "Support/Game/RecordingController.h"
#include "Support/Game/ReplayMirror.h"
#include "Support/Game/ScopedSeeds.h"
#include "Support/Game/ScriptedSkillKind.h"
#include "Support/PacketBytes.h"

namespace GAME {
namespace {

// Fixed ids let the scene be built a second time with objects that the collected packets still
// name.
constexpr uint32_t kAttackReplayHero = 0x00000d01u;
constexpr uint32_t kAttackReplayFoes[] = {0x00000d02u, 0x00000d03u};
constexpr uint32_t kAttackReplaySkill = 0x00000d11u;
constexpr const char* kAttackReplayFoe = "Records/Creatures/Target.dbr";
constexpr const char* kAttackReplaySwing = "Records/Skills/Swing.dbr";

// A hero's attack actions on two foes in a real fight world: decided on the
// host that controls the hero, replayed on a remote host from the packets.
class ActionReplayTest : public FightWorldTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(FightWorldTest::SetUp());
        records.Record(kAttackReplayFoe, {{"Class", CombatCharacter::RecordClass()}, {"characterLife", 500.0f},
                                          {"unloadedBoundingBoxExtents", 0.5f}});
        // Damage ranges from 5 to 40, wide enough that a roll drawn from another seed would
        // normally show in the comparison. The radius of 3 takes in both foes, which stand 1
        // apart.
        skillRecords.Skill(kAttackReplaySwing, ScriptedSkillKind::RecordClass(),
                           {Text("scriptedExecute", "Radius"), {"skillTargetRadius", std::vector<float>{3.0f}},
                            {"offensivePhysicalMin", std::vector<float>{5.0f}},
                            {"offensivePhysicalMax", std::vector<float>{40.0f}}, {"skillMaxLevel", 1}});
        Mount();
    }

    // Called once for each half of the test, and it has to build the same scene both times: same
    // ids, places, teams and skill. Because it asserts, callers wrap it in
    // ASSERT_NO_FATAL_FAILURE.
    void Scene()
    {
        ObjectManager& objects = *ObjectManager::Get();
        auto* hero = objects.CreateObjectFromFile<Character>(kHero, kAttackReplayHero);
        ASSERT_NE(hero, nullptr);
        ASSERT_TRUE(world.AddEntity(hero, WorldCoords(region, Coords::FromOrigin(Vec3(5, 0, 5))), true));
        hero->SetTeam(TeamManager::DefaultPlayerTeam());
        // A swing plays the attack animation.
        for (AnimationSet_Type type : {AnimationSet_TypeAttack, AnimationSet_TypeAttackIdle})
            hero->GetAnimationSet()->AddAnimation(type, "anim.anm", 1.0f, 100.0f, "");
        for (int i = 0; i < 2; ++i) {
            auto* foe = objects.CreateObjectFromFile<Character>(kAttackReplayFoe, kAttackReplayFoes[i]);
            ASSERT_NE(foe, nullptr);
            // The foes stand at (5, 0, 6.5) and (6, 0, 6.5), so the first is 1.5 from the hero at
            // (5, 0, 5) and the second lies beside it.
            ASSERT_TRUE(world.AddEntity(foe, WorldCoords(region, Coords::FromOrigin(Vec3(5.0f + i, 0, 6.5f))), true));
            foe->SetTeam(TeamManager::DefaultMonsterTeam());
        }
        auto* skill = objects.CreateObjectFromFile<ScriptedSkillKind>(kAttackReplaySwing, kAttackReplaySkill);
        ASSERT_NE(skill, nullptr);
        hero->GetSkillManager().AddSkillId(skill->GetObjectId());
        skill->ReceiveStateUpdate(SkillState(1, true), true);
        StepFrames(1, 16);
    }
    // A controller of ours drives the hero, once which machine drives it is
    // set (a hero's controller changes with that).
    static void Drive() { ASSERT_NE(RecordingController::AttachTo(*Hero()), nullptr); }
    // Lists the objects whose controlling machine the mirror switches and which it tears down
    // between the halves. An object added to Scene belongs here as well.
    static std::vector<uint32_t> Ids()
    {
        return {kAttackReplayHero, kAttackReplayFoes[0], kAttackReplayFoes[1], kAttackReplaySkill};
    }
    static Character* Hero() { return ObjectManager::Get()->GetObject<Character>(kAttackReplayHero); }
    static FoesTaken Take() { return FoesTaken::Of(kAttackReplayFoes); }
};

// The remote copy has to reach the same damage from the packets alone, although its own random
// generators are seeded differently.
TEST_F(ActionReplayTest, AnAttackDealsTheSameRollsOnTheRemoteCopyToTheLastBit)
{
    ReplayMirror mirror(*gEngine);
    // The mirror's role comes first, then the scene, then who controls its objects, and the
    // controller last, because a hero's controller changes when its controlling machine does.
    mirror.BeginControlling();
    ASSERT_NO_FATAL_FAILURE(Scene());
    mirror.SetControlledHere(Ids(), true);
    ASSERT_NO_FATAL_FAILURE(Drive());
    Character* hero = Hero();
    hero->GetSkillManager().SetAsControllingManager();
    mirror.Collect();
    // An attack names its skill by the number the hero's skill manager gives it, not by the
    // skill's object id.
    const uint32_t reference = hero->GetSkillReferenceNumber(kAttackReplaySkill);
    const WorldVec3 foe = ObjectManager::Get()->GetObject<Character>(kAttackReplayFoes[0])->GetCoords().GetOrigin();
    {
        // The seeds hold for this block only. The remote half uses 999 and 77 in place of 41 and
        // 5, so equal damage cannot come from equal local draws.
        ScopedGameSeed seed(41);
        ScopedRand15Seed scatter(5);
        hero->GetBaseController()->HandleAction(
            new AttackAction(kAttackReplayHero, kAttackReplayFoes[0], foe, reference, 0xbeef, TargetLeadingData()));
        // The state is checked after the looped-back packets have been handled, not straight after
        // HandleAction, because in a networked role an action takes effect through its packet.
        mirror.Collect();
        mirror.LoopBack();
        ASSERT_EQ(hero->GetActionState(), Character_ActionStateAttack) << "the swing did not start";
        // The hero turns to its target while the swing winds up.
        StepFrames(10, 16);
        ASSERT_EQ(hero->GetActionState(), Character_ActionStateAttack);
        // The swing's hit event, as its animation gives it.
        hero->GetActionHandler()->AnimationCallback(Name::Create("Hit"));
        mirror.Collect();
        mirror.LoopBack();
        StepFrames(2, 16);
        mirror.Collect();
        mirror.LoopBack();
    }
    // Taken before TearDownScene, which removes the foes that hold the damage.
    const FoesTaken decided = Take();
    for (std::size_t i = 0; i < decided.damage.size(); ++i)
        EXPECT_EQ(decided.damage[i].size(), 1u) << "the swing struck foe " << i << "\n" << decided.Describe();
    // Packets were collected at several points during the swing, yet the attack itself must appear
    // just once among them.
    const std::vector<int> types = mirror.GetPacketTypes();
    EXPECT_EQ(std::count(types.begin(), types.end(), 81), 1) << "the attack travels as its packet";

    std::vector<uint32_t> ids = Ids();
    mirror.TearDownScene(ids);
    mirror.BeginRemote();
    ASSERT_NO_FATAL_FAILURE(Scene());
    mirror.SetControlledHere(Ids(), false);
    ASSERT_NO_FATAL_FAILURE(Drive());
    {
        // Other draws here: only what the packets carry may count.
        ScopedGameSeed seed(999);
        ScopedRand15Seed scatter(77);
        mirror.Replay();
        StepFrames(20, 16);
    }
    for (const ReceivedActionResult result : mirror.GetActionResults())
        EXPECT_EQ(result, ReceivedActionResult::Applied);
    for (const ReceivedCommandResult result : mirror.GetCommandResults())
        EXPECT_EQ(result, ReceivedCommandResult::Applied);
    // The comparison is for equality, without a tolerance, so both halves must give the same
    // numbers and not merely close ones.
    const FoesTaken replayed = Take();
    EXPECT_EQ(replayed, decided) << "decided:\n"
                                 << decided.Describe() << "replayed:\n"
                                 << replayed.Describe();
}

// A character that moves without a controller on this machine: the actions
// that carry their actor's position put its path back where the sender saw
// it; the others leave it on its way.
TEST_F(ActionReplayTest, WithoutAControllerTheCarriedPositionCorrectsAMovingCharacter)
{
    gEngine->SetAsNetworkClient();
    Character* wolf = Spawn(kWolf, Vec3(5, 0, 5));
    ASSERT_NE(wolf, nullptr);
    const uint32_t id = wolf->GetObjectId();
    // The flag says whether the packet of that action brings the actor's position along and so may
    // pull the path back.
    const struct
    {
        CharacterAction* action;
        bool corrects;
    } rows[] = {
        {new IdleAction(id), true},
        {new LongIdleAction(id), true},
        {new PickUpAction(id, 0x31u), true},
        {new UseAction(id, 0x32u), true},
        {new AttackAction(id, 0x33u, At(9, 9), 0, 7, TargetLeadingData()), true},
        {new TakeStunAction(id), false},
        {new DieAction(id, {}), false},
    };
    for (const auto& row : rows) {
        std::unique_ptr<CharacterAction> action(row.action);
        // Made while the wolf stood at (5, 5).
        wolf->SetPathPosition(At(5, 5));
        // The packet reads the wolf's position now, while its path is at (5, 5). Made any later,
        // it would carry the running wolf's position and there would be no correction to see.
        std::unique_ptr<NetPacket> sent(action->GetNetPacket());
        const std::vector<uint8_t> bytes = BytesOf(*sent);
        std::unique_ptr<NetPacket> received(CreateCharacterActionPacket(sent->GetPacketType()));
        ASSERT_NE(received, nullptr);
        // The packet skips the connection manager here, so the sender has to be set by hand. Host
        // 0 is the server, the one host a client accepts actions from.
        received->SetSenderHostID(0);
        received->CopyInbound(bytes.data(), static_cast<int>(bytes.size()));

        // Here it runs from (8, 5) across the floor, driven by a controller...
        wolf->SetPathPosition(At(8, 5));
        RecordingController* controller = RecordingController::AttachTo(*wolf);
        ASSERT_NE(controller, nullptr);
        controller->LocalHandleAction(new MoveToAction(id, At(8, 5), At(15, 5), 0, 0, 1.0f, AnimationSet_TypeRun));
        StepFrames(2, 16);
        ASSERT_TRUE(wolf->IsMoving()) << sent->GetPacketType();
        // ...which it then no longer has.
        wolf->SetControllerId(0);
        // The wolf's controller id was set to 0 first, so the wolf no longer refers to the
        // controller when it is destroyed.
        ObjectManager::Get()->DestroyObjectEx(controller, __FILE__, __LINE__);
        const WorldVec3 underway = wolf->GetPathPosition();
        // The distance is squared, so 4 means more than 2 units. The wolf started 3 units away at
        // (8, 5) and runs further off, which keeps a corrected path clearly apart from an
        // uncorrected one.
        ASSERT_GT(DistanceSquared(underway, At(5, 5)), 4.0f);

        EXPECT_EQ(ApplyReceivedCharacterAction(static_cast<GameCharacterActionPacket&>(*received)),
                  ReceivedActionResult::PathPositionOnly);
        const WorldVec3 now = wolf->GetPathPosition();
        // The limit of 0.01 is squared too and allows a tenth of a unit. Where no correction is
        // due, the position must be exactly the one noted before the packet was applied.
        if (row.corrects)
            EXPECT_LT(DistanceSquared(now, At(5, 5)), 0.01f) << sent->GetPacketType();
        else
            EXPECT_EQ(now, underway) << sent->GetPacketType();
        // Ends the run so that the next row does not begin with a wolf still moving from this one.
        wolf->CharacterStopMoving();
    }
}

} // namespace
} // namespace GAME
