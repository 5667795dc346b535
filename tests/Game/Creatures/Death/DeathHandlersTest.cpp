/*
 * Drives a character's DeathManager through its steps and checks what the handlers chosen by the
 * record's death keys do to the body. The usual order is to hand over object ids if something will
 * spawn, call Execute, feed updates and animation events until the manager is finished, then call
 * PostProcess. The manager is finished only when its slowest handler is, so many tests send the
 * End event to settle the default handler and leave the one under test to decide. The last test
 * leaves the manager alone and lets a real kill run the whole sequence.
 */
#include <algorithm>
#include "Engine/Framework/Engine.h"
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Models/GraphicsMeshInstance.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Render/Particles/EffectEntity.h"
#include "Engine/Scene/Light.h"
#include "Game/Characters/AnimationSet.h"
#include "Game/Characters/Character.h"
#include "Game/Creatures/DeathManager.h"
#include "Game/Creatures/Death/DissolveActorDeathHandler.h"
#include "Game/Creatures/Death/PlayEffectDeathHandler.h"
#include "Game/Creatures/Death/SpawnActorDeathHandler.h"
#include "Game/Creatures/Death/SpawnMyBonesDeathHandler.h"
#include "Game/Creatures/Monster.h"
#include "Game/Items/PlayStats.h"
#include "Support/Game/FightWorld.h"
#include "Support/Game/RecordingSoundPak.h"

namespace GAME {
namespace {

constexpr const char* kDeathSpark = "Records/Effects/DeathSpark.dbr";
constexpr const char* kDeathGlow = "Records/Effects/DeathGlow.dbr";
constexpr const char* kDeathCry = "Records/Sounds/DeathCry.dbr";
constexpr const char* kRisen = "Records/Creatures/DeathRisen.dbr";

// The two events that can end the default death: End arrives as an animation callback,
// PhysicsComplete as an external event with flags.
const Name kEnd = Name::Create("End");
const Name kPhysicsComplete = Name::Create("PhysicsComplete");

// Monsters made from records whose death keys each test chooses, in a world
// with animations; the death manager is driven as the die action drives it.
class DeathHandlersTest : public FightWorldTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(FightWorldTest::SetUp());
        records.Record(kDeathSpark, {Text("Class", "EffectEntity")});
        records.Record(kDeathGlow, {Text("Class", "Light")});
        records.Record(kDeathCry, {Text("Class", "RecordingSoundPak")});
        records.Record(kRisen, {Text("Class", "Monster"), {"characterLife", 20.0f}});
        Mount();
        // The list of played sounds is shared through a static accessor, so entries from an
        // earlier test would otherwise still be in it.
        RecordingSoundPak::Played().clear();
    }

    // A monster (or, with `player`, a hero) with the death keys given, in the
    // world after its first frame; with `dieAnimation` its set can play Die.
    Character* Dying(const std::vector<GameRecordWriter::Field>& keys, bool dieAnimation = false, bool player = false)
    {
        std::vector<GameRecordWriter::Field> fields = {Text("Class", player ? "Player" : "Monster"),
                                                       {"characterLife", 50.0f}};
        fields.insert(fields.end(), keys.begin(), keys.end());
        // The counter gives each character its own record path, Dying0.dbr, then Dying1.dbr, so
        // rows of one test never share death keys.
        const std::string path = "Records/Creatures/Dying" + std::to_string(next++) + ".dbr";
        records.Record(path, fields);
        Mount();
        Character* character = Spawn(path, Vec3(5.0f, 0.0f, 5.0f));
        // The Die animation goes into the spawned character's own set, after the spawn, so the
        // same keys can be tried with and without one.
        if (character != nullptr && dieAnimation)
            character->GetAnimationSet()->AddAnimation(AnimationSet_TypeDie, "anim.anm", 1.0f, 100.0f, "");
        return character;
    }

