/*
 * Draws one selectable entry as a picture with a text beside it, and supplies its rollover.
 * Refresh works out texture, text and size, from the option if there is one and otherwise from the
 * values LoadFromRecord read, so loading has to come before refreshing. Render, the hit test and
 * the rollover then share that size and the position last given to SetDrawPosition. Render and the
 * hit test ignore the offset they are passed.
 */
#include "Main/Hud/UIHotSlotOptionIcon.h"

#include <algorithm>
#include <list>
#include <vector>

#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Items/Inventory/HotSlotOption.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/GameText.h"
#include "Main/Widgets/InGame/UIRolloverRequest.h"

namespace GAME {

namespace {

const Color kOptionIconHighlight(0.0f, 1.0f, 0.0f, 0.5f);

// Gives an empty string when there is no localization manager or it returns null, so callers need
// no null check.
std::u16string OptionIconLocalized(const std::string& tag)
{
    LocalizationManager* texts = LocalizationManager::Instance();
    const char16_t* text = texts != nullptr ? texts->Localize("SimpleStringFormat", tag.c_str()) : nullptr;
    return text != nullptr ? std::u16string(text) : std::u16string();
}

std::string OptionIconTextStyle(int textClass)
{
    return gGameEngine != nullptr ? gGameEngine->GetGameTextStyleName(static_cast<GameTextClass>(textClass))
                                  : std::string();
}

} // namespace

// The parameter hides the member of the same name: inside the body, option means the pointer that
// was just moved from, not the stored one.
UIHotSlotOptionIcon::UIHotSlotOptionIcon(std::unique_ptr<HotSlotOption> option) : option(std::move(option))
{
    label.SetText(std::u16string());
}

// Defined here because unique_ptr needs the complete HotSlotOption to delete it, and the header
// only declares that class.
UIHotSlotOptionIcon::~UIHotSlotOptionIcon() = default;

void UIHotSlotOptionIcon::LoadFromRecord(const std::string& recordName)
{
    if (recordName.empty())
        return;
    label.LoadFromRecord(recordName);
    ObjectManager* objects = ObjectManager::Get();
    objects->LoadTableFile(recordName);
    const LoadTable& table = objects->GetLoadTable(recordName);
    displayTag = table.GetValue("displayTag", "");
    displayBitmap = table.GetValue("displayBitmap", "");
}

void UIHotSlotOptionIcon::Refresh()
{
    std::u16string text;
    if (option) {
        bitmap.SetTexture(option->GetBitmapNameUp());
        size = bitmap.HasTexture() ? Vec2(static_cast<float>(bitmap.GetTextureWidth()),
                                          static_cast<float>(bitmap.GetTextureHeight()))
                                   : Vec2(kDefaultSize, kDefaultSize);
        option->GetDisplayName(text);
    } else {
        bitmap.SetTexture(displayBitmap);
        size = Vec2(kDefaultSize, kDefaultSize);
        text = displayTag.empty() ? std::u16string() : OptionIconLocalized(displayTag);
    }
    label.SetText(text);
    // The text gets 4 units of slack: a label 100 wide with a text 120 wide gives 124, and beside
    // a picture 32 wide size.x becomes 156.
    labelWidth = std::max(static_cast<float>(label.GetWidth()), static_cast<float>(label.GetTextWidth(text)) + 4.0f);
    // Both branches assign size afresh, so repeated calls do not add up the label width.
    size.x += labelWidth;
}

void UIHotSlotOptionIcon::Render(GraphicsCanvas& canvas, const Vec2& /*offset*/, float alpha)
{
    const float pictureWidth = size.x - labelWidth;
    if (bitmap.HasTexture()) {
        const Rect source(0.0f, 0.0f, static_cast<float>(bitmap.GetTextureWidth()),
                          static_cast<float>(bitmap.GetTextureHeight()));
        // An option's picture is drawn at its texture size; the layout's is scaled to 32 by 32,
        // matching the size Refresh set.
        const float pictureHeight = option ? source.height : kDefaultSize;
        const float width = option ? source.width : kDefaultSize;
        canvas.RenderRect(Rect(drawnAt.x, drawnAt.y, width, pictureHeight), source, bitmap.GetTexture(),
                          Color(1.0f, 1.0f, 1.0f, alpha));
    }
    label.RenderAt(canvas, drawnAt.x + pictureWidth, drawnAt.y);
    if (highlighted)
        canvas.RenderRect(GetBounds(), kOptionIconHighlight);
}

bool UIHotSlotOptionIcon::HandleMouseEvent(const InputDevice::MouseEvent& event, const Vec2& /*offset*/,
                                           UIWidget** taker)
{
    const bool on = GetBounds().Contains(Vec2(event.x, event.y));
    // taker is written only on a hit, and may be null.
    if (on && taker != nullptr)
        *taker = this;
    return on;
}

void UIHotSlotOptionIcon::GetRollover(UIRolloverRequest& request)
{
    request.placement = UIRolloverRequest::PlaceRight;
    request.anchorRect = GetBounds();
    if (option) {
        std::vector<GameTextLine> lines;
        option->GetRolloverText(lines);
        std::list<GameTextString> texts;
        GameTextLineToString(lines, texts);
        request.lines.assign(texts.begin(), texts.end());
        request.size[0] = kRolloverWidth;
        // Only the position is replaced; the anchor keeps the icon's width and height.
        request.anchorRect.x = kRolloverX;
        request.anchorRect.y = 0.0f;
        if (option->GetType() == HotSlotOption::SLOT_TYPE_SKILL) {
            request.widthMode = UIRolloverRequest::WidthSample;
            request.sampleText = kSkillSample;
            request.sampleStyle = OptionIconTextStyle(kSkillTextClass);
        }
        return;
    }
    request.lines.emplace_back(OptionIconTextStyle(0), OptionIconLocalized(displayTag), true, 0);
}

} // namespace GAME
