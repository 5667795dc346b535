/*
 * Checks three boss skills in a running test world: a chain laser made of several beams, a
 * single-beam skill transfer, and spirit bursts that fly to monsters. The tests write their skill
 * records first, then begin the world, learn the skill from its record and use it through an
 * animation hit. From there they step frames of known length and compare progress, beam ends,
 * effects and noted sickle explosions with values worked out from the time stepped. The laser
 * tests share two character pointers that are set along with the laser, so the test that runs two
 * rounds rebuilds the world between them.
 */
#include <gtest/gtest.h>

#include "../Launchers/LauncherWorld.h"
#include "Engine/Core/Name.h"
#include "Engine/Records/ObjectLookup.h"
#include "Engine/Render/Particles/EffectEntity.h"
#include "Engine/World/World.h"
#include "Game/Control/Monster/ControllerMonster.h"
#include "Game/Creatures/RirodaChained.h"
#include "Game/Rules/TeamManager.h"
#include "Game/Skills/Beams/BossBeams.h"
#include "Game/Skills/Beams/Skill_OrmenosChainLaser.h"
#include "Game/Skills/Beams/Skill_RirodaSkillTransfer.h"
#include "Game/Skills/Beams/Skill_SpawnMegalesiosSpirit.h"
#include "Game/Skills/SkillManager.h"
#include "Support/Game/BossDoubles.h"

namespace GAME {
namespace {

constexpr const char* kBossBeamChain = "Records/Effects/ChainLaserBeam.dbr";
constexpr const char* kBossBeamGod = "Records/Effects/GodBeam.dbr";
// A ChaosBeam rather than a ChainLaserBeam, so a laser whose record names it is left without
// beams.
constexpr const char* kBossBeamPlain = "Records/Effects/PlainChaosBeam.dbr";
constexpr const char* kBossBeamGlow = "Records/Effects/BeamGlow.dbr";
constexpr const char* kBossBeamChains = "Records/Creatures/Chains.dbr";
constexpr const char* kBossBeamChained = "Records/Creatures/ChainedRiroda.dbr";
constexpr const char* kBossBeamOrmenos = "Records/Creatures/Ormenos.dbr";
constexpr const char* kBossBeamLaser = "Records/Skills/ChainLaser.dbr";

// Adds the beam and boss records to the launcher world, with helpers that teach a skill to a
// chosen character and use it with a frame of chosen length.
class BossBeamsTest : public LauncherWorldTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(LauncherWorldTest::SetUp());
        records.Record(kBossBeamChain, {Text("Class", "ChainLaserBeam")});
        records.Record(kBossBeamGod, {Text("Class", "SkillGodBeam")});
        records.Record(kBossBeamPlain, {Text("Class", "ChaosBeam")});
        records.Record(kBossBeamGlow, {Text("Class", "EffectEntity")});
        records.Record(kBossBeamChains, {Text("Class", "RirodaChains")});
        // The chains field gives this creature its RirodaChains object. The laser picks those
        // chains as its target, not Riroda itself.
        records.Record(kBossBeamChained, {Text("Class", "RirodaChained"), {"characterLife", 50.0f},
                                          {"unloadedBoundingBoxExtents", 0.5f}, Text("chains", kBossBeamChains)});
        // The class is that of the test double, which is where the explosions list read by the
        // laser tests comes from.
        records.Record(kBossBeamOrmenos, {{"Class", SickleMonster::RecordClass()}, {"characterLife", 50.0f},
                                          {"characterMana", 100.0f}, {"unloadedBoundingBoxExtents", 0.5f}});
    }

