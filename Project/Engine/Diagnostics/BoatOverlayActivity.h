#pragma once

#include "Engine/Diagnostics/OverlayActivity.h"
#include "Engine/Math/Vec2.h"

namespace GAME {

class GraphicsEngine;
class GraphicsTexture;

// A map with a ship sailing across it for five seconds. The map flickers
// between two pictures every half second; the ship moves at an even pace
// from its start to its end. Drawn in a 1024 x 768 screen space.
class BoatOverlayActivity : public OverlayActivity
{
public:
    static constexpr int kDuration = 5000;
    static constexpr int kFlickerPeriod = 500;

    // Loads its textures through the engine's graphics engine.
    BoatOverlayActivity();
    // Loads its textures through the given graphics engine, which must
    // outlive the activity. Without one it draws nothing.
    explicit BoatOverlayActivity(GraphicsEngine* graphics);
    ~BoatOverlayActivity() override;

    // Finished once more than five seconds have passed.
    void Update(int elapsed) override;
    void Render(GraphicsCanvas& canvas) override;

    int GetElapsed() const { return elapsed; }
    // Where the ship's top-left corner is drawn now.
    Vec2 GetShipPosition() const;

private:
    // Whole, at its own size, with its top-left corner at the position;
    // a texture that did not load is skipped.
    static void DrawWhole(GraphicsCanvas& canvas, const GraphicsTexture* texture, const Vec2& topLeft);

    GraphicsEngine* graphics = nullptr;
    int elapsed = 0;
    const GraphicsTexture* firstMap = nullptr;
    const GraphicsTexture* secondMap = nullptr;
    const GraphicsTexture* ship = nullptr;
    Vec2 start{350.0f, 460.0f};
    Vec2 end{700.0f, 314.0f};
};

} // namespace GAME
