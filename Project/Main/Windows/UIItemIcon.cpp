#include "Main/Windows/UIItemIcon.h"

#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsTexture.h"
#include "Engine/Records/ObjectLookup.h"
#include "Game/Items/Item.h"

namespace GAME {

void UIItemIcon::Render(GraphicsCanvas& canvas, const Vec2& offset, float /*alpha*/)
{
    lastOffset = offset;
    if (texture == nullptr)
        return;
    const Rect source(0.0f, 0.0f, static_cast<float>(texture->GetWidth()), static_cast<float>(texture->GetHeight()));
    canvas.RenderRect(Rect(rect.x + offset.x, rect.y + offset.y, rect.width, rect.height), source, texture,
                      Color(1.0f, 1.0f, 1.0f, 1.0f));
}

void UIItemIcon::SetItem(Item* item)
{
    itemId = item != nullptr ? item->GetObjectId() : 0;
    SetTexture(item != nullptr ? item->GetBitmap() : nullptr);
}

void UIItemIcon::SetItemById(uint32_t id) { SetItem(FindObject<Item>(id)); }

void UIItemIcon::SetTexture(const GraphicsTexture* value)
{
    texture = value;
    if (texture != nullptr) {
        rect.width = static_cast<float>(texture->GetWidth());
        rect.height = static_cast<float>(texture->GetHeight());
    }
}

void UIItemIcon::SetPosition(float x, float y)
{
    rect.x = x;
    rect.y = y;
}

Vec2 UIItemIcon::GetScreenPosition() const { return Vec2(lastOffset.x + rect.x, lastOffset.y + rect.y); }

} // namespace GAME
