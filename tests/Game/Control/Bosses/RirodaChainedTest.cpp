/*
 * Plays a quest scene in which a chained creature breaks his chains, walks to a portal and
 * dissolves into it. Begin registers the records with the chains each test asks for and spawns
 * him; the tests then send quest orders to his controller and fire animation events by name.
 * Results are read from the state name, the log of commands he received, the locks of the portals
 * and the number of effects alive. Orders and events work in sequence, since an order that does
 * not fit the current state is ignored.
 */
#include <gtest/gtest.h>

#include "Engine/Core/Name.h"
#include "Engine/Models/GraphicsMeshInstance.h"
#include "Engine/Render/Particles/EffectEntity.h"
#include "Engine/World/World.h"
#include "Game/Characters/CharConfigCommand.h"
#include "Game/Control/Bosses/ControllerRirodaChained.h"
#include "Game/Creatures/FixedItemTeleport.h"
#include "Game/Creatures/RirodaChained.h"
#include "Support/Game/BossDoubles.h"
#include "Support/Game/MonsterStateScene.h"

namespace GAME {
namespace {

constexpr const char* kChainedSceneChainedRecord = "Records/Creatures/ChainedRiroda.dbr";
constexpr const char* kChainedSceneChainsRecord = "Records/Creatures/RirodaChains.dbr";
constexpr const char* kChainedSceneChainedFx = "Records/Effects/ChainFx.dbr";
constexpr const char* kChainedScenePortalRecord = "Records/Objects/Portal.dbr";

class RirodaChainedTest : public MonsterStateSceneTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MonsterStateSceneTest::SetUp());
        records.Record(kChainedSceneChainedFx, {Text("Class", "EffectEntity")});
        // Small bounds before the mesh has loaded too (else 10 units each way): the far portal
        // must lie beyond the 40 of the opening whether or not the loader got to it yet.
        records.Record(kChainedScenePortalRecord,
                       {Text("Class", "FixedItemTeleport"), {"unloadedBoundingBoxExtents", 1.0f}});
        controllerRecords.Controller("Records/Controllers/Monster/Chained.dbr", "ControllerRirodaChained");
    }

    // The Riroda with chains of that record (bursting with `burst`) and his
    // portal effect, after his first frames.
    void Begin(const std::string& chainsClass, const std::string& burst)
    {
        // These two records are registered here and not in SetUp because the class of the chains
        // and their burst effect differ from case to case. They must exist before the spawn below
        // reads them.
        records.Record(kChainedSceneChainsRecord, {{"Class", chainsClass}, {"burstFX", burst}, Text("dissolveEffect", kChainedSceneChainedFx),
                                       {"dissolveTime", 2.0f}, {"dissolveColorR", 10}});
        records.Record(kChainedSceneChainedRecord,
                       {{"Class", CommandLogRirodaChained::RecordClass()}, {"characterLife", 50.0f},
                        {"unloadedBoundingBoxExtents", 0.5f}, Text("chains", kChainedSceneChainsRecord),
                        Text("dissolveEffect", kChainedSceneChainedFx),
                        Text("controller", "Records/Controllers/Monster/Chained.dbr")});
        Mount();
        riroda = DynamicCast<CommandLogRirodaChained>(Spawn(kChainedSceneChainedRecord, Vec3(10, 0, 10)));
        ASSERT_NE(riroda, nullptr);
        StepFrames(2, 50);
        ASSERT_NE(ControllerOf(*riroda), nullptr);
    }

    // Returns null when the portal cannot be loaded or placed. It starts locked, so that an
    // unlocked one later proves that the event opened it.
    FixedItemTeleport* Portal(const Vec3& at)
    {
        auto* portal = ObjectManager::Get()->CreateObjectFromFile<FixedItemTeleport>(kChainedScenePortalRecord);
        if (portal == nullptr || !world.AddEntity(portal, WorldCoords(region, Coords::FromOrigin(at)), true))
            return nullptr;
        portal->SetLock(true);
        return portal;
    }

    // Fires the named animation event directly, so no real animation has to reach that point.
    // Begin must have set the creature.
    void Event(const char* name) { riroda->AnimationCallback(0, Name::Create(name)); }

    // Counts the entities of a class that are in the world or attached to a parent, and so leaves
    // out objects that are loaded but placed nowhere. Callers compare a count from before an event
    // with one from after it.
    static int Count(const RTTI_ClassInfo& kind)
    {
        std::vector<Object*> objects;
        ObjectManager::Get()->GetObjectList(objects);
        int count = 0;
        for (const Object* object : objects)
            if (const auto* entity = DynamicCast<Entity>(object);
                entity != nullptr && entity->GetRTTIClassInfo().IsA(kind) &&
                (entity->IsInWorld() || entity->GetParent() != nullptr))
                ++count;
        return count;
    }

    CommandLogRirodaChained* riroda = nullptr;
};

