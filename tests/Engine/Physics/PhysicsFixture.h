#pragma once

#include <map>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Records/ObjectManager.h"
#include "Engine/Core/TimeSystem.h"
#include "Engine/Math/Collision.h"
#include "Engine/Physics/PhysicsEngine.h"
#include "Engine/World/Entity.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Engine/World/WorldCoords.h"
#include "Support/EngineFixture.h"
#include "Support/FakeClock.h"
#include "Support/WorldRegions.h"
#include "Support/WorldBuilder.h"

namespace GAME {

// A world whose collision queries answer scripted contacts per entity and
// which records the disturbances made in it.
class ScriptedWorld : public World
{
public:
    struct Disturbance
    {
        WorldVec3 position;
        float radius;
        float strength;
        SplashType splash;
    };

    int FindCollisions(Entity* entity, CollisionContact* contacts, int maximum, const WorldVec3& /*reference*/,
                       EntityListType listType, PhysicsSurface skipped) override
    {
        lastListType = listType;
        lastSkipped = skipped;
        lastMaximum = maximum;
        const std::vector<CollisionContact>& scripted = contactsOf[entity];
        int count = 0;
        for (const CollisionContact& contact : scripted)
        {
            if (count == maximum)
                break;
            contacts[count++] = contact;
        }
        return count;
    }
    // The box form answers the scripted box contacts.
    int FindCollisions(Entity* /*entity*/, const OBBox& /*box*/, CollisionContact* contacts, int maximum,
                       const WorldVec3& /*reference*/, EntityListType listType, PhysicsSurface /*skipped*/) override
    {
        ++boxQueries;
        lastBoxMaximum = maximum;
        lastListType = listType;
        int count = 0;
        for (const CollisionContact& contact : boxContacts)
        {
            if (count == maximum)
                break;
            contacts[count++] = contact;
        }
        return count;
    }

    // Box i of the list is offered perBox[i] through the box's own rule.
    void FindCollisions(Entity* /*entity*/, std::vector<CollisionBox>& boxes, const WorldVec3& /*reference*/,
                        EntityListType listType, PhysicsSurface /*skipped*/) override
    {
        ++boxListQueries;
        lastListType = listType;
        lastBoxCount = static_cast<int>(boxes.size());
        for (std::size_t i = 0; i < boxes.size() && i < perBox.size(); ++i)
        {
            for (const CollisionContact& contact : perBox[i])
                boxes[i].AddContact(contact);
        }
    }

    void CreatePointDisturbance(const WorldVec3& position, float radius, float strength, SplashType splash) override
    {
        disturbances.push_back(Disturbance{position, radius, strength, splash});
    }

    std::map<Entity*, std::vector<CollisionContact>> contactsOf;
    std::vector<CollisionContact> boxContacts;
    std::vector<std::vector<CollisionContact>> perBox;
    int boxQueries = 0;
    int boxListQueries = 0;
    int lastBoxMaximum = 0;
    int lastBoxCount = 0;
    std::vector<Disturbance> disturbances;
    EntityListType lastListType = EntityListAll;
    PhysicsSurface lastSkipped = PhysicsSurface::Grass;
    int lastMaximum = 0;
};

// An initialised engine whose physics runs on a fake clock with game time
// running, over a scripted world with one region that the physics objects
// see as the engine's world.
class PhysicsFixture : public InitializedEngineFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(InitializedEngineFixture::SetUp());
        clock = std::make_unique<FakeClock>();
        ResetTimeSystem();
        InitializeTimeSystem();
        UnpauseGameTime();
        region = AddLoadedRegion(world, "physics.lvl", IntVec3(), ABBox(Vec3(), Vec3(1000.0f, 1000.0f, 1000.0f)));
        World::SetCurrent(&world);
        physics = engine->GetPhysicsEngine();
        reference = WorldVec3(region, Vec3(10.0f, 0.0f, 0.0f));
        // The first update starts the clock; nothing can join before it.
        physics->Update(reference);
    }

    void TearDown() override
    {
        TearDownTestWorld(world, *physics, engine->GetWorld());
        InitializedEngineFixture::TearDown();
        ResetTimeSystem();
        clock.reset();
    }

    template <class T>
    T* Create(const char* className, const Coords& placement = Coords())
    {
        T* entity = DynamicCast<T>(ObjectManager::Get()->CreateObjectFromClassName(className));
        EXPECT_NE(nullptr, entity);
        if (entity != nullptr)
        {
            EXPECT_TRUE(world.AddEntity(entity, WorldCoords(region, placement), true));
        }
        return entity;
    }

    // Game time moves on by `milliseconds`, then one physics update.
    void Advance(int milliseconds)
    {
        clock->Advance(milliseconds);
        UpdateTime();
        physics->Update(reference);
    }

    bool IsListed(const Entity* entity) const
    {
        for (uint32_t id : physics->GetSimulatedEntities())
        {
            if (id == entity->GetObjectId())
                return true;
        }
        return false;
    }

    std::unique_ptr<FakeClock> clock;
    ScriptedWorld world;
    Region* region = nullptr;
    PhysicsEngine* physics = nullptr;
    WorldVec3 reference;
};

} // namespace GAME