    // Walks the handlers in list order and returns the first of the wanted type, or null when the
    // record's keys produced none. The manager keeps ownership.
    template <typename T>
    static T* HandlerOf(const DeathManager& deaths)
    {
        for (int i = 0; i < deaths.GetNumHandlers(); ++i)
            if (auto* handler = dynamic_cast<T*>(deaths.GetHandler(i)); handler != nullptr)
                return handler;
        return nullptr;
    }

    // Matches the record name exactly among the monsters the world lists. Tests compare the count
    // before and after a death, since earlier rows leave their risen monsters behind.
    std::vector<Monster*> MonstersOf(const char* record) const
    {
        std::vector<Entity*> entities;
        world.GetEntities(entities, EntityListAll);
        std::vector<Monster*> out;
        for (Entity* entity : entities)
            if (auto* monster = DynamicCast<Monster>(entity);
                monster != nullptr && std::string(monster->GetObjectName()) == record)
                out.push_back(monster);
        return out;
    }

    int next = 0;
};

TEST_F(DeathHandlersTest, TheManagerIsFinishedOnlyBetweenItsStartAndItsPostProcess)
{
    // A dissolveTime of 1.0 means 1000 ms, so the two updates of 500 below bring the fade to half
    // and then to its end.
    Character* wolf = Dying({Text("deleteBehavior", "Fade"), {"dissolveTime", 1.0f}});
    ASSERT_NE(wolf, nullptr);
    DeathManager& deaths = *wolf->GetDeathManager();
    // The default handler comes first and the one for deleteBehavior second; the checks by index
    // below rely on that order.
    ASSERT_EQ(deaths.GetNumHandlers(), 2);
    EXPECT_FALSE(deaths.IsFinished()) << "not started, though no handler has run";

    deaths.Execute();
    EXPECT_TRUE(deaths.IsRunning());
    EXPECT_TRUE(deaths.GetHandler(0)->IsFinished()) << "no Die animation: nothing to wait for";
    deaths.Update(500);
    EXPECT_FALSE(deaths.IsFinished()) << "the slowest handler decides";
    deaths.Update(500);
    EXPECT_TRUE(deaths.IsFinished());

    // PostProcess is what makes the character count as dead. It also turns IsFinished false again,
    // so a caller polling it does not post-process twice.
    deaths.PostProcess();
    EXPECT_EQ(wolf->GetLifeState(), Character_LifeStateDead);
    EXPECT_FALSE(deaths.IsFinished()) << "post-processed";
    const Color tint = wolf->GetTintColor();
    deaths.Update(500);
    EXPECT_EQ(wolf->GetTintColor().red, tint.red) << "no updates after the post-process";

    // Reset rewinds the handlers as well as the manager: the fade had run its full second and must
    // report unfinished again.
    deaths.Reset();
    EXPECT_FALSE(deaths.IsRunning());
    EXPECT_FALSE(deaths.GetHandler(1)->IsFinished());
}

