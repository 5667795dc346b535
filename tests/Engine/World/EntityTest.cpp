/*
 * Exercises Entity with an object manager, a world of one region and a record database built in
 * memory, covering attachment, placement, updates, preloading, destruction, saved state, ids,
 * replication and physics. Probes come from the object manager and are destroyed through it, while
 * entities declared on the stack end with their scope. Attachment tests typically attach children,
 * move or detach something, and then update the parent, because that update is what closes emptied
 * slots. The object manager and the id map are shared by the tests, so the fixture connects its
 * own hooks and archive before each one and clears objects and ids afterwards.
 */
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"
#include "Engine/Framework/Engine.h"
#include "Engine/World/Entity.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Core/TimeSystem.h"
#include "Engine/Core/Timer.h"
#include "Engine/Core/UniqueId.h"
#include "Engine/Records/DatabaseArchive.h"
#include "Engine/Net/Packets/NetPacket.h"
#include "Engine/Net/Packets/NetPacketInBuffer.h"
#include "Engine/Net/Packets/NetPacketOutBuffer.h"
#include "Engine/Net/Packets/SpawnActorPacket.h"
#include "Engine/Render/Particles/EffectEntity.h"
#include "Engine/Models/Actor.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Physics/PhysicsObject.h"
#include "Engine/World/Region.h"
#include "Engine/World/UniqueIdMap.h"
#include "Engine/World/World.h"
#include "Support/EntityTestPeer.h"
#include "Writers/ArzWriter.h"
#include "Support/EngineFixture.h"
#include "Support/FakeClock.h"

namespace GAME {

namespace {

// An entity that counts what the base drives through its virtual operations.
class EntityTestProbe : public Entity
{
    GAME_DECLARE_CLASS(EntityTestProbe)

public:
    // Counts the calls, not the loads: the counter rises before the base decides whether a preload
    // is due.
    bool PreLoad(int elapsedMs, bool force) override
    {
        ++preLoads;
        return Entity::PreLoad(elapsedMs, force);
    }
    // Only counts. The base version is not called, so a count of 1 means that the notice came
    // exactly once.
    void OnDestroy() override { ++destroyNotices; }
    // With ready cleared the answer is false without asking the base; with it set the base
    // decides, and the base also looks at the attachments.
    bool GetIsReadyToRender() const override { return ready && Entity::GetIsReadyToRender(); }

    int preLoads = 0;
    int destroyNotices = 0;
    int selfUpdates = 0;
    bool ready = true;

protected:
    // Both Update and FastUpdate arrive here, so the count shows how often the entity itself was
    // stepped, whichever way it was driven.
    void UpdateSelf(int /*elapsedMs*/) override { ++selfUpdates; }
};

// Makes the class known by name. NewProbe and the "Class" entries of the test records both depend
// on it.
GAME_REGISTER_CLASS(EntityTestProbe, Entity)

// A parent whose attach points and bones sit at different places, and which
// remembers what its child asked for.
class AnchorProbe : public Entity
{
public:
    explicit AnchorProbe(Region* region_) : region(region_) {}

    // The place returned depends neither on the name nor on the scale flag; those are only
    // remembered. A child's position therefore tells which of the two queries it used.
    WorldCoords GetAttachedCoordsInRegion(const Name& point, bool applyScale) const override
    {
        Remember("point", point, applyScale);
        return WorldCoords(region, Coords::FromOrigin(Vec3(10.0f, 0.0f, 0.0f)));
    }
    WorldCoords GetBoneCoordsInRegion(const Name& bone, bool applyScale) const override
    {
        Remember("bone", bone, applyScale);
        return WorldCoords(region, Coords::FromOrigin(Vec3(0.0f, 10.0f, 0.0f)));
    }

    // Mutable because the queries that fill them are const. They hold the last question only,
    // since each query overwrites the one before.
    mutable std::string askedKind;
    mutable Name askedName;
    mutable bool askedScale = false;

private:
    void Remember(const char* kind, const Name& name, bool applyScale) const
    {
        askedKind = kind;
        askedName = name;
        askedScale = applyScale;
    }

    // Not owned: the region belongs to the fixture's world, which has to outlive the probe.
    Region* region;
};

// An absolute limit for each component, which leaves room for float rounding in the rotated axes
// at the small coordinates used here.
constexpr float kTolerance = 1e-5f;

void ExpectNear(const Vec3& actual, const Vec3& expected)
{
    EXPECT_NEAR(actual.x, expected.x, kTolerance);
    EXPECT_NEAR(actual.y, expected.y, kTolerance);
    EXPECT_NEAR(actual.z, expected.z, kTolerance);
}

// Entities registered with the object manager (which answers entity questions
// through the entity hooks), a world with one region, and a record database.
class EntityTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Objects().SetHooks(&hooks);
        world.AddRegion("levels/test.lvl", IntVec3(), ABBox(Vec3(), Vec3(100.0f, 100.0f, 100.0f)), RegionId());
        region = world.GetRegion(0);

        ArzWriter writer;
        writer.AddRecord("records\\mark.dbr", ArzRecord(writer).Strings("Class", {"EntityTestProbe"}));
        // Same class as mark.dbr under another path, so a test can tell a change of record from a
        // change of class.
        writer.AddRecord("records\\other.dbr", ArzRecord(writer).Strings("Class", {"EntityTestProbe"}));
        writer.AddRecord("records\\light.dbr", ArzRecord(writer).Strings("Class", {"EffectEntity"}));
        writer.AddRecord("records\\plain.dbr", ArzRecord(writer).Strings("Class", {"Entity"}));
        const std::vector<uint8_t> bytes = writer.Build();
        ASSERT_TRUE(archive.Load(bytes.data(), static_cast<uint32_t>(bytes.size()), false));
        // The depot is handed a pointer to the fixture's archive, so the archive has to live as
        // long as a test looks records up.
        Objects().GetTableDepot().SetDatabaseArchive(&archive);
    }

    // An ending entity takes its id out of the map, so the objects are destroyed while the map
    // still exists. All this happens before the fixture's members go, so the hooks, world and
    // archive are still alive too.
    void TearDown() override
    {
        DestroyAllObjects();
        UniqueIdMap::Destroy();
    }

