/*
 * Follows a marker object from creation to destruction and checks the events it sends on the way.
 * A listener registers for three entity events and stores what arrives in order, and the test
 * compares that list with the expected one. The listener has to exist before the marker is
 * created, because the first event is sent while loading.
 */
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/EventManager.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/World.h"
#include "Game/Rules/GameEvents.h"
#include "Game/Skills/Effects/SkillLocation.h"
#include "Support/Game/CharacterWorld.h"

namespace GAME {
namespace {

constexpr const char* kSpot = "Records/Markers/AltarSpot.dbr";

// Notes the generic entity events: loaded (1), first update (2), going (3).
class SkillLocationEvents : public EventHandlerInterface
{
public:
    SkillLocationEvents()
    {
        for (uint32_t id : kIds)
            EventManager::Get()->Register(id, this);
    }
    ~SkillLocationEvents() override
    {
        for (uint32_t id : kIds)
            EventManager::Get()->UnRegister(id, this);
    }
    // The cast relies on the handler being registered only for the three entity events in kIds.
    void HandleEvent(const GameEvent* event) override
    {
        const auto* entity = static_cast<const GameEvent_GenericEntity*>(event);
        seen.push_back({event->eventId, entity->objectId, entity->objectName});
    }
    const char* GetHandlerTypeName() const override { return "SkillLocationEvents"; }

    struct Seen
    {
        // Holds the name as its own string, so the entries can still be compared after the marker
        // is destroyed.
        uint32_t event;
        uint32_t id;
        std::string name;
        bool operator==(const Seen&) const = default;
    };
    static constexpr uint32_t kIds[] = {kGenericEntitySpawnEventId, kGenericEntityInitialUpdateEventId,
                                        kGenericEntityDestroyEventId};
    std::vector<Seen> seen;
};

using SkillLocationTest = CharacterWorldTest;

TEST_F(SkillLocationTest, AMarkerAnnouncesItsLoadItsFirstUpdateAndItsEndAndStaysHidden)
{
    records.Record(kSpot, {{"Class", std::string("SkillLocation")}});
    Mount();
    SkillLocationEvents events;
    auto* spot = ObjectManager::Get()->CreateObjectFromFile<SkillLocation>(kSpot);
    ASSERT_NE(spot, nullptr);
    const uint32_t id = spot->GetObjectId();
    EXPECT_EQ(spot->GetPhysicsType(), PhysicsTypeNone);
    ASSERT_TRUE(world.AddEntity(spot, WorldCoords::Translation(WorldVec3(region, Vec3(3, 0, 3))), true));
    // Two updates are made, but only the first may be announced, so the list must hold a single
    // entry for them.
    spot->Update(0);
    spot->Update(10);
    EXPECT_EQ(spot->GetVisibility(), VisibilityHidden) << "only the editor shows it";
    ObjectManager::Get()->DestroyObjectEx(spot, __FILE__, __LINE__);
    // Works off pending destructions before the comparison, so the last event is in the list
    // whichever step sends it.
    ObjectManager::Get()->DestroyPendingObjects(ObjectManager::kNoLimit);

    const std::vector<SkillLocationEvents::Seen> expected{
        {kGenericEntitySpawnEventId, id, kSpot},
        {kGenericEntityInitialUpdateEventId, id, kSpot},
        {kGenericEntityDestroyEventId, id, kSpot}};
    EXPECT_EQ(events.seen, expected);
}

} // namespace
} // namespace GAME
