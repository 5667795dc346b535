#include <gtest/gtest.h>

#include "Engine/Framework/Engine.h"
#include "Engine/Net/Connections/NetworkEntityList.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/World.h"
#include "Support/EngineFixture.h"
#include "Support/WorldBuilder.h"

namespace GAME {
namespace {

class DestroyedEntityListingTest : public InitializedEngineFixture
{
protected:
    Entity* PlaceBlock(Region* region, const Vec3& at)
    {
        auto* block = DynamicCast<Entity>(ObjectManager::Get()->CreateObjectFromClassName("WorldBlock"));
        if (block == nullptr || !engine->GetWorld()->AddEntity(block, WorldCoords(region, Coords::FromOrigin(at)), true))
            return nullptr;
        return block;
    }
};

// Leaving the world unlists an entity, but it can be listed for a host again afterwards (a
// server lists an entity that a packet names for each host the packet reaches). The lists
// hold plain pointers and are read after the object is deleted, so an entity queued for
// destruction is listed for no host, whatever the role; other entities keep their listings.
TEST_F(DestroyedEntityListingTest, AnEntityQueuedForDestructionIsListedForNoHost)
{
    WorldBuilder build(*engine->GetWorld());
    Region* region = build.Loaded("home", IntVec3());
    ASSERT_NE(region, nullptr);
    ObjectManager* objects = ObjectManager::Get();
    for (const bool server : {true, false})
    {
        SCOPED_TRACE(server ? "server" : "client");
        if (server)
            engine->SetAsNetworkServer();
        else
            engine->SetAsNetworkClient();
        NetworkEntityList* list = engine->GetNetworkEntityList();
        ASSERT_NE(list, nullptr);
        Entity* doomed = PlaceBlock(region, Vec3(3, 0, 3));
        Entity* kept = PlaceBlock(region, Vec3(-3, 0, 3));
        ASSERT_TRUE(doomed != nullptr && kept != nullptr);
        for (int host : {2, 5})
        {
            list->CreateNewClient(host);
            list->AddEntity(host, doomed, -1);
            list->AddEntity(host, kept, 1000);
        }
        engine->GetWorld()->RemoveEntity(doomed);
        list->AddEntity(5, doomed, -1);

        objects->DestroyObjectEx(doomed, __FILE__, __LINE__);
        EXPECT_FALSE(list->DoesEntityExistOnAnyClient(doomed));
        EXPECT_EQ(list->TestListValidity(), 0u);
        EXPECT_TRUE(list->IsEntityExistOnClient(2, kept));
        EXPECT_TRUE(list->IsEntityExistOnClient(5, kept));
        objects->DestroyPendingObjects(ObjectManager::kNoLimit);

        list->RemoveAllClients();
        engine->GetWorld()->RemoveEntity(kept);
        objects->DestroyObjectEx(kept, __FILE__, __LINE__);
        objects->DestroyPendingObjects(ObjectManager::kNoLimit);
    }
}

} // namespace
} // namespace GAME
