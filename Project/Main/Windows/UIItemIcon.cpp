/*
 * Draws an item's picture with its overlay and fills in the request from which its rollover is
 * built. SetItem copies the id, bitmaps and overlay text from the item, and the picture then gives
 * the rectangle its size. Render remembers the parent offset, and GetRollover later uses it to
 * anchor the rollover at the place last drawn. Placement goes through the virtual DrawnRect, so
 * the equipment icon changes its anchor point from corner to centre without drawing code of its
 * own.
 */
#include "Main/Windows/UIItemIcon.h"

#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsTexture.h"
#include "Engine/Graphics/StyleManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectLookup.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Control/ControllerCharacter.h"
#include "Game/Items/Item.h"
#include "Game/Items/Player.h"
#include "Game/Rules/GameEngine.h"
#include "Main/Hud/UIPlayerHud.h"
#include "Main/Widgets/InGame/UIRolloverRequest.h"

namespace GAME {

namespace {

// Gives an empty string when there is no localization manager or no text for the tag, so callers
// need no null test.
std::u16string ItemIconLocalize(const std::string& tag)
{
    LocalizationManager* texts = LocalizationManager::Instance();
    const char16_t* text = texts != nullptr ? texts->Localize("SimpleStringFormat", tag.c_str()) : nullptr;
    return text != nullptr ? std::u16string(text) : std::u16string();
}

// Appends to the request, so lines already in it stay in front.
void ItemIconAddLines(const std::vector<GameTextLine>& lines, UIRolloverRequest& request)
{
    std::list<GameTextString> strings;
    GameTextLineToString(lines, strings);
    for (GameTextString& line : strings)
        request.lines.push_back(std::move(line));
}

} // namespace

// Plain icons carry the inventory label; the derived classes pass their own tag to the protected
// constructor.
UIItemIcon::UIItemIcon() : UIItemIcon("tagInventory") {}

UIItemIcon::UIItemIcon(const char* label) : labelTag(label)
{
    if (gGameEngine != nullptr)
        playerId = gGameEngine->GetPlayerId();
    if (gGameEngine != nullptr) {
        const std::string name = gGameEngine->GetDatabase().GetValue("itemOverlayFontName", "");
        // The style name is kept only if that style exists. Otherwise it stays empty and Render
        // leaves out the overlay text.
        if (!name.empty() && StyleManager::Get()->FindStyle(name) != nullptr)
            overlayStyle = name;
    }
}

Rect UIItemIcon::DrawnRect(const Vec2& offset) const
{
    return Rect(rect.x + offset.x, rect.y + offset.y, rect.width, rect.height);
}

// The position is the centre, so half the size is taken off. At full UI size a 64 by 96 picture at
// (100, 200) with no offset starts at (68, 152).
Rect UIEquippedItemIcon::DrawnRect(const Vec2& offset) const
{
    Rect size(0.0f, 0.0f, rect.width, rect.height);
    if (IsUIDownsized()) {
        ScaleXValues({&size.width});
        ScaleYValues({&size.height});
    }
    return Rect(rect.x + offset.x - size.width * 0.5f, rect.y + offset.y - size.height * 0.5f, size.width,
                size.height);
}

void UIItemIcon::Render(GraphicsCanvas& canvas, const Vec2& offset, float /*alpha*/)
{
    if (texture == nullptr)
        return;
    // Stored only when something is drawn. GetScreenPosition and GetRollover depend on it, so
    // before the first drawing they work with the initial offset.
    lastOffset = offset;
    const Rect drawn = DrawnRect(offset);
    const Rect source(0.0f, 0.0f, static_cast<float>(texture->GetWidth()), static_cast<float>(texture->GetHeight()));
    canvas.RenderRect(drawn, source, texture, Color(1.0f, 1.0f, 1.0f, 1.0f));
    const float right = drawn.x + drawn.width;
    const float bottom = drawn.y + drawn.height;
    if (overlayTexture != nullptr) {
        const float w = static_cast<float>(overlayTexture->GetWidth());
        const float h = static_cast<float>(overlayTexture->GetHeight());
        // The overlay keeps its own pixel size and is placed by its bottom-right corner, whatever
        // the size of the item picture.
        canvas.RenderRect(Rect(right - w, bottom - h, w, h), Rect(0.0f, 0.0f, w, h), overlayTexture,
                          Color(1.0f, 1.0f, 1.0f, 1.0f));
    }
    if (!overlayText.empty() && !overlayStyle.empty())
        canvas.RenderText(static_cast<int>(right - 1.0f), static_cast<int>(bottom), overlayText.c_str(), overlayStyle,
                          1.0f, GraphicsCanvas::XAlignRight, GraphicsCanvas::YAlignBottom);
}

void UIItemIcon::RenderBackground(GraphicsCanvas& canvas, const Vec2& offset, const Color& color, float inset)
{
    if (texture == nullptr)
        return;
    const Rect drawn = DrawnRect(offset);
    // The inset counts twice in the size: 2 on a 32 by 32 icon leaves a 28 by 28 fill that starts
    // 2 pixels in.
    canvas.RenderRect(Rect(drawn.x + inset, drawn.y + inset, drawn.width - 2.0f * inset, drawn.height - 2.0f * inset),
                      color);
}

// Overwrites every item-dependent field, so nothing of the previous item remains when the new one
// is null or has no overlay.
void UIItemIcon::SetItem(Item* item)
{
    itemId = item != nullptr ? item->GetObjectId() : 0;
    SetTexture(item != nullptr ? item->GetBitmap() : nullptr);
    overlayTexture = item != nullptr ? item->GetUIBitmapOverlay() : nullptr;
    overlayText.clear();
    if (item != nullptr)
        item->GetUIBitmapText(overlayText);
}

void UIItemIcon::SetItemById(uint32_t id) { SetItem(FindObject<Item>(id)); }

// Takes the size from the picture and scales it when the UI is downsized. A null picture leaves
// the old size in place, which does no harm because drawing stops without a picture.
void UIItemIcon::SetTexture(const GraphicsTexture* value)
{
    const bool differs = value != texture;
    texture = value;
    if (texture == nullptr)
        return;
    // The same picture with a size already scaled needs no work, so setting an item again does not
    // recompute its size.
    if (!differs && (widthScaled || heightScaled))
        return;
    rect.width = static_cast<float>(texture->GetWidth());
    rect.height = static_cast<float>(texture->GetHeight());
    if (IsUIDownsized()) {
        const Rect design = rect;
        ScaleRect(design, rect, UIScaleWidth | UIScaleHeight, true, true);
    }
}

void UIItemIcon::SetPosition(float x, float y)
{
    rect.x = x;
    rect.y = y;
}

Vec2 UIItemIcon::GetScreenPosition() const { return Vec2(lastOffset.x + rect.x, lastOffset.y + rect.y); }

// Uses the drawn rectangle because the stored position is the centre here, while callers expect
// the top-left corner.
Vec2 UIEquippedItemIcon::GetScreenPosition() const
{
    const Rect drawn = DrawnRect(lastOffset);
    return Vec2(drawn.x, drawn.y);
}

// Needs both a viewer and a living item for the text lines. The size, anchor and flags at the end
// are set in either case, so a vanished item gives a request without new lines.
void UIItemIcon::GetRollover(UIRolloverRequest& request)
{
    Player* viewer = playerId != 0 ? FindObject<Player>(playerId)
                                   : (gGameEngine != nullptr ? gGameEngine->GetMainPlayer() : nullptr);
    Item* item = FindObject<Item>(itemId);
    // Cleared first so that icons from an earlier use of the request do not count as comparisons,
    // which would also bring in the label line below.
    request.compareSources.clear();
    if (viewer != nullptr && item != nullptr) {
        if (comparison && gGameEngine != nullptr)
            if (auto* hud = dynamic_cast<UIPlayerHud*>(gGameEngine->GetUI()))
                hud->CollectEquippedIcons(*item, request.compareSources);
        // The label goes in ahead of the item's text, and only when labels are asked for or
        // equipped items are shown for comparison.
        if (request.labels || !request.compareSources.empty()) {
            const std::string style =
                gGameEngine != nullptr ? gGameEngine->GetGameTextStyleName(static_cast<GameTextClass>(1)) : "";
            request.lines.emplace_back(style, ItemIconLocalize(labelTag), false, 0);
        }
        std::vector<GameTextLine> lines;
        // Price lines are collected before the item's own text and so appear above it.
        if (marketId != 0 && gGameEngine != nullptr) {
            if (sell)
                gGameEngine->CreateUIPlayerSellText(marketId, itemId, lines);
            else
                gGameEngine->CreateUIPlayerBuyText(marketId, itemId, lines);
        }
        // The switch is set on the item itself, which others use too, so it is turned off again
        // right after the text is taken.
        item->SuppressTextDirections(marketId != 0);
        item->GetUIDisplayText(viewer, lines);
        item->SuppressTextDirections(false);
        ItemIconAddLines(lines, request);
        const auto* controller = FindObject<ControllerCharacter>(viewer->GetControllerId());
        if (controller != nullptr)
            request.isEquipped = controller->GetEquipmentCtrl().IsItemAttached(itemId);
    }
    request.isItem = true;
    request.requirement = !requirement;
    request.sampleText = u"The quick brown fox jumped";
    request.size[0] = kRolloverWidth;
    const Vec2 at = GetScreenPosition();
    Rect drawn = DrawnRect(lastOffset);
    request.anchorRect = Rect(at.x, at.y, drawn.width, drawn.height);
}

// The viewer id is not copied, so the text is made for this icon's own player.
void UIItemIcon::TakeRolloverOf(const UIItemIcon& shown)
{
    SetItemById(shown.GetItemId());
    SetMarketId(shown.GetMarketId());
    SetSellFlag(shown.GetSellFlag());
    SetComparisonFlag(shown.GetComparisonFlag());
    SetRequirementFlag(shown.GetRequirementFlag());
    // With a zero offset the position alone is the screen position. An icon at (32, 64) drawn at
    // offset (400, 300) gives (432, 364) here. The shown icon's corner is used, so a centred icon
    // also works.
    SetLastOffset(Vec2());
    const Vec2 screen = shown.GetScreenPosition();
    SetPosition(screen.x, screen.y);
}

} // namespace GAME