    static ObjectManager& Objects() { return *Singleton<ObjectManager>::Get(); }

    // The object manager owns the probe, so a test must not delete it; it calls DestroyObjectEx or
    // leaves the probe to TearDown. The probe starts without a region.
    EntityTestProbe* NewProbe()
    {
        return DynamicCast<EntityTestProbe>(Objects().CreateObjectFromClassName("EntityTestProbe"));
    }

    // Gives the probe a region as well as a place. That matters beyond its coordinates: a parent
    // without a region does not update its attachments.
    EntityTestProbe* NewProbeAt(const Coords& placement)
    {
        EntityTestProbe* probe = NewProbe();
        EntityTestPeer::SetCoords(*probe, WorldCoords(region, placement));
        return probe;
    }

    EntityObjectHooks hooks;
    World world;
    // Owned by world; filled in by SetUp.
    Region* region = nullptr;
    DatabaseArchive archive;
};

TEST_F(EntityTest, FreshEntityDefaults)
{
    Entity entity;
    EXPECT_EQ(entity.GetVisibility(), VisibilityFull);
    EXPECT_TRUE(entity.IsVisible());
    EXPECT_TRUE(entity.IsActivated());
    EXPECT_TRUE(entity.GetGravityEnabled());
    EXPECT_FALSE(entity.HasUniqueID());
    EXPECT_FALSE(entity.HasDoneInitialUpdate());
    EXPECT_FALSE(entity.IsInWorld());
    EXPECT_EQ(entity.GetPhysicsType(), PhysicsTypeNone);
    EXPECT_EQ(entity.GetRegion(), nullptr);
    EXPECT_STREQ(entity.GetRTTIClassInfo().GetName(), "Entity");
}

TEST_F(EntityTest, VisibilityValues)
{
    struct Case
    {
        Visibility set;
        bool visible;
    };
    // Being visible does not follow from the size of the value. Saved as bytes, SelfOnly is 1,
    // AttachmentsOnly 2 and Full 3, yet 1 counts as visible and 2 does not.
    for (const Case& c : {Case{VisibilityHidden, false}, Case{VisibilitySelfOnly, true},
                          Case{VisibilityAttachmentsOnly, false}, Case{VisibilityFull, true}})
    {
        Entity entity;
        entity.SetVisibility(c.set);
        EXPECT_EQ(entity.GetVisibility(), c.set);
        EXPECT_EQ(entity.IsVisible(), c.visible) << c.set;
    }

    Entity entity;
    // A bool selects a separate overload that maps to Hidden and Full. True does not become the
    // value 1, which would be SelfOnly.
    entity.SetVisibility(false);
    EXPECT_EQ(entity.GetVisibility(), VisibilityHidden);
    entity.SetVisibility(true);
    EXPECT_EQ(entity.GetVisibility(), VisibilityFull);
}

TEST_F(EntityTest, UpdateRunsInitialUpdateOnceThenSelf)
{
    EntityTestProbe* probe = NewProbe();
    // The first call does the initial update and the entity's own step as well, so two calls give
    // two self updates, not one.
    probe->Update(16);
    EXPECT_TRUE(probe->HasDoneInitialUpdate());
    probe->Update(16);
    EXPECT_EQ(probe->selfUpdates, 2);
    probe->FastUpdate(16);
    EXPECT_EQ(probe->selfUpdates, 3);
}

TEST_F(EntityTest, AlternateBoundingBoxAnswersOnlyOnceSet)
{
    Entity entity;
    const ABBox first(Vec3(1.0f, 2.0f, 3.0f), Vec3(1.0f, 1.0f, 1.0f));
    const ABBox second(Vec3(-1.0f, 0.0f, 0.0f), Vec3(4.0f, 4.0f, 4.0f));
    entity.SetRegionBoundingBox(first, false);
    // Until an alternate box is set, asking for it gives the ordinary one.
    EXPECT_EQ(entity.GetRegionBoundingBox(true).centre, first.centre);

    entity.SetRegionBoundingBox(second, true);
    // From now on the two boxes are separate: setting the alternate one leaves the ordinary one as
    // it was.
    EXPECT_EQ(entity.GetRegionBoundingBox(true).centre, second.centre);
    EXPECT_EQ(entity.GetRegionBoundingBox(false).centre, first.centre);
}

TEST_F(EntityTest, AttachedChildFollowsMovingParentWithoutUpdate)
{
    EntityTestProbe* parent = NewProbeAt(Coords::FromOrigin(Vec3(1.0f, 0.0f, 0.0f)));
    EntityTestProbe* child = NewProbe();
    // After the attach point's name come two flags: attach to a bone instead of a point, and
    // ignore the parent's scale.
    parent->Attach(child, Coords::FromOrigin(Vec3(0.0f, 2.0f, 0.0f)), "Hand", false, false);

    EXPECT_EQ(child->GetParent(), parent);
    EXPECT_EQ(child->GetRegion(), region);
    // The child reports its parent's region but does not itself count as being in the world.
    EXPECT_FALSE(child->IsInWorld());
    // Attaching to an entity in a region updates the child at once.
    EXPECT_TRUE(child->HasDoneInitialUpdate());
    // For a plain probe the point lies at the parent's own origin, so (1, 0, 0) plus the offset
    // (0, 2, 0) gives (1, 2, 0).
    ExpectNear(child->GetCoords().GetOrigin().GetRegionPosition(), Vec3(1.0f, 2.0f, 0.0f));

    // Turned a quarter about Y: the child's offset along Y stays up, an offset along X would swing.
    const Coords turned = Coords::FromAxisAngle(Vec3(0.0f, 1.0f, 0.0f), 1.5707964f);
    EntityTestPeer::SetCoords(*parent, WorldCoords(region, Coords(turned.xAxis, turned.yAxis, turned.zAxis,
                                                                  Vec3(5.0f, 0.0f, 5.0f))));
    child->SetAttachOffset(Coords::FromOrigin(Vec3(1.0f, 0.0f, 0.0f)));
    // No update is called between moving the parent and this query: the child's placement is
    // worked out from the parent when it is asked for.
    const WorldCoords moved = child->GetCoords();
    // The offset is measured along the parent's axes, so one unit of X lands one unit along the
    // turned X axis from (5, 0, 5).
    ExpectNear(moved.GetOrigin().GetRegionPosition(), Vec3(5.0f, 0.0f, 5.0f) + turned.xAxis);
    ExpectNear(moved.GetXAxis(), turned.xAxis);
}