TEST_F(DeathHandlersTest, TheDefaultDeathWaitsForTheDieAnimationOrTheRagDollsRest)
{
    struct Row
    {
        const char* what;
        bool dieAnimation;
        bool onScreen;
        bool player;
        Name event;
        // Passed on only with PhysicsComplete; rows that end by animation leave it 0.
        unsigned flags;
        bool finishedAtOnce;
        bool visibleAtOnce;
        bool visibleAfterPostProcess;
    };
    // The first row has nothing to wait for and nobody watching, so it finishes and hides the body
    // inside Execute. The last row is off screen too, but a player with a Die animation still
    // waits for its end and stays visible. A rag doll that reached full fall speed is hidden too,
    // though only in PostProcess.
    const Row rows[] = {
        {"no Die animation, off screen", false, false, false, kEnd, 0, true, false, false},
        {"Die animation ends", true, true, false, kEnd, 0, false, true, true},
        {"rag doll at rest", true, true, false, kPhysicsComplete, 0, false, true, true},
        {"rag doll fell at full speed", true, true, false, kPhysicsComplete, DeathManager::kMaxFallVelocityReached,
         false, true, false},
        {"a player off screen", true, false, true, kEnd, 0, false, true, true},
    };
    for (const Row& row : rows) {
        Character* character = Dying({}, row.dieAnimation, row.player);
        ASSERT_NE(character, nullptr) << row.what;
        DeathManager& deaths = *character->GetDeathManager();
        // The engine's next frame, before the preload pass has seen anyone.
        gEngine->Update(nullptr, false);
        // Marked after the engine's update so that the mark belongs to the frame in which the
        // death is executed.
        if (row.onScreen)
            character->SetInRenderPreLoadFrustum();
        deaths.Execute();
        EXPECT_EQ(deaths.IsFinished(), row.finishedAtOnce) << row.what;
        EXPECT_EQ(character->IsVisible(), row.visibleAtOnce) << row.what;
        // An unrelated animation event must leave the outcome of Execute as it was, whether
        // finished or still waiting.
        deaths.AnimationCallback(Name::Create("Hit"));
        EXPECT_EQ(deaths.IsFinished(), row.finishedAtOnce) << row.what << ": another event";
        // Rest of the rag doll and end of the animation reach the manager by different calls, and
        // only the external event can carry the fall flag.
        if (row.event == kPhysicsComplete)
            deaths.ExternalEvent(row.event, row.flags);
        else
            deaths.AnimationCallback(row.event);
        EXPECT_TRUE(deaths.IsFinished()) << row.what;
        deaths.PostProcess();
        EXPECT_EQ(character->IsVisible(), row.visibleAfterPostProcess) << row.what;
    }
}

TEST_F(DeathHandlersTest, TheDeleteBehaviourDecidesWhenTheBodyDissolves)
{
    struct Row
    {
        const char* behaviour;
        bool dissolvingAtOnce;
        bool dissolvingAtCallback;
        bool visibleAfterPostProcess;
    };
    // All three behaviours get the same handler class. Dissolve starts in Execute,
    // DissolveOnCallback waits for the animation's "dissolve" event, and Delete ignores that event
    // and hides the body in PostProcess instead.
    const Row rows[] = {
        {"Dissolve", true, true, true},
        {"DissolveOnCallback", false, true, true},
        {"Delete", false, false, false},
    };
    for (const Row& row : rows) {
        Character* character = Dying({Text("deleteBehavior", row.behaviour), {"dissolveTime", 1.0f},
                                      Text("dissolveEffect", kDeathSpark), Text("dissolveLight", kDeathGlow)},
                                     true);
        ASSERT_NE(character, nullptr) << row.behaviour;
        character->SetInRenderPreLoadFrustum();
        DeathManager& deaths = *character->GetDeathManager();
        auto* dissolve = HandlerOf<DissolveActorDeathHandler>(deaths);
        ASSERT_NE(dissolve, nullptr) << row.behaviour;
        deaths.Execute();
        EXPECT_EQ(character->GetMeshInstance()->GetIsDissolving(), row.dissolvingAtOnce) << row.behaviour;
        // The light id stays 0 until the dissolve starts, so it must agree with the mesh at this
        // point.
        EXPECT_EQ(dissolve->GetLightId() != 0, row.dissolvingAtOnce) << row.behaviour;
        // For the Dissolve row this event comes while the body is already dissolving and must not
        // stop it.
        deaths.AnimationCallback(Name::Create("dissolve"));
        EXPECT_EQ(character->GetMeshInstance()->GetIsDissolving(), row.dissolvingAtCallback) << row.behaviour;
        // No Update has been made, so the End event alone completes the dissolve handler, with the
        // whole dissolveTime still unspent.
        deaths.AnimationCallback(kEnd);
        EXPECT_TRUE(deaths.IsFinished()) << row.behaviour;
        deaths.PostProcess();
        EXPECT_EQ(character->IsVisible(), row.visibleAfterPostProcess) << row.behaviour;
    }
}

