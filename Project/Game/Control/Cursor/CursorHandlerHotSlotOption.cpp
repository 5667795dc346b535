/*
 * Carries a hot-slot option on the cursor and draws its picture centred on the display position.
 * SetId builds a skill option and passes it to SetOption, which owns it and keeps the loaded
 * texture in step with it. Completion depends on the option alone, so dropping it through Cancel
 * or ActivateWorld ends the drag.
 */
#include "Game/Control/Cursor/CursorHandlerHotSlotOption.h"

#include <string>

#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsTexture.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Items/Inventory/HotSlotOption.h"
#include "Game/Skills/Skill.h"

namespace GAME {

namespace {

GraphicsEngine* HotSlotCursorGraphics()
{
    return gEngine != nullptr ? gEngine->GetGraphicsEngine() : nullptr;
}

} // namespace

CursorHandlerHotSlotOption::~CursorHandlerHotSlotOption()
{
    // The unique_ptr frees the option but not the raw texture pointer, which has to go back to the
    // graphics engine.
    UnloadTexture();
}

void CursorHandlerHotSlotOption::UnloadTexture()
{
    if (texture != nullptr) {
        if (GraphicsEngine* graphics = HotSlotCursorGraphics())
            graphics->UnloadTexture(texture);
        texture = nullptr;
    }
}

void CursorHandlerHotSlotOption::SetOption(HotSlotOption* newOption)
{
    option.reset(newOption);
    UnloadTexture();
    if (option == nullptr)
        return;
    const std::string name = option->GetBitmapNameUp();
    GraphicsEngine* graphics = HotSlotCursorGraphics();
    // A null texture is a valid outcome: Render then draws nothing, yet the option is still
    // carried.
    if (!name.empty() && graphics != nullptr)
        texture = graphics->LoadTexture(name);
}

void CursorHandlerHotSlotOption::SetId(uint32_t skillId)
{
    option.reset();
    if (skillId == 0 || ObjectManager::Get()->GetObject<Skill>(skillId) == nullptr)
        return;
    // GetObject has already confirmed the skill, so id 0 or a stale id leaves the cursor empty.
    auto* made = new HotSlotOptionSkill(skillId);
    made->SetPlayer(GetPlayer());
    SetOption(made);
}

bool CursorHandlerHotSlotOption::Cancel()
{
    SetOption(nullptr);
    return true;
}

void CursorHandlerHotSlotOption::Render(GraphicsCanvas& canvas) const
{
    if (texture == nullptr)
        return;
    const float width = static_cast<float>(texture->GetWidth());
    const float height = static_cast<float>(texture->GetHeight());
    const Vec2& at = GetDisplayPosition();
    canvas.RenderRect(Rect(at.x - width * 0.5f, at.y - height * 0.5f, width, height), Rect(0, 0, width, height),
                      texture, Color(1, 1, 1, 1));
}

} // namespace GAME