TEST_F(EntityTest, AttachRefusesNullAndSecondParent)
{
    EntityTestProbe* first = NewProbe();
    EntityTestProbe* second = NewProbe();
    EntityTestProbe* child = NewProbe();
    first->Attach(nullptr, Coords::Identity(), "Hand", false, false);
    EXPECT_EQ(first->GetNumAttachedEntities(), 0);

    first->Attach(child, Coords::Identity(), "Hand", false, false);
    // A child that already has a parent is not taken over. It stays with the first, and the
    // refused attach uses no slot in the second.
    second->Attach(child, Coords::Identity(), "Hand", false, false);
    EXPECT_EQ(child->GetParent(), first);
    EXPECT_EQ(second->GetNumAttachedEntities(), 0);
    // Neither parent is in a region, so the child waits for its first update.
    EXPECT_FALSE(child->HasDoneInitialUpdate());
}

TEST_F(EntityTest, AttachRefusesToCloseACircle)
{
    EntityTestProbe* top = NewProbeAt(Coords::Identity());
    EntityTestProbe* middle = NewProbe();
    EntityTestProbe* bottom = NewProbe();
    top->Attach(middle, Coords::Identity(), "Hand", false, false);
    middle->Attach(bottom, Coords::Identity(), "Hand", false, false);

    struct Case
    {
        const char* name;
        EntityTestProbe* carrier;
    };
    // The three carriers are zero, one and two levels below top, so the check has to follow the
    // whole chain of parents; looking at the direct parent alone would let the grandchild through.
    // In a closed circle, a query that climbs from parent to parent would find no end.
    for (const Case& c : {Case{"itself", top}, Case{"its child", middle}, Case{"its grandchild", bottom}})
    {
        SCOPED_TRACE(c.name);
        // Taken before the attempt because it differs by carrier: top and middle hold one child
        // each, bottom none.
        const int slots = c.carrier->GetNumAttachedEntities();
        c.carrier->Attach(top, Coords::Identity(), "Hand", false, false);
        EXPECT_EQ(top->GetParent(), nullptr);
        EXPECT_EQ(c.carrier->GetNumAttachedEntities(), slots);
    }
    // bottom was never placed itself; its region comes up the chain through middle from top, which
    // shows that the refused attempts left the chain whole.
    EXPECT_EQ(bottom->GetRegion(), region);
}

TEST_F(EntityTest, StationaryAttachmentKeepsWorldAxesWhileParentTurns)
{
    EntityTestProbe* parent = NewProbeAt(Coords::FromOrigin(Vec3(2.0f, 0.0f, 0.0f)));
    EntityTestProbe* child = NewProbe();
    // Set before attaching, because attaching to a parent in a region updates the child at once.
    child->SetStationaryAttachment(true);
    parent->Attach(child, Coords::Identity(), "Head", false, false);

    const Coords turned = Coords::FromAxisAngle(Vec3(0.0f, 1.0f, 0.0f), 0.7f);
    EntityTestPeer::SetCoords(
        *parent, WorldCoords(region, Coords(turned.xAxis, turned.yAxis, turned.zAxis, Vec3(3.0f, 1.0f, 0.0f))));
    parent->Update(16);

    const WorldCoords placed = child->GetCoords();
    // Only the origin follows the parent. The parent has turned by 0.7 radians and moved to (3, 1,
    // 0), and the child sits at that origin with unturned axes.
    ExpectNear(placed.GetXAxis(), Vec3(1.0f, 0.0f, 0.0f));
    ExpectNear(placed.GetZAxis(), Vec3(0.0f, 0.0f, 1.0f));
    ExpectNear(placed.GetOrigin().GetRegionPosition(), Vec3(3.0f, 1.0f, 0.0f));
}

TEST_F(EntityTest, DetachLeavesEmptySlotUntilNextUpdateCompacts)
{
    EntityTestProbe* parent = NewProbeAt(Coords::Identity());
    std::vector<EntityTestProbe*> children = {NewProbe(), NewProbe(), NewProbe()};
    for (EntityTestProbe* child : children)
        parent->Attach(child, Coords::Identity(), "Hand", false, false);

    // Detaching empties the slot without shifting the others, so slot numbers stay valid until the
    // next update. Code that walks the slots has to expect null.
    parent->Detach(children[0]);
    EXPECT_EQ(children[0]->GetParent(), nullptr);
    EXPECT_EQ(parent->GetNumAttachedEntities(), 3);
    EXPECT_EQ(parent->GetAttachedEntity(0), nullptr);

    parent->Update(16);
    ASSERT_EQ(parent->GetNumAttachedEntities(), 2);
    // The last slot's id fills the emptied one.
    EXPECT_EQ(parent->GetAttachedEntity(0), children[2]);
    EXPECT_EQ(parent->GetAttachedEntity(1), children[1]);
    EXPECT_EQ(children[2]->selfUpdates, 2); // at attach and in the parent's update
    // Its one update came from being attached; it was detached before the parent's update.
    EXPECT_EQ(children[0]->selfUpdates, 1);
}

TEST_F(EntityTest, UpdateDropsSlotsOfDestroyedChildren)
{
    EntityTestProbe* parent = NewProbeAt(Coords::Identity());
    EntityTestProbe* gone = NewProbe();
    EntityTestProbe* kept = NewProbe();
    parent->Attach(gone, Coords::Identity(), "Hand", false, false);
    parent->Attach(kept, Coords::Identity(), "Hand", false, false);

    // The child leaves the index at once, though its parent still lists it.
    const uint32_t goneId = gone->GetObjectId();
    // The object is only queued here, not freed, but looking it up by id fails from now on. A slot
    // holds an id, so the parent finds nothing behind this one and drops it in its next update.
    Objects().DestroyObjectEx(gone, __FILE__, __LINE__);
    EXPECT_EQ(Objects().GetObject(goneId), nullptr);
    parent->Update(16);
    ASSERT_EQ(parent->GetNumAttachedEntities(), 1);
    // The last id has moved from slot 1 into slot 0.
    EXPECT_EQ(parent->GetAttachedEntity(0), kept);
}