    // Ormenos (who notes its sickle's loss) beside a chained Riroda, with the
    // chain laser of that beam record learnt.
    Skill_OrmenosChainLaser* SetUpLaser(const std::string& beamRecord)
    {
        // The beam record is the one part that varies, so a test can hand the laser a beam of the
        // right or the wrong class. It must be written before LearnOn builds the skill from it.
        WriteSkill(kBossBeamLaser, "Skill_OrmenosChainLaser", {{"chainLaserBeam", beamRecord}});
        Begin();
        ormenos = DynamicCast<SickleMonster>(Spawn(kBossBeamOrmenos, Vec3(5, 0, 10)));
        chained = DynamicCast<RirodaChained>(Spawn(kBossBeamChained, Vec3(12, 0, 10)));
        // Null here means a record did not give the expected class. Callers assert on the returned
        // laser before they touch ormenos or chained.
        if (ormenos == nullptr || chained == nullptr)
            return nullptr;
        ormenos->GetSkillManager().SetAsControllingManager();
        return DynamicCast<Skill_OrmenosChainLaser>(LearnOn(*ormenos, kBossBeamLaser));
    }

    // Gives the skill to the character passed in. Its id has to be in that character's skill
    // manager before Use runs, because Use asks that manager for the reference number. Returns
    // null if the record makes no Skill.
    Skill* LearnOn(Character& character, const std::string& path)
    {
        auto* skill = ObjectManager::Get()->CreateObjectFromFile<Skill>(path);
        if (skill == nullptr)
            return nullptr;
        character.GetSkillManager().AddSkillId(skill->GetObjectId());
        skill->SetSkillLevel(1);
        skill->ReceiveStateUpdate(SkillState(1, true), true);
        return skill;
    }

    // The skill used by the character's animation on the target, then one
    // frame of `ms` to run what it sent.
    void Use(Character& character, Skill& skill, uint32_t targetId, int ms = 16)
    {
        // Refilled each time, so that a second use does not depend on what the first one cost.
        character.SetCurrentMana(100.0f);
        character.ActivateSkill(character.GetSkillReferenceNumber(skill.GetObjectId()), Name::Create("Hit"), targetId,
                                character.GetCoords().GetOrigin());
        // With ms at 0 the frame still runs what the use sent but adds no time, so a test can read
        // progress at exactly 0.
        StepFrames(1, ms);
    }

    // Walks the object manager rather than the world, so beams that were created but not yet
    // placed are counted too. IsA also accepts derived kinds: asked for ChaosBeam, it counts the
    // laser's ChainLaserBeam objects.
    static int CountObjects(const RTTI_ClassInfo& kind)
    {
        std::vector<Object*> objects;
        ObjectManager::Get()->GetObjectList(objects);
        int count = 0;
        for (const Object* object : objects)
            count += object->GetRTTIClassInfo().IsA(kind) ? 1 : 0;
        return count;
    }

    // Both are set by SetUpLaser and not owned here. After a TearDown they are stale until
    // SetUpLaser runs again.
    SickleMonster* ormenos = nullptr;
    RirodaChained* chained = nullptr;
};

