// Who lives in the demo's vale besides the hero: the satyrs the spawn proxy
// brings, the townsperson and the satyr that lurks beside the way to the
// pond, in the running program on a test clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "DemoSatyrFixture.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Control/ControllerAI.h"
#include "Game/Control/ControllerPlayer.h"
#include "Game/Control/Monster/ControllerMonster.h"
#include "Game/Creatures/Npc.h"
#include "Game/Creatures/Proxy.h"
#include "Game/Items/Player.h"

namespace GAME {
namespace {

class DemoDwellersTest : public DemoSatyrFixture
{
protected:
    template <typename T>
    static T* OneOf(const char* record)
    {
        for (Entity* entity : EntitiesOf(record))
            if (auto* found = DynamicCast<T>(entity); found != nullptr)
                return found;
        return nullptr;
    }

    static const char* StateOf(const Character& character)
    {
        const auto* controller = ObjectManager::Get()->GetObject<ControllerAI>(character.GetControllerId());
        return controller != nullptr ? controller->GetExecutingStateName() : nullptr;
    }

    // Frames until the condition holds (true) or the frames run out (false),
    // noting each new state of the character.
    template <typename Condition>
    bool FramesUntil(int most, const Character& watched, std::vector<std::string>& states, Condition done)
    {
        for (int frame = 0; frame < most; ++frame) {
            Frames(1);
            const char* state = StateOf(watched);
            if (state != nullptr && (states.empty() || states.back() != state))
                states.emplace_back(state);
            if (done())
                return true;
        }
        return false;
    }

    // The hero walks to the point as a ground click sends it, and arrives.
    bool WalkHeroTo(const Vec3& regionPoint, int mostFrames)
    {
        Player* player = game->GetPlayer();
        auto* hero = ObjectManager::Get()->GetObject<ControllerPlayer>(player->GetControllerId());
        if (hero == nullptr)
            return false;
        WorldVec3 goal(player->GetCoords().GetOrigin().GetRegion(), regionPoint);
        if (!goal.PutOnFloor())
            return false;
        unsigned target = 0;
        if (!hero->HandleActionFromMouse(true, false, false, false, goal, target))
            return false;
        for (int frame = 0; frame < mostFrames; ++frame) {
            Frames(1);
            if ((player->GetCoords().GetOrigin() - goal).Length() < 1.5f)
                return true;
        }
        return false;
    }