TEST_F(DeathHandlersTest, TheDissolveLightShrinksFromTenToNothingInTwoSecondsThenGoesWithTheEnd)
{
    // Five seconds of dissolve outlast the 2.4 seconds of updates below, so the light can reach
    // zero while the death is still running.
    Character* character = Dying({Text("deleteBehavior", "Dissolve"), {"dissolveTime", 5.0f},
                                  Text("dissolveEffect", kDeathSpark), Text("dissolveLight", kDeathGlow)},
                                 true);
    ASSERT_NE(character, nullptr);
    DeathManager& deaths = *character->GetDeathManager();
    auto* dissolve = HandlerOf<DissolveActorDeathHandler>(deaths);
    ASSERT_NE(dissolve, nullptr);
    deaths.Execute();
    auto* light = ObjectManager::Get()->GetObject<Light>(dissolve->GetLightId());
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->GetParent(), character);
    EXPECT_TRUE(light->GetAttachPoint() == Name::Create("Target"));
    EXPECT_EQ(light->GetRadius(), 10.0f);
    EXPECT_EQ(light->GetColor().red, 1.0f);
    EXPECT_EQ(light->GetColor().green, 0.0f);
    auto* effect = ObjectManager::Get()->GetObject<EffectEntity>(dissolve->GetEffectId());
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->GetParent(), character);

    // The radius falls by 5 a second: 10 - 5 = 5 after 1000 ms, 2 after 1600, 0 after 2000. The
    // last step, at 2400, checks that it stops at zero instead of going negative.
    const std::pair<int, float> steps[] = {{1000, 5.0f}, {600, 2.0f}, {400, 0.0f}, {400, 0.0f}};
    for (const auto& [ms, radius] : steps) {
        deaths.Update(ms);
        EXPECT_NEAR(light->GetRadius(), radius, 1e-4f) << ms;
    }
    EXPECT_FALSE(deaths.IsFinished()) << "the body has not dissolved yet";

    // The id is copied first because End destroys the light, after which its pointer must not be
    // touched. The effect outlives the event, so its pointer stays usable.
    const uint32_t lightId = light->GetObjectId();
    deaths.AnimationCallback(kEnd);
    EXPECT_EQ(ObjectManager::Get()->GetObject(lightId), nullptr) << "the light goes";
    EXPECT_EQ(effect->GetParent(), nullptr) << "the effect is left in the world to die out";
    EXPECT_TRUE(effect->IsInWorld());
    EXPECT_FALSE(effect->IsEmitting());
    // End cuts the dissolve short: only 2.4 of its 5 seconds have passed, yet the manager is
    // finished.
    EXPECT_TRUE(deaths.IsFinished());
}

TEST_F(DeathHandlersTest, TheFadeDarkensTheBodyOverTheDissolveTime)
{
    struct Row
    {
        float seconds;
        int firstMs;
        // The share of the start tint and of the blend alpha left.
        float left;
        bool finishedAfterFirst;
    };
    // The share left is 1 minus elapsed over total time. With 2.0 seconds, 1000 ms leaves 1 -
    // 1000/2000 = 0.5, so red goes from 0.8 to 0.4, and 2000 ms leaves nothing. A time of zero
    // finishes at once and leaves the tint untouched, so no division by zero shows up in the
    // colour.
    const Row rows[] = {{2.0f, 1000, 0.5f, false}, {2.0f, 2000, 0.0f, true}, {0.0f, 16, 1.0f, true}};
    for (const Row& row : rows) {
        Character* character = Dying({Text("deleteBehavior", "Fade"), {"dissolveTime", row.seconds}}, true);
        ASSERT_NE(character, nullptr);
        character->SetInRenderPreLoadFrustum();
        // Set before Execute so that the fade starts from it. The unequal channels show that it
        // scales the body's own tint and does not start from white.
        character->SetTintColor(Color(0.8f, 0.6f, 0.4f, 1.0f));
        DeathManager& deaths = *character->GetDeathManager();
        deaths.Execute();
        // Settles the default handler, which waits for the Die animation, so that IsFinished below
        // depends on the fade alone. Unlike the dissolve, the fade is not completed by this event.
        deaths.AnimationCallback(kEnd);
        deaths.Update(row.firstMs);
        const Color tint = character->GetTintColor();
        EXPECT_NEAR(tint.red, 0.8f * row.left, 1e-5f) << row.seconds << " " << row.firstMs;
        EXPECT_NEAR(tint.green, 0.6f * row.left, 1e-5f) << row.seconds << " " << row.firstMs;
        // Transparency goes through the mesh's blend multiplier, so the tint's own alpha must stay
        // at 1.
        EXPECT_EQ(tint.alpha, 1.0f);
        EXPECT_NEAR(character->GetMeshInstance()->GetGlobalBlendAlphaMultiplier(), row.left, 1e-5f);
        EXPECT_EQ(deaths.IsFinished(), row.finishedAfterFirst) << row.seconds << " " << row.firstMs;
    }
}