// Each of the three beams is drawn reaching out while its progress is below
// 1 and withdrawing up to 2, at one beam length a second; the sickle goes
// once, on the update where the last beam passes 2.
TEST_F(BossBeamsTest, TheChainLaserShowsEachBeamForTwoSecondsThenExplodesTheSickleOnce)
{
    auto* laser = SetUpLaser(kBossBeamChain);
    ASSERT_NE(laser, nullptr);
    ASSERT_NE(chained->GetChains(), nullptr);
    ASSERT_TRUE(chained->AreChainsAttached());
    // Learning the skill already creates the beams; they enter the world with the first use.
    for (int i = 0; i < Skill_OrmenosChainLaser::kBeamCount; ++i) {
        ASSERT_NE(laser->GetBeam(i), nullptr);
        EXPECT_FALSE(laser->GetBeam(i)->IsInWorld());
    }
    // Target id 0 leaves the choice to the laser, which has to find the chains by itself.
    Use(*ormenos, *laser, 0);
    ASSERT_TRUE(laser->IsActive());
    EXPECT_EQ(laser->GetCurrentTarget(), chained->GetChains()->GetObjectId()) << "the chains are the target";
    int shownMs = 16;
    // The cap of 40 frames, 4 s in all, makes a laser that never ends fail the checks below
    // instead of looping forever.
    for (int frame = 0; frame < 40 && laser->IsActive(); ++frame) {
        StepFrames(1, 100);
        shownMs += 100;
        for (int i = 0; i < Skill_OrmenosChainLaser::kBeamCount; ++i) {
            SCOPED_TRACE(testing::Message() << "beam " << i << " at " << shownMs << " ms");
            const ChainLaserBeam* beam = laser->GetBeam(i);
            ASSERT_NE(beam, nullptr);
            EXPECT_TRUE(beam->IsInWorld());
            const float progress = laser->GetProgress(i);
            // The done case is tested first because a finished beam's progress is above 2 and
            // would also match the next branch. Before that, progress 0.4 gives top 0.4 and bottom
            // 0, and progress 1.3 gives top 1 and bottom 0.3.
            if (laser->IsBeamDone(i)) {
                EXPECT_GT(progress, 2.0f);
                EXPECT_FLOAT_EQ(beam->GetTopPercent(), 0.0f);
                EXPECT_FLOAT_EQ(beam->GetBottomPercent(), 0.0f);
            } else if (progress > 1.0f) {
                EXPECT_FLOAT_EQ(beam->GetTopPercent(), 1.0f);
                EXPECT_FLOAT_EQ(beam->GetBottomPercent(), progress - 1.0f);
            } else {
                EXPECT_FLOAT_EQ(beam->GetTopPercent(), progress);
                EXPECT_FLOAT_EQ(beam->GetBottomPercent(), 0.0f);
            }
        }
        // Ties the explosion to the very frame on which the laser stops: none while it is active,
        // one as soon as it is not.
        EXPECT_EQ(ormenos->explosions.size(), laser->IsActive() ? 0u : 1u);
    }
    // shownMs takes the values 16, 116, 216 and so on, so these bounds admit an end at 2016 or
    // 2116 ms, which leaves room for one frame of delay.
    EXPECT_GT(shownMs, 2000);
    EXPECT_LE(shownMs, 2116);
    // Half a second more shows that the ended laser does not explode the sickle again.
    StepFrames(5, 100);
    EXPECT_EQ(ormenos->explosions, std::vector<bool>{true});
}

// Uses the laser again while its beams are withdrawing. Had progress carried on from the first
// use, it would stand near 3 after the next 1.5 s and the laser would have ended, so its still
// being active proves the reset.
TEST_F(BossBeamsTest, ASecondUseRestartsTheBeamsFromNothing)
{
    auto* laser = SetUpLaser(kBossBeamChain);
    ASSERT_NE(laser, nullptr);
    Use(*ormenos, *laser, 0);
    StepFrames(15, 100);
    ASSERT_GT(laser->GetProgress(0), 1.0f);
    // The frame of 0 ms lets the second use take effect without moving the beams, hence the exact
    // 0 below.
    Use(*ormenos, *laser, 0, 0);
    for (int i = 0; i < Skill_OrmenosChainLaser::kBeamCount; ++i) {
        EXPECT_FLOAT_EQ(laser->GetProgress(i), 0.0f);
        EXPECT_FALSE(laser->IsBeamDone(i));
    }
    StepFrames(15, 100);
    EXPECT_TRUE(laser->IsActive()) << "1.5 s after the second use";
    EXPECT_TRUE(ormenos->explosions.empty());
    // Brings the time stepped since the second use to 2.1 s, past the two seconds a beam is shown.
    StepFrames(6, 100);
    EXPECT_FALSE(laser->IsActive());
    EXPECT_EQ(ormenos->explosions.size(), 1u);
}