TEST_F(EntityTest, AttachmentsAreNotUpdatedOutsideTheWorld)
{
    EntityTestProbe* parent = NewProbe();
    EntityTestProbe* child = NewProbe();
    parent->Attach(child, Coords::Identity(), "Hand", false, false);
    parent->Update(16);
    // Zero covers both chances to update: attaching did not do it, and neither did the parent's
    // update, because the parent has no region.
    EXPECT_EQ(child->selfUpdates, 0);
}

TEST_F(EntityTest, PreLoadCadenceAndForcedChildren)
{
    EntityTestProbe* parent = NewProbe();
    EntityTestProbe* child = NewProbe();
    parent->Attach(child, Coords::Identity(), "Hand", false, false);

    std::vector<bool> results;
    // With 100 ms a call, the first call preloads at once, calls two to five bring the total to
    // 400, and the sixth reaches 500 and preloads again. The seventh starts a new interval at 100.
    for (int call = 0; call < 7; ++call)
        results.push_back(parent->PreLoad(100, false));
    EXPECT_EQ(results, (std::vector<bool>{true, false, false, false, false, true, false}));
    // The child preloads with its parent, every time.
    EXPECT_EQ(child->preLoads, 2);
    // The forced preloads count for the child's own timing as well. Without that, this would be
    // its first unforced call and would preload.
    EXPECT_FALSE(child->PreLoad(0, false));
}

TEST_F(EntityTest, DestroyingParentQueuesAttachmentsAndTellsIt)
{
    EntityTestProbe* parent = NewProbe();
    EntityTestProbe* first = NewProbe();
    EntityTestProbe* second = NewProbe();
    parent->Attach(first, Coords::Identity(), "Hand", false, false);
    parent->Attach(second, Coords::Identity(), "Hand", false, false);

    Objects().DestroyObjectEx(parent, __FILE__, __LINE__);
    EXPECT_EQ(parent->destroyNotices, 1);
    // Destroying the parent passes on to its attachments, and each of them gets its own notice
    // once.
    EXPECT_EQ(first->destroyNotices, 1);
    EXPECT_EQ(Objects().GetNumDeletedObjects(), 3u);
    // The three objects are queued but still in memory, which is why the parent and its child can
    // be questioned here.
    EXPECT_EQ(parent->GetAttachedEntity(0), nullptr);
    EXPECT_EQ(parent->GetAttachedEntity(1), nullptr);
    EXPECT_EQ(first->GetParent(), nullptr);
    // This frees the queued objects, so the three pointers must not be used afterwards; only the
    // manager is asked.
    Objects().DestroyPendingObjects(ObjectManager::kNoLimit);
    EXPECT_EQ(Objects().GetNumObjects(), 0u);
}

TEST_F(EntityTest, DeletingAnOwnedParentDestroysRegisteredAttachments)
{
    EntityTestProbe* child = NewProbe();
    {
        // Owned by its creator, not by the object manager.
        Entity parent;
        parent.Attach(child, Coords::Identity(), "Hand", false, false);
    }
    // The end of the parent queues the child, although the parent itself was unknown to the object
    // manager. The child stays readable until the queue is emptied, and its link to the dead
    // parent has been cleared.
    EXPECT_TRUE(Objects().IsObjectOnDeletedList(child));
    EXPECT_EQ(child->GetParent(), nullptr);
}

TEST_F(EntityTest, ReadinessToRenderWaitsForAttachments)
{
    EntityTestProbe* parent = NewProbe();
    EntityTestProbe* child = NewProbe();
    parent->Attach(child, Coords::Identity(), "Hand", false, false);
    EXPECT_TRUE(parent->GetIsReadyToRender());
    // The parent's own flag stays set, so its answer turns false through the child alone.
    child->ready = false;
    EXPECT_FALSE(parent->GetIsReadyToRender());
}

TEST_F(EntityTest, CreateAttachedEntityFromRecord)
{
    EntityTestProbe* parent = NewProbe();
    Entity* child = parent->CreateAttachedEntity("records\\mark.dbr", "Hand");
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->GetParent(), parent);
    EXPECT_EQ(child->GetAttachPoint(), Name::Create("Hand"));
    // Creating from a record preloads the new child once, without waiting for the parent's next
    // preload.
    EXPECT_EQ(static_cast<EntityTestProbe*>(child)->preLoads, 1);

    // A missing record gives null and takes no slot, so the count below is still 1.
    EXPECT_EQ(parent->CreateAttachedEntity("records\\missing.dbr", "Hand"), nullptr);
    EXPECT_EQ(parent->GetNumAttachedEntities(), 1);
}

TEST_F(EntityTest, PunctuationIsReplacedOnlyByAnotherRecord)
{
    EntityTestProbe* speaker = NewProbeAt(Coords::Identity());
    speaker->AttachPunctuation("records\\mark.dbr");
    Entity* mark = speaker->GetPunctuation();
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->GetAttachPoint(), Name::Create("Head"));
    // The mark hangs 3 units up along Y from the "Head" point, which for this probe is its own
    // origin.
    ExpectNear(mark->GetCoords().GetOrigin().GetRegionPosition(), Vec3(0.0f, 3.0f, 0.0f));

    speaker->AttachPunctuation("records\\mark.dbr");
    // The same path keeps the very same entity, not an equal new one, and so adds no slot.
    EXPECT_EQ(speaker->GetPunctuation(), mark);
    EXPECT_EQ(speaker->GetNumAttachedEntities(), 1);

    speaker->AttachPunctuation("records\\other.dbr");
    ASSERT_NE(speaker->GetPunctuation(), nullptr);
    // Comparing addresses works because the old mark is only queued: its memory is still held, so
    // the new mark cannot have been given the same address.
    EXPECT_NE(speaker->GetPunctuation(), mark);
    EXPECT_TRUE(Objects().IsObjectOnDeletedList(mark));

    speaker->DetachPunctuation();
    EXPECT_EQ(speaker->GetPunctuation(), nullptr);
    // A record that makes nothing is remembered, so asking again does not retry.
    speaker->AttachPunctuation("records\\missing.dbr");
    EXPECT_EQ(speaker->GetPunctuation(), nullptr);
    // Serves as a count of repeated look-ups. If it stands still across the next call, that
    // request did not go back to the depot.
    const uint32_t lookUps = Objects().GetTableDepot().GetStatistics().duplicateFilesReferenced;
    speaker->AttachPunctuation("records\\missing.dbr");
    EXPECT_EQ(Objects().GetTableDepot().GetStatistics().duplicateFilesReferenced, lookUps);
}