TEST_F(DeathHandlersTest, TheSoundAndTheEffectPlayAtOnce)
{
    Character* character = Dying(
        {Text("deleteBehavior", "PlaySound"), Text("deathSound1", kDeathCry), Text("deathEffect", kDeathSpark)});
    ASSERT_NE(character, nullptr);
    DeathManager& deaths = *character->GetDeathManager();
    // One more than a record with only a deleteBehavior gives: deathEffect adds a handler of its
    // own.
    ASSERT_EQ(deaths.GetNumHandlers(), 3);
    deaths.Execute();
    // Asks for at least one play, so other entries in the shared list do no harm.
    EXPECT_NE(std::count(RecordingSoundPak::Played().begin(), RecordingSoundPak::Played().end(),
                         std::string(kDeathCry)),
              0);
    EXPECT_TRUE(deaths.GetHandler(1)->IsFinished());
    auto* played = HandlerOf<PlayEffectDeathHandler>(deaths);
    ASSERT_NE(played, nullptr);
    // Starting the effect is the handler's whole task: it is finished while the effect still
    // emits, so a long effect does not hold the death open.
    EXPECT_TRUE(played->IsFinished());
    auto* effect = ObjectManager::Get()->GetObject<EffectEntity>(played->GetEffectId());
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->GetParent(), character);
    EXPECT_TRUE(effect->GetAttachPoint() == Name::Create("Target"));
    EXPECT_TRUE(effect->IsEmitting());
}

TEST_F(DeathHandlersTest, ASpawnOnDeathStandsAtTheCorpseOnceWithTheHandedId)
{
    struct Row
    {
        bool wait;
        bool dieAnimation;
        bool spawnedAtOnce;
        // Without a Die animation nothing would ever end it.
        bool finishedAtOnce;
    };
    // Without the wait, the actor appears in Execute, but the handler stays open until End. With
    // it, the actor waits for the animation's event. In the last row no animation could ever send
    // that event, so the handler spawns and finishes at once.
    const Row rows[] = {{false, true, true, false}, {true, true, false, false}, {true, false, true, true}};
    for (const Row& row : rows) {
        Character* character =
            Dying({Text("actorToSpawnOnDeath", kRisen), {"waitForCallbackToSpawn", row.wait}}, row.dieAnimation);
        ASSERT_NE(character, nullptr);
        // The home at x = 1 differs from the corpse at x = 5, so the checks below can tell where
        // the risen monster stands from where it belongs.
        character->SetSpawnPoint(WorldCoords(region, Coords::FromOrigin(Vec3(1.0f, 0.0f, 1.0f))));
        DeathManager& deaths = *character->GetDeathManager();
        auto* spawn = HandlerOf<SpawnActorDeathHandler>(deaths);
        ASSERT_NE(spawn, nullptr);
        const std::size_t before = MonstersOf(kRisen).size();
        // Ids are allocated and handed over before Execute, because in two of the rows the spawn
        // happens inside it. The new monster must be found under exactly this id.
        const std::vector<uint32_t> ids = deaths.AllocateObjectIds();
        ASSERT_EQ(ids.size(), 1u);
        deaths.SetObjectIds(ids);
        deaths.Execute();
        EXPECT_EQ(ObjectManager::Get()->GetObject(ids[0]) != nullptr, row.spawnedAtOnce) << row.wait;
        EXPECT_EQ(spawn->IsFinished(), row.finishedAtOnce) << row.wait << row.dieAnimation;
        // Sent twice on purpose. In the rows that spawned in Execute, both events come too late
        // and must add nothing.
        deaths.AnimationCallback(Name::Create("spawnDeathActor"));
        deaths.AnimationCallback(Name::Create("spawnDeathActor"));
        auto* risen = ObjectManager::Get()->GetObject<Monster>(ids[0]);
        ASSERT_NE(risen, nullptr) << row.wait;
        EXPECT_EQ(MonstersOf(kRisen).size(), before + 1) << "once, however often the animation asks";
        EXPECT_TRUE(risen->IsInWorld());
        EXPECT_NEAR(risen->GetCoords().GetRegionCoords().origin.x, 5.0f, 1e-3f) << "at the corpse";
        EXPECT_NEAR(risen->GetSpawnPoint().GetRegionCoords().origin.x, 1.0f, 1e-3f) << "with the fallen one's home";
        deaths.AnimationCallback(kEnd);
        EXPECT_TRUE(spawn->IsFinished());
    }
}