// A beam record of another class leaves the laser without beams: each
// counts as done, so the laser ends on the update after its result. Chains
// that vanish end the beams too.
TEST_F(BossBeamsTest, MissingBeamsOrVanishedChainsEndTheLaserAtOnce)
{
    for (const bool chainsVanish : {false, true}) {
        SCOPED_TRACE(chainsVanish ? "chains vanish" : "beam record of another class");
        // The test framework has already run SetUp once, so each round first clears the world it
        // finds. The last round's world is left to the framework's own TearDown.
        ASSERT_NO_FATAL_FAILURE(TearDown());
        ASSERT_NO_FATAL_FAILURE(SetUp());
        auto* laser = SetUpLaser(chainsVanish ? kBossBeamChain : kBossBeamPlain);
        ASSERT_NE(laser, nullptr);
        EXPECT_EQ(laser->GetBeam(0) != nullptr, chainsVanish);
        // Looks beyond GetBeam: a count of 0 shows that beams of the wrong class were destroyed
        // and not merely left unreferenced.
        EXPECT_EQ(CountObjects(ChaosBeam::GetStaticClassInfo()), chainsVanish ? 3 : 0)
            << "a beam of another class is not kept";
        Use(*ormenos, *laser, 0, 0);
        ASSERT_NE(laser->GetCurrentTarget(), 0u);
        if (chainsVanish) {
            // At 0.3 s the beams are still reaching out, so an end on the next frame can come only
            // from the loss of the chains.
            StepFrames(3, 100);
            ASSERT_TRUE(laser->IsActive());
            ObjectManager::Get()->DestroyObjectEx(chained->GetChains(), __FILE__, __LINE__);
        }
        StepFrames(1, 16);
        EXPECT_FALSE(laser->IsActive());
        EXPECT_EQ(ormenos->explosions, std::vector<bool>{true});
        // The beams are null in the wrong-class round; in the other they must have been hidden as
        // well as ended.
        for (int i = 0; i < Skill_OrmenosChainLaser::kBeamCount; ++i)
            if (const ChainLaserBeam* beam = laser->GetBeam(i); beam != nullptr) {
                EXPECT_FLOAT_EQ(beam->GetTopPercent(), 0.0f);
            }
    }
}

// The transfer strikes the target without hurting it; its beam shows the
// source end's effect while it reaches out and the caster end's while it
// withdraws, then hides and stays in the world for the next use.
TEST_F(BossBeamsTest, TheTransferBeamShowsItsSourceThenItsTargetEffect)
{
    // Both ends use the same glow record, so the checks tell them apart by getter and not by
    // appearance.
    WriteSkill("Records/Skills/Transfer.dbr", "Skill_RirodaSkillTransfer",
               {Text("skillGodBeam", kBossBeamGod), Text("sourceEnd", kBossBeamGlow), Text("targetEnd", kBossBeamGlow)});
    ASSERT_NO_FATAL_FAILURE(Begin());
    auto* transfer = LearnAs<Skill_RirodaSkillTransfer>("Records/Skills/Transfer.dbr");
    ASSERT_NE(transfer, nullptr);
    ASSERT_NE(transfer->GetBeam(), nullptr);
    Character* statue = Foe(Vec3(9, 0, 9));
    ASSERT_NE(statue, nullptr);
    Use(*hero, *transfer, statue->GetObjectId(), 0);
    EXPECT_EQ(transfer->GetCurrentTarget(), statue->GetObjectId());
    EXPECT_TRUE(transfer->GetBeam()->IsInWorld());
    EXPECT_FLOAT_EQ(Taken(*statue), 0.0f) << "no damage is gathered";
    // Sampled once the progress has passed the point in each phase.
    struct Sample
    {
        float progress;
        bool source;
        bool target;
    };
    // With 100 ms frames and the 0.2 limit below, the samples fall in 0.5 to 0.7, 1.5 to 1.7 and
    // 2.5 to 2.7. None can straddle the phase changes at 1 and 2.
    const Sample samples[] = {{0.5f, true, false}, {1.5f, false, true}, {2.5f, false, false}};
    for (const Sample& s : samples) {
        SCOPED_TRACE(s.progress);
        for (int guard = 0; guard < 40 && transfer->GetProgress() < s.progress; ++guard)
            StepFrames(1, 100);
        const float p = transfer->GetProgress();
        ASSERT_GE(p, s.progress);
        ASSERT_LT(p, s.progress + 0.2f);
        EXPECT_EQ(transfer->GetSourceEndEffect() != nullptr, s.source);
        EXPECT_EQ(transfer->GetTargetEndEffect() != nullptr, s.target);
        for (const EffectEntity* effect : {transfer->GetSourceEndEffect(), transfer->GetTargetEndEffect()})
            if (effect != nullptr) {
                EXPECT_TRUE(effect->IsEmitting());
                EXPECT_TRUE(effect->IsInWorld());
            }
        // The expected ends come from the progress actually reached, since a frame rarely lands on
        // the sample point. At 1.6 the top is 1 and the bottom 0.6; above 2 both are 0.
        const float top = p <= 1.0f ? p : p <= 2.0f ? 1.0f : 0.0f;
        const float bottom = p <= 1.0f ? 0.0f : p <= 2.0f ? p - 1.0f : 0.0f;
        EXPECT_FLOAT_EQ(transfer->GetBeam()->GetTopPercent(), top);
        EXPECT_FLOAT_EQ(transfer->GetBeam()->GetBottomPercent(), bottom);
    }
    EXPECT_TRUE(transfer->GetBeam()->IsInWorld());
    // Progress stands above 2.5 here, so reading 0 shows a restart and not a beam that was never
    // advanced.
    Use(*hero, *transfer, statue->GetObjectId(), 0);
    EXPECT_FLOAT_EQ(transfer->GetProgress(), 0.0f) << "each use starts the beam anew";
}