TEST_F(EntityTest, IlluminationEmitsWhileAttached)
{
    EntityTestProbe* torch = NewProbeAt(Coords::Identity());
    torch->AttachIllumination("records\\light.dbr", Vec3(0.0f, 1.5f, 0.0f));
    EffectEntity* light = torch->GetIllumination();
    ASSERT_NE(light, nullptr);
    EXPECT_TRUE(light->IsEmitting());
    ExpectNear(light->GetCoords().GetOrigin().GetRegionPosition(), Vec3(0.0f, 1.5f, 0.0f));

    // A second request keeps the first light; a record of another class makes none.
    torch->AttachIllumination("records\\light.dbr", Vec3());
    EXPECT_EQ(torch->GetIllumination(), light);

    torch->DetachIllumination();
    // Detaching switches the emission off, unlinks the light and queues it. Since it is not freed
    // yet, the old pointer can still be asked about all three.
    EXPECT_FALSE(light->IsEmitting());
    EXPECT_EQ(light->GetParent(), nullptr);
    EXPECT_TRUE(Objects().IsObjectOnDeletedList(light));
    EXPECT_EQ(torch->GetIllumination(), nullptr);

    torch->AttachIllumination("records\\plain.dbr", Vec3());
    EXPECT_EQ(torch->GetIllumination(), nullptr);
}

TEST_F(EntityTest, SaveStateWithoutIdIsFiveBytes)
{
    Entity entity;
    entity.SetVisibility(VisibilitySelfOnly);
    BinaryWriter writer(64u);
    entity.SaveState(writer);
    // The false flag takes four bytes and SelfOnly is the single byte 1. No space is kept for an
    // id that does not exist.
    EXPECT_EQ(writer.GetBytes(), (std::vector<uint8_t>{0, 0, 0, 0, 1}));
}

TEST_F(EntityTest, StateRoundTripRestoresIdWithoutMappingIt)
{
    Entity saved;
    // With false the entity gets an id that is not entered in the map, so the look-up near the end
    // of the test can find neither this entity nor the restored one.
    saved.EnsureUniqueID(false);
    saved.SetVisibility(VisibilityHidden);
    BinaryWriter writer(64u);
    saved.SaveState(writer);
    const std::vector<uint8_t> bytes = writer.GetBytes();
    // Four bytes of flag, sixteen of id and one of visibility.
    ASSERT_EQ(bytes.size(), 21u);
    // The flag, then the id's last word first.
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[4], saved.GetUniqueID().GetPart(3) & 0xFF);

    Entity restored;
    BinaryReader reader(bytes.data(), static_cast<uint32_t>(bytes.size()));
    restored.RestoreState(reader);
    EXPECT_TRUE(reader.IsAtEnd());
    // Asked before GetUniqueID, which would make an id itself if none had been restored and so
    // hide a failure.
    ASSERT_TRUE(restored.HasUniqueID());
    EXPECT_EQ(restored.GetVisibility(), VisibilityHidden);
    EXPECT_EQ(UniqueIdMap::Get()->GetEntity(restored.GetUniqueID()), nullptr);

    Entity copy;
    BinaryReader again(bytes.data(), static_cast<uint32_t>(bytes.size()));
    copy.RestoreState(again);
    EXPECT_EQ(copy.GetUniqueID(), saved.GetUniqueID());
}

TEST_F(EntityTest, TruncatedStateChangesNothing)
{
    Entity saved;
    saved.EnsureUniqueID(false);
    BinaryWriter writer(64u);
    saved.SaveState(writer);
    const std::vector<uint8_t> bytes = writer.GetBytes();

    // The cuts fall inside the flag (2), inside the id (12) and just before the visibility byte
    // (20). With 20 bytes the id is complete and is taken over, while the visibility keeps its
    // earlier value; with the shorter two neither changes.
    for (uint32_t length : {2u, 12u, 20u})
    {
        Entity target;
        target.SetVisibility(VisibilitySelfOnly);
        BinaryReader reader(bytes.data(), length);
        target.RestoreState(reader);
        EXPECT_FALSE(reader.IsValid()) << length;
        EXPECT_EQ(target.GetVisibility(), VisibilitySelfOnly) << length;
        EXPECT_EQ(target.HasUniqueID(), length == 20u) << length;
    }
}

TEST_F(EntityTest, UniqueIdMapFollowsTheEntity)
{
    UniqueIdMap* map = UniqueIdMap::Get();
    const UniqueId first(1, 2, 3, 4);
    const UniqueId second(5, 6, 7, 8);
    {
        Entity unmapped;
        unmapped.EnsureUniqueID(false);
        EXPECT_EQ(map->GetEntity(unmapped.GetUniqueID()), nullptr);
    }
    {
        Entity entity;
        // On an entity without an id, GetUniqueID makes one and enters it in the map, so this
        // query has a side effect. HasUniqueID only looks.
        const UniqueId made = entity.GetUniqueID();
        EXPECT_EQ(map->GetEntity(made), &entity);

        entity.SetUniqueID(first);
        EXPECT_EQ(map->GetEntity(first), &entity);
        // Changing the id removes the entry under the old one, so an entity is not found under two
        // ids.
        EXPECT_EQ(map->GetEntity(made), nullptr);

        // Another entity with the same id neither takes it nor loses it to this one's end.
        Entity twin;
        twin.SetUniqueID(first);
        EXPECT_EQ(map->GetEntity(first), &entity);
        entity.SetUniqueID(second);
        // When the first holder moves on, its twin does not step in by itself, although it carries
        // the same id.
        EXPECT_EQ(map->GetEntity(first), nullptr);
        // Setting an id that the entity already has is not an empty step: it tries the map again,
        // and this time the place is free.
        twin.SetUniqueID(first);
        EXPECT_EQ(map->GetEntity(first), &twin);
    }
    // The twin ends first and the other entity after it, in reverse order of declaration, and each
    // takes its own entry along.
    EXPECT_EQ(map->GetEntity(first), nullptr);
    EXPECT_EQ(map->GetEntity(second), nullptr);
    EXPECT_EQ(map->GetCount(), 0u);
}