// Chained and invincible; a quest animation breaks the chains (they
// dissolve and burst three times), its end reports the animation done; a
// quest walk takes him to the portal, whose events open the portals near
// him and dissolve him.
TEST_F(RirodaChainedTest, TheSceneBreaksTheChainsWalksToThePortalAndDissolvesIntoIt)
{
    ASSERT_NO_FATAL_FAILURE(Begin("RirodaChains", kChainedSceneChainedFx));
    FixedItemTeleport* near = Portal(Vec3(14, 0, 10));
    // From his start at (10, 10) this portal is 45 away and the other one 4. Bounds of 10 each way
    // would bring the near edge of this one to 35, inside the 40; bounds of 1 leave it at 44.
    FixedItemTeleport* far = Portal(Vec3(10, 0, 55));
    ASSERT_TRUE(near && far);
    ControllerMonster* controller = ControllerOf(*riroda);
    EXPECT_EQ(StateOf(*riroda), "Chained");
    // The log keeps commands from the start of the scene, so the same count of one near the end
    // shows that no second command changed his invincibility.
    const auto invincible = riroda->Commands<SetInvincibleConfigCmd>();
    ASSERT_EQ(invincible.size(), 1u);
    RirodaChains* chains = riroda->GetChains();
    ASSERT_NE(chains, nullptr);
    EXPECT_EQ(chains->GetParent(), riroda);

    // Orders the scene does not expect change nothing.
    controller->QuestCommandWalk(0, At(12, 12), false);
    controller->QuestCommandUseSkill(0, 0, 0, false);
    EXPECT_EQ(StateOf(*riroda), "Chained");

    controller->QuestCommandPlayAnimation("break", AnimationSet_TypeChat, false, false);
    EXPECT_EQ(StateOf(*riroda), "BreakingTheChains");
    // Taken right before the event, so that effects already in the scene drop out of the
    // difference.
    const int effectsBefore = Count(EffectEntity::GetStaticClassInfo());
    Event("BreakTheChains");
    ASSERT_NE(chains->GetMeshInstance(), nullptr);
    EXPECT_TRUE(chains->GetMeshInstance()->GetDissolveState().dissolving);
    EXPECT_EQ(Count(EffectEntity::GetStaticClassInfo()) - effectsBefore, 4) << "three bursts and the dissolve effect";

    EndAnimation(*riroda);
    EXPECT_EQ(StateOf(*riroda), "WaitToWalk");
    EXPECT_EQ(riroda->Commands<QuestAnimationCompletedConfigCmd>().size(), 1u);

    // The chains are already broken, so a second animation order must not send him back to
    // breaking them.
    controller->QuestCommandPlayAnimation("again", AnimationSet_TypeChat, false, false);
    EXPECT_EQ(StateOf(*riroda), "WaitToWalk");
    controller->QuestCommandWalk(0, At(14, 10), false);
    EXPECT_EQ(StateOf(*riroda), "WalkToPortal");
    // The goal may lie up to 0.6 from the ordered point, which leaves room for the path finding to
    // adjust it.
    EXPECT_NEAR((Goal(*riroda) - At(14, 10)).Length(), 0.0f, 0.6f);
    // The end of the path is reported by hand, so the test does not depend on how long the walk
    // takes.
    controller->EndOfPathReached();
    EXPECT_EQ(riroda->Commands<QuestMoveCompletedConfigCmd>().size(), 1u);

    Event("OpenPortal");
    EXPECT_FALSE(near->IsLocked());
    EXPECT_TRUE(far->IsLocked()) << "beyond 40";
    Event("EnterPortal");
    ASSERT_NE(riroda->GetMeshInstance(), nullptr);
    EXPECT_TRUE(riroda->GetMeshInstance()->GetDissolveState().dissolving);
    EXPECT_EQ(riroda->Commands<SetInvincibleConfigCmd>().size(), 1u) << "never made vulnerable";
    for (const char* name : {"Idle", "Dead"})
        EXPECT_EQ(controller->GetState(name), nullptr) << name;
}

// A chains record of another class leaves him without chains, and the
// event breaks nothing; chains without a burst effect break without bursts.
TEST_F(RirodaChainedTest, ChainsOfAnotherClassOrWithoutBurstsBreakAccordingly)
{
    struct Case
    {
        const char* chainsClass;
        const char* burst;
        bool chains;
        // Effects the event should add: none without chains, and for chains without a burst just
        // the dissolve effect, 0 + 1 = 1, against the 3 + 1 = 4 of the full scene.
        int effects;
    };
    // "Actor" stands for a record whose class is not that of the chains. It still names a burst
    // effect, so the zero comes from the missing chains and not from a missing effect.
    const Case cases[] = {{"Actor", kChainedSceneChainedFx, false, 0}, {"RirodaChains", "", true, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chainsClass);
        // The chains are read when he spawns, so each case needs a fresh scene. The scene of the
        // last case is left to gtest's TearDown.
        ASSERT_NO_FATAL_FAILURE(TearDown());
        ASSERT_NO_FATAL_FAILURE(SetUp());
        ASSERT_NO_FATAL_FAILURE(Begin(c.chainsClass, c.burst));
        EXPECT_EQ(riroda->GetChains() != nullptr, c.chains);
        EXPECT_EQ(riroda->AreChainsAttached(), c.chains);
        const int before = Count(EffectEntity::GetStaticClassInfo());
        Event("BreakTheChains");
        EXPECT_EQ(Count(EffectEntity::GetStaticClassInfo()) - before, c.effects);
    }
}

} // namespace
} // namespace GAME