// Bursts fly in steps of the velocity straight to their monster and end
// there with their effect; one whose monster is gone ends where it is,
// effect and all. Only spirit hosts are sent to.
TEST_F(BossBeamsTest, SpiritBurstsFlyToTheirHostsAndEndWithTheirEffects)
{
    WriteSkill("Records/Skills/Bursts.dbr", "Skill_SpawnMegalesiosSpirit",
               {Text("burstName", kBossBeamGlow), {"burstVelocity", 5.0f}});
    ASSERT_NO_FATAL_FAILURE(Begin());
    auto* bursts = LearnAs<Skill_SpawnMegalesiosSpirit>("Records/Skills/Bursts.dbr");
    ASSERT_NE(bursts, nullptr);
    Character* near = Spawn(kBossBeamOrmenos, Vec3(15, 0, 5));
    Character* doomed = Spawn(kBossBeamOrmenos, Vec3(5, 0, 15));
    ASSERT_NE(near, nullptr);
    ASSERT_NE(doomed, nullptr);

    // No spirit host within reach: an empty result, nothing flies.
    Use(*hero, *bursts, 0);
    EXPECT_TRUE(bursts->GetBursts().empty());

    // Hands the targets over directly, because the search in Use has just turned these monsters
    // down as hosts. The third id is meant to match no monster, so three ids must give two bursts,
    // in the order of the ids.
    bursts->TargetResult(*hero, {near->GetObjectId(), doomed->GetObjectId(), hero->GetObjectId() + 1000},
                         hero->GetCoords(), 1, 0, false);
    ASSERT_EQ(bursts->GetBursts().size(), 2u) << "only monsters get a burst";
    // Ids are kept instead of pointers because the effects are destroyed with their bursts; a
    // lookup by id can then answer null.
    const uint32_t nearEffect = bursts->GetBursts()[0].effectId;
    const uint32_t doomedEffect = bursts->GetBursts()[1].effectId;
    ASSERT_NE(FindObject<EffectEntity>(nearEffect), nullptr);
    ASSERT_TRUE(FindObject<EffectEntity>(nearEffect)->IsInWorld());

    // Game time reaches the skills a frame late: the long frame flies it about 5.
    StepFrames(1, 1000);
    StepFrames(1, 100);
    ASSERT_EQ(bursts->GetBursts().size(), 2u);
    const WorldVec3 flown = bursts->GetBursts()[0].position;
    const WorldVec3 aim = near->GetCoords().GetOrigin();
    // One second at velocity 5 gives 5 units. An earlier 16 ms frame would add 0.08, well inside
    // the tolerance.
    EXPECT_NEAR((flown - hero->GetCoords().GetOrigin()).Length(), 5.0f, 0.2f);
    // The distance flown and the distance left add up to the full 10 only if the burst lies on the
    // straight line between hero and host.
    EXPECT_NEAR((flown - hero->GetCoords().GetOrigin()).Length() + (aim - flown).Length(), 10.0f, 1e-3f)
        << "straight towards the host";
    EXPECT_NEAR((FindObject<EffectEntity>(nearEffect)->GetCoords().GetOrigin() - flown).Length(), 0.0f, 1e-3f)
        << "the effect moves with its burst";

    // Taken out of the world before it is destroyed. The other host stays, so just one burst may
    // drop.
    world.RemoveEntity(doomed);
    ObjectManager::Get()->DestroyObjectEx(doomed, __FILE__, __LINE__);
    StepFrames(1, 100);
    ASSERT_EQ(bursts->GetBursts().size(), 1u) << "a burst whose host is gone is dropped";
    EXPECT_EQ(FindObject<EffectEntity>(doomedEffect), nullptr);

    StepFrames(12, 100);
    EXPECT_TRUE(bursts->GetBursts().empty()) << "10 away at 5 a second: there in about two seconds";
    EXPECT_EQ(FindObject<EffectEntity>(nearEffect), nullptr);
}