TEST_F(EntityTest, ReplicatedVisibilityWaitsForApply)
{
    Entity sender;
    sender.SetVisibility(VisibilityAttachmentsOnly);
    NetPacket packet(static_cast<PACKET_TYPE>(5));
    NetPacketOutBuffer out(&packet);
    sender.WriteReplicationData(out);
    ASSERT_EQ(out.GetPayloadSize(), 4u);
    // Done gives the size of the whole packet, 16 bytes of header and 4 of payload, where
    // GetPayloadSize counted the payload alone.
    const unsigned size = out.Done();

    Entity receiver;
    NetPacketHeader header;
    NetPacketInBuffer in(&header, reinterpret_cast<const unsigned char*>(packet.GetOutBuffer()), static_cast<int>(size));
    // After the 16-byte header: the visibility as a little-endian u32.
    ASSERT_EQ(size, 20u);
    const auto* wire = reinterpret_cast<const uint8_t*>(packet.GetOutBuffer());
    EXPECT_EQ(std::vector<uint8_t>(wire + 16, wire + 20), (std::vector<uint8_t>{2, 0, 0, 0}));
    receiver.ReadReplicationData(in);
    EXPECT_TRUE(in.IsValid());
    EXPECT_EQ(in.GetRemaining(), 0u);
    // Reading only sets the value aside. A receiver has to call ReadReplicationData and then
    // ApplyReplicationData before the visibility changes.
    EXPECT_EQ(receiver.GetVisibility(), VisibilityFull);
    receiver.ApplyReplicationData();
    EXPECT_EQ(receiver.GetVisibility(), VisibilityAttachmentsOnly);
}

TEST_F(EntityTest, SpawnPacketNamesTheEntity)
{
    EntityTestProbe* probe = NewProbe();
    // The packet belongs to the caller, so it goes straight into a unique_ptr.
    std::unique_ptr<NetPacket> packet(probe->CreateSpawnNetPacket());
    auto* spawn = dynamic_cast<SpawnActorPacket*>(packet.get());
    ASSERT_NE(spawn, nullptr);
    // Written as a literal so that a shift in the numbering of packet types shows up here.
    EXPECT_EQ(spawn->GetPacketType(), 31);
    EXPECT_EQ(spawn->GetObjectReference().GetId(), probe->GetObjectId());
}

TEST_F(EntityTest, PhysicsObjectLifeAndVelocityReplication)
{
    EntityTestProbe* probe = NewProbeAt(Coords::Identity());
    Vec3 velocity;
    probe->SetPhysicsType(PhysicsTypeRigidBody);
    // The type alone is not enough: without a physics object there is no velocity to report.
    EXPECT_FALSE(hooks.GetSimulatedVelocity(probe, velocity));

    probe->CreatePhysicsObject();
    PhysicsObject* body = probe->GetPhysicsObject();
    ASSERT_NE(body, nullptr);
    // A second call keeps the existing body, so the pointer taken above stays good and its state
    // is not lost.
    probe->CreatePhysicsObject();
    EXPECT_EQ(probe->GetPhysicsObject(), body);
    body->SetLinearVelocity(Vec3(0.0f, -2.0f, 1.0f));
    ASSERT_TRUE(hooks.GetSimulatedVelocity(probe, velocity));
    ExpectNear(velocity, Vec3(0.0f, -2.0f, 1.0f));

    // Only a rigid body's velocity travels.
    probe->SetPhysicsType(PhysicsTypeRagDoll);
    // Asked for again so that the refusal below rests on the ragdoll type and not on a missing
    // body.
    probe->CreatePhysicsObject();
    EXPECT_FALSE(hooks.GetSimulatedVelocity(probe, velocity));

    // An entity in the world leaves the simulation when its type changes.
    EXPECT_TRUE(probe->IsSimulationEnabled());
    probe->SetPhysicsType(PhysicsTypeNone);
    EXPECT_FALSE(probe->IsSimulationEnabled());
    probe->Update(16);

    Entity detached;
    detached.CreatePhysicsObject();
    // This entity has no region, so here the change of type leaves the simulation flag set, unlike
    // the probe above.
    detached.SetPhysicsType(PhysicsTypeKinematic);
    EXPECT_TRUE(detached.IsSimulationEnabled());
}

TEST_F(EntityTest, HooksAnswerForEntitiesAndActors)
{
    EntityTestProbe* probe = NewProbe();
    Object* actor = Objects().CreateObjectFromClassName("Actor");
    Object plain;
    // The hooks take plain Object pointers and do the type test themselves. An object of another
    // kind gives null or false, so a caller has to check before using the answer.
    EXPECT_EQ(hooks.AsEntity(probe), probe);
    EXPECT_EQ(hooks.AsEntity(&plain), nullptr);
    EXPECT_TRUE(hooks.IsActor(actor));
    EXPECT_FALSE(hooks.IsActor(probe));

    EntityTestPeer::SetCoords(*probe, WorldCoords(region, Coords::FromOrigin(Vec3(4.0f, 5.0f, 6.0f))));
    WorldCoords coords;
    hooks.GetCoords(probe, coords);
    EXPECT_EQ(coords.GetRegion(), region);
    ExpectNear(coords.GetOrigin().GetRegionPosition(), Vec3(4.0f, 5.0f, 6.0f));
}

