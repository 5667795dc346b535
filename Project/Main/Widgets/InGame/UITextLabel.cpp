/*
 * Shows a texture in the middle of a box and describes it in a rollover: a name line and, when the
 * record has a tag for the case, a line about availability. The record supplies box, styles and
 * tags, the texture comes through SetTexture, and the owner writes text and count. Render also
 * remembers the offset it drew at; GetShiftedOrigin and GetRollover add it to give screen
 * positions, so they reflect the last drawing and not a later move of the parent.
 */
#include "Main/Widgets/InGame/UITextLabel.h"

#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsTexture.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Text/LocalizationManager.h"
#include "Main/Widgets/InGame/UIBitmap.h"
#include "Main/Widgets/InGame/UIRolloverRequest.h"

namespace GAME {

// The label owns the texture it loaded in SetTexture and must release it.
UITextLabel::~UITextLabel() { UnloadUITexture(texture); }

void UITextLabel::LoadFromRecord(const std::string& recordName)
{
    if (recordName.empty())
        return;
    ObjectManager* objects = ObjectManager::Get();
    objects->LoadTableFile(recordName);
    const LoadTable& table = objects->GetLoadTable(recordName);
    rect = Rect(static_cast<float>(table.GetInt("itemX", 0)), static_cast<float>(table.GetInt("itemY", 0)),
                static_cast<float>(table.GetInt("itemXSize", 0)), static_cast<float>(table.GetInt("itemYSize", 0)));
    if (IsUIDownsized())
        ScaleRect(Rect(rect), rect, UIScaleAll, false, true);
    rolloverStyleName = table.GetValue("rolloverStyleName", "");
    textStyleName = table.GetValue("textStyleName", "");
    rolloverTagNotAvailable = table.GetValue("rolloverTagNotAvailable", "");
    textStyleNameNotAvailable = table.GetValue("textStyleNameNotAvailable", "");
    rolloverTagAvailableCount = table.GetValue("rolloverTagAvailableCount", "");
    textStyleNameAvailable = table.GetValue("textStyleNameAvailable", "");
}

void UITextLabel::SetTexture(const std::string& name)
{
    if (name == textureName)
        return;
    textureName = name;
    UnloadUITexture(texture);
    if (!name.empty())
        texture = LoadUITexture(name);
}

void UITextLabel::SetPosition(const Vec2& design)
{
    rect.x = design.x;
    rect.y = design.y;
    // Only the position is scaled, because the size was already scaled at load and would otherwise
    // get the factor twice.
    if (IsUIDownsized())
        ScaleRect(Rect(rect), rect, UIScalePosition, false, true);
}

Vec2 UITextLabel::GetShiftedOrigin()
{
    // A 40 by 40 box at (100, 80), last drawn at offset (10, 0), gives (90, 60).
    return Vec2(rect.x - rect.width / 2.0f + lastOffset.x, rect.y - rect.height / 2.0f + lastOffset.y);
}

void UITextLabel::Render(GraphicsCanvas& canvas, const Vec2& offset, float /*alpha*/)
{
    // Returning here leaves lastOffset at its earlier value.
    if (texture == nullptr)
        return;
    const Rect texels(0.0f, 0.0f, static_cast<float>(texture->GetWidth()), static_cast<float>(texture->GetHeight()));
    Rect icon = texels;
    // Only the drawn size changes; texels still spans the whole texture as the source.
    if (IsUIDownsized())
        ScaleRect(texels, icon, UIScaleWidth | UIScaleHeight, true, false);
    const Rect box(rect.x + offset.x, rect.y + offset.y, rect.width, rect.height);
    // An icon 32 wide in a box of 40 leaves 4 on each side; one 48 wide sticks out by 4 on each
    // side.
    const Rect destination(box.x + (box.width - icon.width) / 2.0f, box.y + (box.height - icon.height) / 2.0f,
                           icon.width, icon.height);
    canvas.RenderRect(destination, texels, texture, useColor ? color : Color(1.0f, 1.0f, 1.0f, 1.0f));
    lastOffset = offset;
}

bool UITextLabel::HandleMouseEvent(const InputDevice::MouseEvent& event, const Vec2& offset, UIWidget** taker)
{
    const Rect box(rect.x + offset.x, rect.y + offset.y, rect.width, rect.height);
    if (!box.Contains(Vec2(event.x, event.y)))
        return false;
    if (taker != nullptr)
        *taker = this;
    return true;
}

void UITextLabel::GetRollover(UIRolloverRequest& request)
{
    // A label without a name leaves the request untouched.
    if (text.empty())
        return;
    request.lines.emplace_back(textStyleName, text, false, 0);
    LocalizationManager* texts = LocalizationManager::Instance();
    // A count of 0 or less means not available, 1 or more available. If the tag for the case is
    // empty the name stands alone; if the lookup yields no text, an empty line is still added.
    if (count < 1 && !rolloverTagNotAvailable.empty()) {
        const char16_t* line = texts != nullptr ? texts->Localize("SimpleStringFormat", rolloverTagNotAvailable.c_str())
                                                : nullptr;
        request.lines.emplace_back(textStyleNameNotAvailable, line != nullptr ? line : u"", true, 0);
    } else if (count >= 1 && !rolloverTagAvailableCount.empty()) {
        // The tag is itself the format, the count its argument.
        const char16_t* line = texts != nullptr ? texts->Localize(rolloverTagAvailableCount.c_str(), count) : nullptr;
        request.lines.emplace_back(textStyleNameAvailable, line != nullptr ? line : u"", true, 0);
    }
    request.styleRecord = rolloverStyleName;
    request.widthMode = UIRolloverRequest::WidthSample;
    request.sampleText = kSampleText;
    request.sampleStyle = textStyleName;
    request.placement = UIRolloverRequest::PlaceAbove;
    request.anchorRect = Rect(rect.x + lastOffset.x, rect.y + lastOffset.y, rect.width, rect.height);
}

} // namespace GAME