TEST_F(DeathHandlersTest, IdsGoToTheSpawningHandlersInListOrderAndAShortListLeavesTheRestWithout)
{
    Character* character = Dying({Text("actorToSpawnOnDeath", kRisen), Text("actorToSpawnForMyBones", kRisen)});
    ASSERT_NE(character, nullptr);
    DeathManager& deaths = *character->GetDeathManager();
    auto* spawn = HandlerOf<SpawnActorDeathHandler>(deaths);
    auto* bones = HandlerOf<SpawnMyBonesDeathHandler>(deaths);
    ASSERT_NE(spawn, nullptr);
    ASSERT_NE(bones, nullptr);
    // Both spawning handlers ask for one id each, and the count tells how long a full list has to
    // be.
    EXPECT_EQ(deaths.CountObjectIds(), 2);
    // The death is never executed here, so plain numbers are enough to show who receives which id.
    deaths.SetObjectIds({101, 202});
    EXPECT_EQ(spawn->GetObjectId(), 101u);
    EXPECT_EQ(bones->GetObjectId(), 202u);

    // A later death whose list came short: the bones must not reuse 202.
    const uint32_t fresh = ObjectManager::Get()->CreateObjectID();
    // One id for two handlers: the first in the list takes it and the other is set back to 0
    // instead of keeping its old one.
    deaths.SetObjectIds({fresh});
    EXPECT_EQ(spawn->GetObjectId(), fresh);
    EXPECT_EQ(bones->GetObjectId(), 0u);
    deaths.SetObjectIds({});
    EXPECT_EQ(spawn->GetObjectId(), 0u);
}