TEST_F(EntityTest, GetCoordsAsksTheParentsBoneOrAttachPoint)
{
    struct Case
    {
        bool toBone;
        bool ignoreScale;
        const char* kind;
        bool applyScale;
        Vec3 position;
    };
    // The first two coordinates come from the probe, 10 along X for a point or along Y for a bone,
    // and the 1 along Z is the child's own offset. The flag passed to the parent is the opposite
    // of the one given to Attach: ignoring the scale arrives as applyScale false.
    const Case cases[] = {
        {false, false, "point", true, Vec3(10.0f, 0.0f, 1.0f)},
        {false, true, "point", false, Vec3(10.0f, 0.0f, 1.0f)},
        {true, false, "bone", true, Vec3(0.0f, 10.0f, 1.0f)},
        {true, true, "bone", false, Vec3(0.0f, 10.0f, 1.0f)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.kind) + (c.ignoreScale ? ", unscaled" : ", scaled"));
        AnchorProbe parent(region);
        EntityTestProbe* child = NewProbe();
        parent.Attach(child, Coords::FromOrigin(Vec3(0.0f, 0.0f, 1.0f)), "Weapon", c.toBone, c.ignoreScale);
        // The probe remembers only the last question, so this query has to be the last one before
        // the checks.
        const WorldCoords placed = child->GetCoords();
        EXPECT_EQ(parent.askedKind, c.kind);
        EXPECT_EQ(parent.askedName, Name::Create("Weapon"));
        EXPECT_EQ(parent.askedScale, c.applyScale);
        EXPECT_EQ(placed.GetRegion(), region);
        ExpectNear(placed.GetOrigin().GetRegionPosition(), c.position);

        // Detached, the child is back on its own (empty) placement.
        parent.Detach(child);
        EXPECT_EQ(child->GetAttachPoint(), Name::noName);
        EXPECT_EQ(child->GetCoords().GetRegion(), nullptr);
    }
}

