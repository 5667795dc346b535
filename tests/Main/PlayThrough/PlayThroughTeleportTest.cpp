// The demo's teleport shrines as a player meets them: walking up to the vale's shrine finds
// it, a click on it opens the teleport map listing both shrines, and a press on the meadows'
// shrine there carries the hero across the world to it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Display/EWindow.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Levels/InstanceGroupManager.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Game/Creatures/StrategicMovementTeleportShrine.h"
#include "Game/Items/Player.h"
#include "Game/Rules/GameEngine.h"
#include "Main/App/Game.h"
#include "Main/Hud/InGameUI.h"
#include "Main/Hud/UIPlayerHud.h"
#include "Main/Windows/UITeleportZonePanel.h"
#include "Main/Windows/UIWorldMap.h"
#include "Support/PlayThrough/InProcessPlay.h"
#include "Support/PlayThrough/WindowPointer.h"

namespace GAME {
namespace {

constexpr const char* kValeZone = "Records/InGameUI/TeleportMap/Zones/Vale.dbr";
constexpr const char* kMeadowsZone = "Records/InGameUI/TeleportMap/Zones/Meadows.dbr";

// The demo's shrines by their place in the world: the vale's in the first region, the
// meadows' in the second.
struct TeleportStepShrines
{
    StrategicMovementTeleportShrine* vale = nullptr;
    StrategicMovementTeleportShrine* meadows = nullptr;
};

TeleportStepShrines TeleportStepFindShrines()
{
    TeleportStepShrines shrines;
    std::vector<Entity*> entities;
    gEngine->GetWorld()->GetEntities(entities, EntityListAll);
    for (Entity* entity : entities) {
        auto* shrine = DynamicCast<StrategicMovementTeleportShrine>(entity);
        if (shrine == nullptr)
            continue;
        (shrine->GetCoords().GetRegion() == gEngine->GetWorld()->GetRegion(0) ? shrines.vale : shrines.meadows) = shrine;
    }
    return shrines;
}

class PlayThroughTeleportTest : public InProcessPlayTest
{
protected:
    // Where the middle of the shrine's stone shows.
    Vec2 ShrineOnScreen(const Entity& shrine) const
    {
        WorldVec3 middle = shrine.GetCoords().GetOrigin();
        middle.TranslateInRegion(Vec3(0.0f, 1.5f, 0.0f));
        return OnScreen(middle);
    }
    // Clicks on the ground, three units at a time, towards the shrine until it shows.
    void WalkUntilShrineInView(Player& hero, const Entity& shrine)
    {
        for (int step = 0; step < 14 && !InWindow(ShrineOnScreen(shrine)); ++step) {
            const WorldVec3 from = hero.GetCoords().GetOrigin();
            Vec3 towards = shrine.GetCoords().GetOrigin() - from;
            towards.y = 0.0f;
            WorldVec3 ground(from.GetRegion(),
                             from.GetRegionPosition() + towards.Unit() * std::min(3.0f, towards.Length()));
            ASSERT_TRUE(InWindow(OnScreen(ground)));
            Click(OnScreen(ground));
            Frames(30);
        }
    }
    static float WorldDistance(const Entity& a, const Entity& b)
    {
        const auto place = [](const Entity& entity) {
            const IntVec3& offset = entity.GetCoords().GetRegion()->GetOffsetFromWorld();
            const Vec3 at = entity.GetCoords().GetOrigin().GetRegionPosition();
            return Vec3(at.x + static_cast<float>(offset.x), at.y + static_cast<float>(offset.y),
                        at.z + static_cast<float>(offset.z));
        };
        return (place(a) - place(b)).Length();
    }
};

TEST_F(PlayThroughTeleportTest, AShrineFoundAndClickedOpensTheMapWhoseOtherShrineCarriesTheHeroThere)
{
    Player* hero = EnterWorld(&clock);
    ASSERT_NE(hero, nullptr);
    pointer = std::make_unique<WindowPointer>(game->GetWindow()->GetSystemWindow());
    Frames(5);
    TeleportStepShrines shrines = TeleportStepFindShrines();
    ASSERT_NE(shrines.vale, nullptr) << "the vale's shrine stands in the world";
    ASSERT_NE(shrines.meadows, nullptr) << "the meadows' shrine stands in the world";
    const UniqueId valeId = shrines.vale->GetUniqueID();
    const UniqueId meadowsId = shrines.meadows->GetUniqueID();
    EXPECT_FALSE(hero->IsTeleportUIDKnown(valeId));
    // The hero has been to the meadows before: its save keeps the shrines it found.
    hero->AddTeleportUID(meadowsId);

    ASSERT_NO_FATAL_FAILURE(WalkUntilShrineInView(*hero, *shrines.vale));
    ASSERT_TRUE(InWindow(ShrineOnScreen(*shrines.vale)));
    UIPlayerHud* hud = game->GetInGameUI()->GetPlayerHud();
    UIWorldMap* map = hud->GetWorldMap();
    ASSERT_NE(map, nullptr);
    ASSERT_FALSE(map->IsVisible());
    Click(ShrineOnScreen(*shrines.vale));
    for (int frame = 0; frame < 300 && !map->IsVisible(); ++frame)
        Frame();
    ASSERT_TRUE(map->IsVisible()) << "the teleport map did not open at the shrine";
    EXPECT_TRUE(hero->IsTeleportUIDKnown(valeId)) << "walking up to the shrine found it";
    const std::vector<int>& pages = gGameEngine->GetTutorialUnlockList();
    EXPECT_NE(std::find(pages.begin(), pages.end(), 9), pages.end()) << "finding a shrine unlocks its hint";
    EXPECT_EQ(map->GetTeleportSource(), shrines.vale->GetObjectId());
    Frames(2);

    // Both zones listed, each with its shrine; the hero's zone selected.
    UITeleportZonePanel* vale = map->GetPanel(kValeZone);
    UITeleportZonePanel* meadows = map->GetPanel(kMeadowsZone);
    ASSERT_TRUE(vale != nullptr && meadows != nullptr);
    EXPECT_TRUE(vale->IsCurrent());
    EXPECT_FALSE(meadows->IsCurrent());
    ASSERT_EQ(vale->GetIcons().size(), 1u);
    ASSERT_EQ(meadows->GetIcons().size(), 1u);
    EXPECT_TRUE(meadows->GetIcons()[0].own);
    EXPECT_EQ(meadows->GetIcons()[0].name, u"Shrine of the Meadows");

    const Rect window = map->GetWindowRect();
    const Rect icon = meadows->GetIcons()[0].rect;
    Click(Vec2(window.x + icon.x + icon.width / 2.0f, window.y + icon.y + icon.height / 2.0f));
    EXPECT_FALSE(map->IsVisible()) << "the map closes on the journey";
    const auto arrived = [&] {
        return hero->GetCoords().GetRegion() == shrines.meadows->GetCoords().GetRegion() &&
               WorldDistance(*hero, *shrines.meadows) < 4.0f && !gGameEngine->IsGameWaiting();
    };
    for (int frame = 0; frame < 400 && !arrived(); ++frame)
        Frame();
    EXPECT_EQ(hero->GetCoords().GetRegion(), shrines.meadows->GetCoords().GetRegion()) << "in the meadows";
    EXPECT_LT(WorldDistance(*hero, *shrines.meadows), 4.0f) << "at their shrine";
    EXPECT_FALSE(gGameEngine->IsGameWaiting()) << "the journey is over";
}

} // namespace
} // namespace GAME