    static std::string Joined(const std::vector<std::string>& states)
    {
        std::string text;
        for (const std::string& state : states)
            text += state + " ";
        return text;
    }
};

// The proxy west of the spawn point puts the satyr, the scout and their cairn
// on free ground around itself; both satyrs take the proxy's round.
TEST_F(DemoDwellersTest, TheSpawnProxyBringsTheSatyrAndTheScoutBesideTheirCairn)
{
    StartOnTestClock();
    Frames(2);
    Proxy* proxy = OneOf<Proxy>("Records/Demo/Proxies/SatyrProxy.dbr");
    ASSERT_NE(proxy, nullptr);
    EXPECT_TRUE(proxy->IsDisabled()) << "it ran";
    const WorldVec3 at = proxy->GetCoords().GetOrigin();
    const char* const brought[] = {"Records/Demo/Creatures/Satyr.dbr", "Records/Demo/Creatures/SatyrScout.dbr",
                                   "Records/Demo/Proxies/SatyrCairn.dbr"};
    for (const char* record : brought) {
        SCOPED_TRACE(record);
        const std::vector<Entity*> found = EntitiesOf(record);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_LT((found[0]->GetCoords().GetOrigin() - at).Length(), 8.0f) << "beside the proxy";
        const auto* monster = DynamicCast<Monster>(found[0]);
        if (monster == nullptr)
            continue;
        const ControllerMonster* controller = monster->GetMonsterController();
        ASSERT_NE(controller, nullptr);
        EXPECT_EQ(controller->GetProxyId(), proxy->GetUniqueID());
        EXPECT_EQ(controller->GetPatrolPoints().size(), 3u) << "the proxy's round";
    }
    EXPECT_EQ(proxy->GetPlacedObjects().size(), 3u);
}

// Left alone, the townsperson walks from wander point to wander point.
TEST_F(DemoDwellersTest, TheTownspersonWalksBetweenItsWanderPoints)
{
    StartOnTestClock();
    Npc* walker = OneOf<Npc>("Records/Demo/Creatures/Townsperson.dbr");
    const std::vector<Entity*> points = EntitiesOf("Records/Demo/WanderPoint.dbr");
    ASSERT_NE(walker, nullptr);
    ASSERT_EQ(points.size(), 3u);
    std::set<size_t> reached;
    std::vector<std::string> states;
    // Thirty seconds at ten frames a second.
    FramesUntil(300, *walker, states, [&] {
        const WorldVec3 at = walker->GetCoords().GetOrigin();
        for (size_t i = 0; i < points.size(); ++i)
            // A point's radius of 1 plus the walk's own tolerance.
            if ((points[i]->GetCoords().GetOrigin() - at).Length() < 2.0f)
                reached.insert(i);
        return reached.size() >= 2;
    });
    EXPECT_GE(reached.size(), 2u) << "walked between its points: " << Joined(states);
    EXPECT_NE(std::find(states.begin(), states.end(), "Wander"), states.end()) << Joined(states);
}

// Some seconds into its walk the townsperson goes over to the minstrel by its
// home and watches it. Its whole round lies inside the view from the spawn
// point: a character that walks out of view stops being updated mid-walk and
// never reaches its end.
TEST_F(DemoDwellersTest, TheTownspersonStopsToWatchTheMinstrel)
{
    StartOnTestClock();
    Npc* walker = OneOf<Npc>("Records/Demo/Creatures/Townsperson.dbr");
    const Npc* minstrel = OneOf<Npc>("Records/Demo/Creatures/Minstrel.dbr");
    ASSERT_NE(walker, nullptr);
    ASSERT_NE(minstrel, nullptr);
    std::vector<std::string> states;
    const bool watched = FramesUntil(900, *walker, states, [&] {
        const char* state = StateOf(*walker);
        return state != nullptr && std::string(state) == "WatchAttraction" &&
               (minstrel->GetCoords().GetOrigin() - walker->GetCoords().GetOrigin()).Length() < 4.0f;
    });
    EXPECT_TRUE(watched) << Joined(states);
    EXPECT_TRUE(walker->IsAlive());
}

// The lurker keeps still while the hero is far, and rises to attack when the
// hero passes within a few steps of it.
TEST_F(DemoDwellersTest, TheLurkerRisesWhenTheHeroWalksNear)
{
    StartOnTestClock();
    Monster* lurker = OneOf<Monster>("Records/Demo/Creatures/SatyrLurker.dbr");
    ASSERT_NE(lurker, nullptr);
    const WorldVec3 home = lurker->GetCoords().GetOrigin();
    std::vector<std::string> states;
    FramesUntil(50, *lurker, states, [] { return false; });
    EXPECT_FALSE(lurker->GetPoppedOut()) << "the hero at the spawn point is far off";
    ASSERT_NE(StateOf(*lurker), nullptr);
    EXPECT_STREQ(StateOf(*lurker), "Startup") << "still hidden: " << Joined(states);
    EXPECT_LT((lurker->GetCoords().GetOrigin() - home).Length(), 0.1f) << "it has not stirred";

    // North first, clear of the satyrs' round, then west to a spot three steps
    // from the lurker.
    const Vec3 lurkerAt = home.GetRegionPosition();
    ASSERT_TRUE(WalkHeroTo(Vec3(100.0f, 0.0f, 84.0f), 300));
    EXPECT_FALSE(lurker->GetPoppedOut()) << "still far";
    WalkHeroTo(lurkerAt + Vec3(3.0f, 0.0f, 0.0f), 300);
    const bool rose = FramesUntil(100, *lurker, states, [&] {
        return std::find(states.begin(), states.end(), "Pursue") != states.end() ||
               std::find(states.begin(), states.end(), "Attack") != states.end();
    });
    EXPECT_TRUE(lurker->GetPoppedOut()) << Joined(states);
    EXPECT_TRUE(rose) << "it came for the hero: " << Joined(states);
}

} // namespace
} // namespace GAME