TEST_F(DeathHandlersTest, TheBonesDoubleRidesTheBodyAndAMonsterRisesAtTheEnd)
{
    for (const bool dieAnimation : {true, false}) {
        Character* character = Dying({Text("actorToSpawnForMyBones", kRisen)}, dieAnimation);
        ASSERT_NE(character, nullptr);
        DeathManager& deaths = *character->GetDeathManager();
        auto* bones = HandlerOf<SpawnMyBonesDeathHandler>(deaths);
        ASSERT_NE(bones, nullptr);
        // PreLoad must come before Execute here, since it makes the double that the dying body
        // will carry. The double stays out of the world until then.
        deaths.PreLoad(0);
        auto* double_ = ObjectManager::Get()->GetObject<Monster>(bones->GetDoubleId());
        ASSERT_NE(double_, nullptr) << "made at preload";
        EXPECT_EQ(double_->GetMonsterController(), nullptr) << "without a brain";
        EXPECT_FALSE(double_->IsInWorld());
        const std::size_t before = MonstersOf(kRisen).size();

        const std::vector<uint32_t> ids = deaths.AllocateObjectIds();
        ASSERT_EQ(ids.size(), 1u);
        deaths.SetObjectIds(ids);
        deaths.Execute();
        // With a Die animation the double is attached and the rising waits for End. Without one,
        // Execute does the whole sequence, so the checks after this block hold in both cases with
        // no event sent.
        if (dieAnimation) {
            EXPECT_EQ(double_->GetParent(), character) << "rides the dying body";
            EXPECT_FALSE(bones->IsFinished());
            EXPECT_EQ(ObjectManager::Get()->GetObject(ids[0]), nullptr);
            deaths.AnimationCallback(kEnd);
        }
        EXPECT_EQ(double_->GetParent(), nullptr) << dieAnimation;
        auto* risen = ObjectManager::Get()->GetObject<Monster>(ids[0]);
        ASSERT_NE(risen, nullptr) << dieAnimation;
        EXPECT_TRUE(risen->IsInWorld());
        EXPECT_TRUE(bones->IsFinished());
        // A further End must not raise a second monster, even though the first has already
        // completed the handler.
        deaths.AnimationCallback(kEnd);
        EXPECT_EQ(MonstersOf(kRisen).size(), before + 1) << "one rises";
    }
}

TEST_F(DeathHandlersTest, AnotherEffectMayTakeTheBodyOnlyWhenEveryHandlerAllows)
{
    struct Row
    {
        std::vector<GameRecordWriter::Field> keys;
        bool allowed;
    };
    // One refusing handler is enough. The PlaySound row is allowed with a death effect and refused
    // once it has an actor to spawn; with no death keys, nothing objects.
    const Row rows[] = {
        {{}, true},
        {{Text("deleteBehavior", "PlaySound"), Text("deathEffect", kDeathSpark)}, true},
        {{Text("deleteBehavior", "Dissolve")}, false},
        {{Text("deleteBehavior", "Fade")}, false},
        {{Text("deleteBehavior", "PlaySound"), Text("actorToSpawnOnDeath", kRisen)}, false},
        {{Text("actorToSpawnForMyBones", kRisen)}, false},
    };
    int index = 0;
    for (const Row& row : rows) {
        Character* character = Dying(row.keys);
        ASSERT_NE(character, nullptr);
        EXPECT_EQ(character->GetDeathManager()->IsOverideAllowed(), row.allowed) << index++;
    }
}

// The whole death as the game runs it: killed in combat, the monster counts
// as dead only when its Die animation has ended, and its body dissolves.
TEST_F(DeathHandlersTest, ASlainMonsterDiesWithItsAnimationAndItsBodyDissolves)
{
    Character* character = Dying({Text("deleteBehavior", "Dissolve"), {"dissolveTime", 1.0f}}, true);
    ASSERT_NE(character, nullptr);
    // This death is not driven by hand, so the monster needs a controller to carry it out after
    // the kill.
    ASSERT_NE(Attach(*character, "ControllerAI"), nullptr);
    StepFrames(1, 16);
    character->SetInRenderPreLoadFrustum();
    // Far more than the 50 life points it was made with, so a single hit is enough to kill.
    character->SubtractLife(1000.0f, PlayStatsDamageType(), true);
    StepFrames(2, 16);
    EXPECT_EQ(character->GetLifeState(), Character_LifeStateDying) << "the Die animation plays";
    EXPECT_TRUE(character->GetMeshInstance()->GetIsDissolving());
    int frames = 0;
    // The limit of 200 frames, 3200 ms at 16 each, turns a death that never completes into a
    // failed check instead of an endless loop.
    while (character->GetLifeState() != Character_LifeStateDead && frames < 200) {
        StepFrames(1, 16);
        ++frames;
    }
    EXPECT_EQ(character->GetLifeState(), Character_LifeStateDead);
    EXPECT_GT(frames, 5) << "not before the animation's end";
}

} // namespace
} // namespace GAME
