#include <string>

#include <gtest/gtest.h>

#include "Engine/Display/InputDevice.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Framework/Options.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Math/Coords.h"
#include "Engine/Scene/Camera.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Control/ControllerPlayer.h"
#include "Game/Items/Item.h"
#include "Game/Items/Player.h"
#include "Game/Protocol/PlayerManagerClient.h"
#include "Game/Rules/GameCamera.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/TeamManager.h"
#include "Main/Hud/InGameUI.h"
#include "Support/Game/FightWorld.h"
#include "Support/WorldBuilder.h"

namespace GAME {
namespace {

// The hero in the fight world under the game camera: clicks at the screen
// points where the camera shows the ground, a goblin and a pebble.
class WorldClickTest : public FightWorldTest
{
protected:
    static constexpr const char* kControllerRecord = "Records/Controllers/Player/PlayerController.dbr";
    static constexpr const char* kPebble = "Records/Items/Pebble.dbr";

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(FightWorldTest::SetUp());
        controllerRecords.Controller(kControllerRecord, "ControllerPlayer");
        records.Record(kPebble, {{"Class", std::string("Item")}, {"unloadedBoundingBoxExtents", 0.3f}});
        hero = DynamicCast<Player>(Spawn(kHero, Vec3(10, 0, 10)));
        ASSERT_NE(hero, nullptr);
        Mount();
        hero->SetIsControllingCharacter(true);
        hero->SetTeam(TeamManager::DefaultPlayerTeam());
        controller = ObjectManager::Get()->GetObject<ControllerPlayer>(hero->GetControllerId());
        ASSERT_NE(controller, nullptr);
        ASSERT_NE(gGameEngine->GetPlayerManagerClient(), nullptr);
        gGameEngine->GetPlayerManagerClient()->SetMainPlayer(hero->GetObjectId());
        camera = gGameEngine->GetCamera();
        ASSERT_NE(camera, nullptr);
        camera->SetPlayer(hero);
        camera->SetTarget(hero->GetPathPosition());
        // The eye above and behind the hero, looking down at its feet.
        Camera eye;
        eye.SetType(Camera::Perspective);
        eye.SetFOV(0.8f);
        eye.SetCoords(Coords::LookAt(Vec3(10, 12, 2), Vec3(10, 0, 10), Vec3(0, 1, 0)));
        camera->SetRegionCamera(eye);
        ASSERT_EQ(camera->GetRegion(), region);
        camera->SetCameraDistance(20.0f);
        // Ground the camera's ray can meet, its top at height 0; the
        // characters walk through it.
        WorldBlock* ground = WorldBuilder(world).Block(region, Vec3(10, -1, 10), Vec3(40, 1, 40));
        ASSERT_NE(ground, nullptr);
        ground->collides = false;
        StepFrames(1, 16);
        gGameEngine->SetGameLoading(false);
        // Items are clicked without holding a label key.
        gEngine->GetOptions()->SetBool(Options::lockItemPickup, false);
        // The screen learns its world view from its first update.
        ui.Update();
        const GraphicsEngine* graphics = gEngine->GetGraphicsEngine();
        ASSERT_TRUE(graphics != nullptr && graphics->GetCanvas() != nullptr);
        viewport = ui.GetViewport(*graphics->GetCanvas());
        ASSERT_GT(viewport.GetWidth(), 0);
    }

    // A press of the button where the camera shows the point.
    void Press(const WorldVec3& point, bool left = true)
    {
        const Vec2 at = camera->Project(point, viewport);
        InputDevice::MouseEvent event;
        event.type = left ? InputDevice::MouseEvent::TypeLeftDown : InputDevice::MouseEvent::TypeRightDown;
        event.left = left ? 1 : 0;
        event.right = left ? 0 : 1;
        event.x = at.x;
        event.y = at.y;
        ui.HandleMouseEvent(event);
    }
    std::string State() const
    {
        const char* name = controller->GetExecutingStateName();
        return name != nullptr ? name : "";
    }

    InGameUI ui{nullptr};
    Viewport viewport;
    Player* hero = nullptr;
    ControllerPlayer* controller = nullptr;
    GameCamera* camera = nullptr;
};

// A left click on the ground walks the hero there; on a foe it makes the foe
// the combat enemy and goes for it; on an item it goes for the item.
TEST_F(WorldClickTest, ALeftClickWalksChoosesTheFoeAndGoesForItems)
{
    Press(At(15, 10));
    EXPECT_EQ(State(), "MoveTo");
    EXPECT_LT((controller->GetCurrentPointOfInterest() - At(15, 10)).Length(), 0.2f);

    controller->ClearTarget();
    Item* pebble = ObjectManager::Get()->CreateObjectFromFile<Item>(kPebble);
    ASSERT_NE(pebble, nullptr);
    ASSERT_TRUE(world.AddEntity(pebble, WorldCoords(region, Coords::FromOrigin(Vec3(14, 0, 12))), true));
    Press(At(14, 12));
    EXPECT_EQ(State(), "MoveToItem");
    EXPECT_EQ(controller->GetCurrentAlly(), pebble->GetObjectId());
    EXPECT_EQ(controller->GetCombatAlly(), 0u) << "an item is no ally";

    controller->ClearTarget();
    Character* goblin = Spawn(kGoblin, Vec3(7, 0, 13));
    ASSERT_NE(goblin, nullptr);
    goblin->SetTeam(TeamManager::DefaultMonsterTeam());
    WorldVec3 body = goblin->GetPathPosition();
    body.TranslateInRegion(Vec3(0, 0.3f, 0));
    Press(body);
    EXPECT_EQ(controller->GetCombatEnemy(), goblin->GetObjectId());
    EXPECT_EQ(controller->GetCombatAlly(), 0u);
}

// While the button is held after a move, the hero follows the cursor; once
// it is released, moving the mouse does nothing.
TEST_F(WorldClickTest, AHeldButtonFollowsTheCursorUntilReleased)
{
    uint8_t held = 1;
    const auto send = [this, &held](int type, const WorldVec3& point) {
        const Vec2 at = camera->Project(point, viewport);
        InputDevice::MouseEvent event;
        event.type = type;
        event.left = type == InputDevice::MouseEvent::TypeLeftUp ? 0 : held;
        event.x = at.x;
        event.y = at.y;
        ui.HandleMouseEvent(event);
    };
    send(InputDevice::MouseEvent::TypeLeftDown, At(15, 10));
    ASSERT_EQ(State(), "MoveTo");
    send(InputDevice::MouseEvent::TypeState, At(10, 16));
    EXPECT_LT((controller->GetCurrentPointOfInterest() - At(10, 16)).Length(), 0.2f);
    EXPECT_TRUE(controller->IsCommandRepeated());
    send(InputDevice::MouseEvent::TypeLeftUp, At(10, 16));
    held = 0;
    send(InputDevice::MouseEvent::TypeState, At(5, 10));
    EXPECT_LT((controller->GetCurrentPointOfInterest() - At(10, 16)).Length(), 0.2f);
}

} // namespace
} // namespace GAME
