// The program's answer to a quest's teleport request (game event 53).

#include <gtest/gtest.h>

#include "Engine/Core/EventManager.h"
#include "Engine/Framework/Engine.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Game/Items/Player.h"
#include "Game/Rules/GameEvents.h"
#include "Support/FakeClock.h"
#include "Support/ProgramFixture.h"

namespace GAME {
namespace {

using PresentationTeleportTest = ProgramFixture;

// A request for a region that does not exist must be dropped whole: the hero keeps both its region
// and its position within it.
TEST_F(PresentationTeleportTest, ATeleportIntoARegionTheWorldLacksGoesNowhere)
{
    FakeClock clock;
    Player* hero = EnterWorld(&clock);
    ASSERT_NE(hero, nullptr);
    World* world = gEngine->GetWorld();
    ASSERT_NE(world, nullptr);
    const WorldVec3 start = hero->GetCoords().GetOrigin();
    // Without a region at the start, the later comparison could pass by matching null with null.
    ASSERT_NE(start.GetRegion(), nullptr);

    // The indices just outside the valid range on both sides, and one far beyond: with 4 regions
    // the valid ones are 0 to 3, so -1, 4 and 100000 are sent.
    for (int region : {-1, world->GetNumRegions(), 100000}) {
        SCOPED_TRACE(region);
        GameEvent_TeleportPlayer teleport;
        teleport.x = 3.0f;
        teleport.y = 0.0f;
        teleport.z = 3.0f;
        teleport.regionId = region;
        EventManager::Get()->Send(&teleport, teleport.eventId);
        // Passes run before the check, so a teleport carried out in a later frame is caught too.
        for (int frame = 0; frame < 3; ++frame) {
            clock.Advance(100);
            game->RunPass();
        }
        const WorldVec3 now = hero->GetCoords().GetOrigin();
        EXPECT_EQ(now.GetRegion(), start.GetRegion());
        EXPECT_FLOAT_EQ(now.GetRegionPosition().x, start.GetRegionPosition().x);
        EXPECT_FLOAT_EQ(now.GetRegionPosition().z, start.GetRegionPosition().z);
    }
}

} // namespace
} // namespace GAME
