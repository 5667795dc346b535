/*
 * Works in two passes: Update rebuilds the list of screen positions and numbers from the world,
 * and Render draws that list without looking at the world again. What is drawn is therefore as old
 * as the last Update, and entries added by hand last only until the next one.
 */
#include "Main/App/AbilityOverlay.h"

#include <cstdio>

#include "Engine/Framework/Engine.h"
#include "Engine/Math/Color.h"
#include "Engine/Math/Rect.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsFont.h"
#include "Engine/Graphics/StyleManager.h"
#include "Engine/World/World.h"
#include "Engine/World/WorldFrustum.h"
#include "Game/Characters/Character.h"
#include "Game/Rules/GameCamera.h"
#include "Game/Rules/GameEngine.h"
#include "Main/App/Game.h"

namespace GAME {

void AbilityOverlay::Update()
{
    // Cleared before the checks, so a missing world or camera leaves no old labels behind.
    entries.clear();
    World* world = gEngine != nullptr ? gEngine->GetWorld() : nullptr;
    GameCamera* camera = gGameEngine != nullptr ? gGameEngine->GetCamera() : nullptr;
    if (world == nullptr || camera == nullptr || gGame == nullptr)
        return;
    const Viewport& viewport = gGame->GetViewport();
    std::vector<Entity*> inView;
    world->GetEntitiesInFrustum(inView, camera->GetFrustum(viewport), true, EntityListInitialized, false, true);
    for (Entity* entity : inView) {
        const Character* character = DynamicCast<Character>(entity);
        if (character == nullptr)
            continue;
        const Vec2 position = camera->Project(character->GetCoords().GetOrigin(), viewport);
        // The casts cut off the fraction: 87.9 is shown as 87.
        entries.push_back({position.x, position.y, static_cast<int>(character->DesignerCalculateOffensiveAbility(0.0f)),
                           static_cast<int>(character->DesignerCalculateDefensiveAbility(0.0f))});
    }
}

void AbilityOverlay::Render(GraphicsCanvas& canvas)
{
    if (style == nullptr || style->font == nullptr)
        return;
    const float halfSize = static_cast<float>(style->size) * 0.5f;
    for (const Entry& entry : entries) {
        // Two ints of 11 characters each make a text of 31, well within the buffer.
        char text[64];
        std::snprintf(text, sizeof text, "OA: %d DA: %d", entry.offensive, entry.defensive);
        // Half the text width centres it: a text 80 wide at x 400 starts at 360.
        const float left = entry.x - static_cast<float>(style->font->GetTextWidth(text, style->size, style->style)) * 0.5f;
        // Drawn in this order, so the white text ends up on top of both black ones.
        const struct
        {
            float dx, dy;
            Color color;
        } draws[] = {
            {0.0f, 5.0f, Color(0.0f, 0.0f, 0.0f, 1.0f)},
            {1.0f, 6.0f, Color(0.0f, 0.0f, 0.0f, 0.75f)},
            {-1.0f, 4.0f, Color(1.0f, 1.0f, 1.0f, 1.0f)},
        };
        for (const auto& draw : draws)
            canvas.RenderText(Rect(left + draw.dx, entry.y + draw.dy - halfSize, 0.0f, 0.0f), draw.color, text,
                              style->font, style->size, GraphicsCanvas::XAlignLeft, GraphicsCanvas::YAlignTop, false, 0,
                              style->style, style->filter);
    }
}

} // namespace GAME
