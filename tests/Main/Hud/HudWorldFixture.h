#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Engine/Display/InputDevice.h"
#include "Engine/Display/Viewport.h"
#include "Engine/Math/Rect.h"
#include "Engine/World/WorldVec3.h"
#include "Support/Game/FightWorld.h"
#include "Support/NullDevice.h"

namespace GAME {

class ControllerPlayer;
class GameCamera;
class InGameUI;
class Item;
class Player;

// The in-game screen over the fight world (names from the tags "tagPebble",
// "tagShard", "tagGem", "tagStuck" and "tagSatyr"): the hero at (10, 10) under a game
// camera looking down from (10, 12, 2), ground to pick, the test font for
// text, the item-label style, the actor box's pieces and a game-rules record
// that colours rare items "^y" and broken ones "^k". Drawing goes to the
// headless device, whose calls the tests read.
class HudWorldTest : public FightWorldTest
{
protected:
    static constexpr const char* kLabelRecord = "Records/Test/Labels/GroundItem.dbr";
    static constexpr const char* kLabelStyle = "Records/Test/Labels/Style.dbr";
    static constexpr const char* kPebble = "Records/Items/Pebble.dbr";
    static constexpr const char* kShard = "Records/Items/Shard.dbr";
    static constexpr const char* kGem = "Records/Items/Gem.dbr";
    static constexpr const char* kStuck = "Records/Items/Stuck.dbr";
    // Label background and its highlighted colour.
    static constexpr float kLabelBackground = 0.25f;
    static constexpr float kLabelHighlight = 0.75f;

    void SetUp() override;
    void TearDown() override;

    // An item from the record lying at (x, 0, z).
    Item* Drop(const std::string& record, float x, float z);
    // Where the camera shows the point, in screen pixels.
    Vec2 ScreenOf(const WorldVec3& point) const;
    void Mouse(int type, const Vec2& at);
    void MoveTo(const WorldVec3& point) { Mouse(InputDevice::MouseEvent::TypeState, ScreenOf(point)); }
    // A key with the action bound to it going down (or up).
    void Key(int action, bool down);
    void Draw();
    // The texts drawn since the last Draw began, in order.
    std::vector<std::u16string> DrawnTexts() const;
    std::vector<Rect> DrawnRects() const;
    void WriteTexture(const std::string& name, int width, int height);

    std::unique_ptr<InGameUI> ui;
    Viewport viewport;
    Player* hero = nullptr;
    ControllerPlayer* controller = nullptr;
    GameCamera* camera = nullptr;
    NullDeviceControl* control = nullptr;
};

} // namespace GAME