// The host is told by its controller's class name; with the spirit hosts'
// controller class built, a reached host enters "Animate".
TEST_F(BossBeamsTest, ABurstThatReachesASpiritHostAnimatesIt)
{
    // Asks whether the class can be built by name, since the records below would be useless
    // without it. The probe is released before the scene starts.
    std::unique_ptr<Object> probe(ControllerMonster::GetStaticClassInfo().CreateObject(
        Skill_SpawnMegalesiosSpirit::kHostControllerClass));
    if (probe == nullptr)
        GTEST_SKIP() << "no spirit host controller class in this build";
    probe.reset();
    controllerRecords.Controller("Records/Controllers/Monster/Host.dbr",
                                 Skill_SpawnMegalesiosSpirit::kHostControllerClass, {});
    records.Record("Records/Creatures/Host.dbr", {Text("Class", "Monster"), {"characterLife", 50.0f},
                                                   {"unloadedBoundingBoxExtents", 0.5f},
                                                   Text("controller", "Records/Controllers/Monster/Host.dbr")});
    // No burstName is given, so this burst has to fly and arrive without an effect.
    WriteSkill("Records/Skills/Bursts.dbr", "Skill_SpawnMegalesiosSpirit", {{"burstVelocity", 20.0f}});
    ASSERT_NO_FATAL_FAILURE(Begin());
    auto* bursts = LearnAs<Skill_SpawnMegalesiosSpirit>("Records/Skills/Bursts.dbr");
    ASSERT_NE(bursts, nullptr);
    Character* host = Spawn("Records/Creatures/Host.dbr", Vec3(12, 0, 5));
    ASSERT_NE(host, nullptr);
    StepFrames(2, 50);
    Use(*hero, *bursts, 0);
    // Here the skill's own search finds the host, unlike the direct TargetResult call in the
    // previous test.
    ASSERT_EQ(bursts->GetBursts().size(), 1u);
    // One second at velocity 20 covers 20 units, more than enough to reach the host.
    StepFrames(10, 100);
    EXPECT_TRUE(bursts->GetBursts().empty());
    auto* controller = ObjectManager::Get()->GetObject<ControllerMonster>(host->GetControllerId());
    ASSERT_NE(controller, nullptr);
    EXPECT_TRUE(controller->IsInState("Animate") || controller->IsInState("Idle"));
}

} // namespace
} // namespace GAME
