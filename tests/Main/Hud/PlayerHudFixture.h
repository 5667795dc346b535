#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Engine/Math/Rect.h"
#include "Game/Rules/GameEngine.h"
#include "Support/EngineFixture.h"
#include "Support/GameRecordWriter.h"
#include "Support/NullDevice.h"

namespace GAME {

class Player;

// An engine on the headless device over a HUD layout of our own: the toolbar
// area (1024 x 64 at the bottom, centred), the portrait area (300 x 120, 10
// from the left and 80 above the bottom) and the compass area (top right),
// a 1024 x 54 toolbar base 10 below the toolbar's top, 30 x 60 end caps
// outside it, a 100 x 100 portrait frame at the portrait's corner, health and
// mana bars of 180 x 14 at (110, 30) and (110, 54) of the portrait, an
// experience bar of 600 x 6 at (200, 2) and the character button (40 x 40)
// at (760, 20) of the toolbar, the health bar's rollover (style
// "Records/Test/Hud/Panel.dbr") and the paused text's style in the test font.
class PlayerHudFixture : public EngineFixture
{
protected:
    static constexpr const char* kPausedStyle = "Records/UI/FontStyles/CinematicText.dbr";
    // A player of 100 life and 40 mana whose levels need playerLevel x 100
    // experience in all, up to level 5.
    static constexpr const char* kHero = "Records/Test/Hero.dbr";

    void SetUp() override;
    void TearDown() override;
    // The records and the engine at that screen size.
    void Start(int width = 1024, int height = 768);
    // Start, then game rules whose main player is a new hero.
    Player* StartWithHero(int width = 1024, int height = 768);

    // The rectangles drawn since the last Clear, textured or not, in order.
    std::vector<Rect> DrawnRects() const;
    std::vector<NullDeviceCall> Shapes() const;
    void Clear() const;
    void WriteTexture(const std::string& name, int width, int height);

    GameRecordWriter records;
    NullDeviceControl* control = nullptr;
    std::unique_ptr<GameEngine> rules;
};

// Where rect lies in the list, -1 when it is not there.
int IndexOfRect(const std::vector<Rect>& rects, const Rect& rect);

} // namespace GAME
