/*
 * Plays a timed ship crossing over a flickering map and holds its three textures for its own
 * lifetime. The constructor loads them and the destructor gives them back to the same graphics
 * engine. Update advances a single clock, elapsed, and Render derives both the map picture and the
 * ship's position from it, so drawing changes no state.
 */
#include "Engine/Diagnostics/BoatOverlayActivity.h"

#include <climits>

#include "Engine/Math/Color.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Math/Rect.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"

namespace GAME {

namespace {

const Vec2 kScreenCentre(512.0f, 384.0f);
const Color kWhite(1.0f, 1.0f, 1.0f, 1.0f);

GraphicsEngine* GetEngineGraphics()
{
    return gEngine != nullptr ? gEngine->GetGraphicsEngine() : nullptr;
}

} // namespace

BoatOverlayActivity::BoatOverlayActivity() : BoatOverlayActivity(GetEngineGraphics())
{
}

BoatOverlayActivity::BoatOverlayActivity(GraphicsEngine* graphics) : graphics(graphics)
{
    // Without a graphics engine the three textures keep their null defaults, and Render skips null
    // textures.
    if (graphics == nullptr)
        return;
    firstMap = graphics->LoadTexture("Sandbox/Tobrin/BoatMap.tex");
    secondMap = graphics->LoadTexture("Sandbox/Tobrin/BoatMap2.tex");
    ship = graphics->LoadTexture("Sandbox/Tobrin/PirateShip.tex");
}

BoatOverlayActivity::~BoatOverlayActivity()
{
    if (graphics == nullptr)
        return;
    graphics->UnloadTexture(firstMap);
    graphics->UnloadTexture(secondMap);
    graphics->UnloadTexture(ship);
}

void BoatOverlayActivity::Update(int milliseconds)
{
    // Time only runs forward, and a long run of frames cannot wrap it.
    if (milliseconds > 0)
        elapsed = milliseconds > INT_MAX - elapsed ? INT_MAX : elapsed + milliseconds;
    // Strictly greater: at exactly 5000 ms the activity still runs, so the ship can be drawn at
    // its end point.
    if (elapsed > kDuration)
        SetFinished();
}

// Linear in elapsed: at 2500 ms half of (350, -146) is added to (350, 460), which gives (525,
// 387).
Vec2 BoatOverlayActivity::GetShipPosition() const
{
    // At the end after exactly five seconds.
    return start + (end - start) * (static_cast<float>(elapsed) * (1.0f / kDuration));
}

void BoatOverlayActivity::Render(GraphicsCanvas& canvas)
{
    // The second picture first, then the pictures take turns every half second.
    const GraphicsTexture* map = (elapsed / kFlickerPeriod) % 2 == 0 ? secondMap : firstMap;
    if (map != nullptr)
    {
        // Half the size is taken off the centre to get the top-left corner: a 512 x 256 map starts
        // at (256, 256).
        const Vec2 halfSize(static_cast<float>(map->GetWidth()) * 0.5f, static_cast<float>(map->GetHeight()) * 0.5f);
        DrawWhole(canvas, map, kScreenCentre - halfSize);
    }
    DrawWhole(canvas, ship, GetShipPosition());
}

void BoatOverlayActivity::DrawWhole(GraphicsCanvas& canvas, const GraphicsTexture* texture, const Vec2& topLeft)
{
    if (texture == nullptr)
        return;
    const float width = static_cast<float>(texture->GetWidth());
    const float height = static_cast<float>(texture->GetHeight());
    canvas.RenderRect(Rect(topLeft.x, topLeft.y, width, height), Rect(0.0f, 0.0f, width, height), texture, kWhite);
}

} // namespace GAME