TEST_F(EntityTest, CompactionMovesTheLastIdIntoEachEmptySlot)
{
    struct Case
    {
        const char* name;
        int count;
        // Both lists hold indices into the children in the order they were attached; the survivors
        // are listed in slot order after the update.
        std::vector<int> detached;
        std::vector<int> survivors;
    };
    // In the first case, id 2 leaves the end and fills slot 0, giving 2, 1. With two empty in the
    // middle of four, id 3 fills slot 1; slot 2 is then the last and simply drops off, giving 0,
    // 3.
    const Case cases[] = {
        {"first of three", 3, {0}, {2, 1}},
        // The last id moved into slot 0 is empty itself, so slot 0 is filled twice.
        {"first and last of five", 5, {0, 4}, {3, 1, 2}},
        {"two in the middle of four", 4, {1, 2}, {0, 3}},
        {"all of two", 2, {0, 1}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EntityTestProbe* parent = NewProbeAt(Coords::Identity());
        std::vector<EntityTestProbe*> children;
        for (int index = 0; index < c.count; ++index)
        {
            children.push_back(NewProbe());
            parent->Attach(children.back(), Coords::Identity(), "Hand", false, false);
        }
        for (int index : c.detached)
            parent->Detach(children[index]);
        // Nothing has been closed up yet, so the count still includes the emptied slots.
        EXPECT_EQ(parent->GetNumAttachedEntities(), c.count);

        parent->Update(16);
        std::vector<Entity*> expected;
        for (int index : c.survivors)
            expected.push_back(children[index]);
        std::vector<Entity*> actual;
        for (int slot = 0; slot < parent->GetNumAttachedEntities(); ++slot)
            actual.push_back(parent->GetAttachedEntity(slot));
        EXPECT_EQ(actual, expected);
    }
}

TEST_F(EntityTest, PreLoadRepeatsOnceHalfASecondHasPassed)
{
    // The fake clock is put in place before the time system starts, so the frame times below come
    // from it. The first reset clears whatever an earlier test left behind.
    FakeClock clock;
    ResetTimeSystem();
    InitializeTimeSystem();
    SystemTimer frameTimer;
    EntityTestProbe* entity = NewProbe();

    struct Frame
    {
        int milliseconds;
        bool preloads;
    };
    // The time since the last preload has to reach 500 ms, and exactly 500 is enough: 300 + 199
    // makes 499 and is too short, and 1 more gets there. The closing pair of 250 shows the same
    // with equal steps.
    const Frame frames[] = {
        {16, true}, // the first call always preloads
        {300, false},
        {199, false},
        {1, true}, // 500 ms since the last preload
        {0, false},
        {600, true},
        {499, false}, // the 100 ms beyond the interval were not carried over
        {1, true},
        {250, false},
        {250, true},
    };
    int index = 0;
    for (const Frame& frame : frames)
    {
        // The order matters: the clock moves, the time system reads it, and only then can the
        // timer see the new frame.
        clock.Advance(frame.milliseconds);
        UpdateTime();
        frameTimer.Update();
        // Confirms that the timer reports the intended step before PreLoad is judged by it.
        ASSERT_EQ(frameTimer.GetElapsedTime(), frame.milliseconds);
        EXPECT_EQ(entity->PreLoad(frameTimer.GetElapsedTime(), false), frame.preloads) << "frame " << index;
        ++index;
    }
    // Done before the fake clock goes out of scope.
    ResetTimeSystem();
}

TEST_F(EntityTest, StateBytesAreFlagIdLastWordFirstAndVisibilityByte)
{
    const std::vector<uint8_t> expected = {
        1,    0,    0,    0,    // has an id
        0x0D, 0x0E, 0x0F, 0x10, // word 3
        0x09, 0x0A, 0x0B, 0x0C, // word 2
        0x05, 0x06, 0x07, 0x08, // word 1
        0x01, 0x02, 0x03, 0x04, // word 0
        2,                      // visibility
    };
    // The byte values count up from 1 in word order, so a swap of words or of bytes within a word
    // shows at once. Word 3, 0x100F0E0D, comes first and is stored as 0D 0E 0F 10.
    const UniqueId id(0x04030201, 0x08070605, 0x0C0B0A09, 0x100F0E0D);

    Entity saved;
    saved.SetUniqueID(id);
    saved.SetVisibility(VisibilityAttachmentsOnly);
    BinaryWriter writer(64u);
    saved.SaveState(writer);
    EXPECT_EQ(writer.GetBytes(), expected);

    Entity restored;
    // Reads the bytes written out above instead of the writer's output, so a mistake made alike in
    // saving and restoring cannot cancel out.
    BinaryReader reader(expected.data(), static_cast<uint32_t>(expected.size()));
    restored.RestoreState(reader);
    EXPECT_TRUE(reader.IsAtEnd());
    EXPECT_EQ(restored.GetVisibility(), VisibilityAttachmentsOnly);
    ASSERT_TRUE(restored.HasUniqueID());
    EXPECT_EQ(restored.GetUniqueID(), id);

    // A state without an id leaves the id the entity has.
    const std::vector<uint8_t> withoutId = {0, 0, 0, 0, 3};
    BinaryReader second(withoutId.data(), static_cast<uint32_t>(withoutId.size()));
    restored.RestoreState(second);
    EXPECT_EQ(restored.GetUniqueID(), id);
    EXPECT_EQ(restored.GetVisibility(), VisibilityFull);
}

TEST_F(EntityTest, RestoredIdLeavesNoMapEntryUnderTheOldOne)
{
    UniqueIdMap* map = UniqueIdMap::Get();
    const UniqueId before(9, 9, 9, 9);
    const UniqueId saved(1, 2, 3, 4);
    BinaryWriter writer(64u);
    // The state is put together by hand in SaveState's order: flag, id, visibility. That way no
    // second entity ever holds the saved id, and the map look-ups below concern this entity alone.
    writer.WriteBool(true);
    saved.Write(writer);
    writer.WriteUInt8(3);
    const std::vector<uint8_t> bytes = writer.GetBytes();
    {
        Entity entity;
        entity.SetUniqueID(before);
        ASSERT_EQ(map->GetEntity(before), &entity);

        BinaryReader reader(bytes.data(), static_cast<uint32_t>(bytes.size()));
        entity.RestoreState(reader);
        // Restoring has to remove the old entry, or the map would go on answering for an id that
        // the entity no longer has.
        EXPECT_EQ(map->GetEntity(before), nullptr);
        // The restorer decides whether the id enters the map.
        EXPECT_EQ(map->GetEntity(saved), nullptr);
        // Setting the id that the entity already holds is how a restorer enters it in the map.
        entity.SetUniqueID(entity.GetUniqueID());
        EXPECT_EQ(map->GetEntity(saved), &entity);
    }
    EXPECT_EQ(map->GetCount(), 0u);
}

TEST_F(EntityTest, AllocatedMemoryCountsTheOwnedParts)
{
    Entity entity;
    const std::size_t bare = entity.CalculateAllocatedMemory();
    entity.EnsureUniqueID(false);
    // Each owned part counts as a flat 4 here, although a saved id takes 16 bytes, so the figure
    // is not the real size of the part.
    EXPECT_EQ(entity.CalculateAllocatedMemory(), bare + 4);
    entity.CreatePhysicsObject();
    EXPECT_EQ(entity.CalculateAllocatedMemory(), bare + 8);
    // Memory usage adds the object itself to what it has allocated.
    EXPECT_EQ(entity.CalculateMemoryUsage(), sizeof(Entity) + bare + 8);
}

TEST_F(EntityTest, PunctuationTextCountsAsTheNameDoes)
{
    // Both texts count their allocated characters less one, empty or not.
    const std::string path = "records/effects/" + std::string(80, 'p') + ".dbr";
    Object unnamed;
    Object named;
    named.SetObjectName(path);
    Entity entity;
    // An entity keeps two texts, its name and its punctuation record, so with both empty it counts
    // twice what a plain object does.
    EXPECT_EQ(entity.CalculateAllocatedMemory(), 2 * unnamed.CalculateAllocatedMemory());
    entity.AttachPunctuation(path.c_str()); // no such record: only the text is kept
    EXPECT_EQ(entity.GetNumAttachedEntities(), 0);
    // The sum is one empty name and one long path, now held as the punctuation record.
    EXPECT_EQ(entity.CalculateAllocatedMemory(),
              unnamed.CalculateAllocatedMemory() + named.CalculateAllocatedMemory());
}

// An initialised engine, whose frames number the entities' updates and
// preload views.
using EntityFrameTest = InitializedEngineFixture;

TEST_F(EntityFrameTest, UpdateAndPreLoadViewFollowTheFrameCount)
{
    ObjectManager& objects = *ObjectManager::Get();
    Entity* parent = DynamicCast<Entity>(objects.CreateObjectFromClassName("EntityTestProbe"));
    Entity* child = DynamicCast<Entity>(objects.CreateObjectFromClassName("EntityTestProbe"));
    ASSERT_NE(parent, nullptr);
    ASSERT_NE(child, nullptr);
    parent->Attach(child, Coords::Identity(), "Hand", false, false);

    // Two frames run first, so the number checked below is 2 and cannot be mistaken for a counter
    // that still stands at zero.
    engine->Update(nullptr, false);
    engine->Update(nullptr, false);
    const unsigned frame = engine->GetFrameCount();
    ASSERT_EQ(frame, 2u);
    EXPECT_FALSE(parent->InRenderPreLoadFrustum());
    parent->Update(16);
    EXPECT_EQ(parent->GetLastFrameUpdated(), frame);
    // Marking the parent marks its attachments too, so the child needs no call of its own.
    parent->SetInRenderPreLoadFrustum();
    EXPECT_TRUE(parent->InRenderPreLoadFrustum());
    EXPECT_TRUE(child->InRenderPreLoadFrustum());

    engine->Update(nullptr, false);
    // The mark lapses by itself: the engine's frame count has moved on, and neither entity was
    // updated or cleared, as the unchanged last frame below shows for the parent.
    EXPECT_FALSE(parent->InRenderPreLoadFrustum());
    EXPECT_FALSE(child->InRenderPreLoadFrustum());
    EXPECT_EQ(parent->GetLastFrameUpdated(), frame);

    // Destroying the parent queues the child as well, so the next call frees both before the
    // fixture is torn down.
    objects.DestroyObjectEx(parent, __FILE__, __LINE__);
    objects.DestroyPendingObjects(ObjectManager::kNoLimit);
}

} // namespace
} // namespace GAME
