/*
 * Shows the engine's notices one at a time in a box that fades in, holds and fades out. Update
 * runs the clock and takes the next notice once the last has ended; Render wraps the text, stacks
 * the box upwards from the window's position and stores its three rectangles. HandleMouseEvent
 * tests clicks against those, so it depends on an earlier Render. The fade lives in the member
 * alpha, not in the alpha passed to Render.
 */
#include "Main/Hud/UINotificationWindow.h"

#include <cmath>

#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/StyleManager.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Rules/GameEngine.h"
#include "Main/Hud/UIPlayerHud.h"
#include "Main/Widgets/InGame/TextLayout.h"

namespace GAME {

namespace {

// The HUD action a click on a notice of each kind sends; 0 for none.
constexpr int kNotificationActions[UINotificationWindow::kPointedKinds] = {1, 3, 4, 6, 0, 2};

} // namespace

// An empty name returns before any texture is set; Render checks each piece for a texture and so
// skips the missing ones.
void UINotificationWindow::LoadFromRecord(const std::string& recordName)
{
    if (recordName.empty())
        return;
    UIWindow::LoadFromRecord(recordName);
    pointer.SetTexture("InGameUI/NotificationPointer.tex");
    bottom.SetTexture("InGameUI/NotificationBottom01.tex");
    middle.SetTexture("InGameUI/NotificationMiddle01.tex");
    top.SetTexture("InGameUI/NotificationTop01.tex");
    text.LoadFromRecord(kTextRecord);
}

void UINotificationWindow::SetPointerTarget(int which, float x, float y)
{
    // The index is a notice kind, the same one Render uses to find the pointer's place. One out of
    // range is ignored.
    if (which >= 0 && which < kPointedKinds)
        pointerTargets[which] = Vec2(x, y);
}

void UINotificationWindow::Update(int elapsed)
{
    elapsedMs += elapsed;
    if (showing) {
        // The fade in gains 0.004 per ms, so 100 ms gives 0.4 and 250 ms would give 1. The fade
        // out loses 0.001 per ms: 300 ms past kHoldUntilMs leaves 0.7.
        if (elapsedMs < kFadeInMs)
            alpha = static_cast<float>(elapsedMs) * 0.004f;
        else if (elapsedMs <= kHoldUntilMs)
            alpha = 1.0f;
        else if (elapsedMs <= kGoneAtMs)
            alpha = 1.0f - static_cast<float>(elapsedMs - kHoldUntilMs) * 0.001f;
        else {
            alpha = 0.0f;
            // This call still returns below, so the next notice is taken by the following Update
            // at the earliest.
            showing = false;
        }
        return;
    }
    alpha = 0.0f;
    if (gGameEngine == nullptr || gGameEngine->GetNumNotifications() == 0)
        return;
    const GameEngine::UINotification notification = gGameEngine->TakeTopNotification();
    tags = notification.tags;
    texts = notification.texts;
    kind = notification.type;
    showing = true;
    // The clock also ran while nothing was shown, so it must restart here. Alpha is still 0 at
    // this point, and Render draws nothing until the next Update raises it.
    elapsedMs = 0;
}

// Drops only the brace characters and keeps what stands between them: "a{b}c" becomes "abc".
std::u16string UINotificationWindow::RemoveBraces(const std::u16string& value)
{
    std::u16string out;
    out.reserve(value.size());
    for (char16_t c : value)
        if (c != u'{' && c != u'}')
            out.push_back(c);
    return out;
}

std::vector<std::u16string> UINotificationWindow::BuildLines() const
{
    std::vector<std::u16string> source;
    // Tags win over ready texts, which are used only when there are no tags. A tag without a
    // translation yields an empty string in its place.
    if (!tags.empty()) {
        LocalizationManager* localization = LocalizationManager::Instance();
        for (const std::string& tag : tags) {
            const char16_t* localized = localization != nullptr ? localization->Localize("SimpleStringFormat", tag.c_str())
                                                                : nullptr;
            source.push_back(localized != nullptr ? std::u16string(localized) : std::u16string());
        }
    } else {
        source = texts;
    }
    int width = kWrapWidth;
    // The wrap width shrinks with the screen: at 512 pixels wide it is half of kWrapWidth.
    if (IsUIDownsized())
        width = static_cast<int>(static_cast<float>(kWrapWidth) * static_cast<float>(GetScreenWidth()) / 1024.0f);
    std::vector<std::u16string> lines;
    for (const std::u16string& line : source) {
        std::vector<std::u16string> wrapped;
        // Each source line is wrapped on its own, so the breaks between source lines are kept.
        WrapTextInStyle(RemoveBraces(line), wrapped, text.GetStyleName(), width, -1, true);
        lines.insert(lines.end(), wrapped.begin(), wrapped.end());
    }
    return lines;
}

void UINotificationWindow::Render(GraphicsCanvas& canvas, const Vec2& /*offset*/, float /*alpha*/)
{
    if (!showing || alpha <= 0.0001f)
        return;
    const std::vector<std::u16string> lines = BuildLines();
    const float x = std::floor(rect.x);
    const float y = std::floor(rect.y);
    const float bottomHeight = static_cast<float>(bottom.GetTextureHeight());
    // The middle piece is stretched to one kLineHeight per wrapped line. The pieces are stacked
    // from the bottom up: with y at 600 and heights of 20, 45 and 10, the bottom starts at 580,
    // the middle at 535 and the top at 525.
    const float middleHeight = static_cast<float>(kLineHeight * static_cast<int>(lines.size()));
    const float topHeight = static_cast<float>(top.GetTextureHeight());
    bottomRect = Rect(x, y - bottomHeight, static_cast<float>(bottom.GetTextureWidth()), bottomHeight);
    middleRect = Rect(x, bottomRect.y - middleHeight, static_cast<float>(middle.GetTextureWidth()), middleHeight);
    topRect = Rect(x, middleRect.y - topHeight, static_cast<float>(top.GetTextureWidth()), topHeight);
    const Color white(1.0f, 1.0f, 1.0f, 1.0f);
    // The box stays opaque: only its text and the pointer fade.
    for (const auto& [piece, place] : {std::pair<UIBitmap*, Rect*>{&top, &topRect}, {&middle, &middleRect},
                                       {&bottom, &bottomRect}}) {
        if (!piece->HasTexture())
            continue;
        const Rect texels(0.0f, 0.0f, static_cast<float>(piece->GetTextureWidth()),
                          static_cast<float>(piece->GetTextureHeight()));
        canvas.RenderRect(*place, texels, piece->GetTexture(), white);
    }
    const FontStyle* style = StyleManager::Get()->FindStyle(text.GetStyleName());
    const float textHeight = style != nullptr ? static_cast<float>(style->size) : 0.0f;
    // With a font size of 12 the first line starts 3 pixels below the top of the middle piece. A
    // style that is not found counts as size 0.
    float lineY = middleRect.y + 15.0f - textHeight;
    for (const std::u16string& line : lines) {
        if (!line.empty() && !text.GetStyleName().empty())
            canvas.RenderText(static_cast<int>(middleRect.x), static_cast<int>(lineY), line.c_str(), text.GetStyleName(),
                              alpha);
        // Empty lines move down too, in step with the line count used for the box height.
        lineY += static_cast<float>(kLineHeight);
    }
    // Kind 4 belongs to no button: it has no target to point at.
    if (kind >= 0 && kind < kPointedKinds && kind != 4 && pointer.HasTexture()) {
        const float w = static_cast<float>(pointer.GetTextureWidth());
        const float h = static_cast<float>(pointer.GetTextureHeight());
        // Centred on the target: x 300 with a pointer 20 wide starts at 290. It hangs from y, the
        // lower edge of the box.
        canvas.RenderRect(Rect(pointerTargets[kind].x - w / 2.0f, y, w, h), Rect(0.0f, 0.0f, w, h),
                          pointer.GetTexture(), Color(1.0f, 1.0f, 1.0f, alpha));
    }
}

bool UINotificationWindow::HandleMouseEvent(const InputDevice::MouseEvent& event, const Vec2& /*offset*/,
                                            UIWidget** taker)
{
    if (event.type != InputDevice::MouseEvent::TypeLeftDown || !(visible || mouseInside) || !showing)
        return false;
    const Vec2 point(event.x, event.y);
    if (!topRect.Contains(point) && !middleRect.Contains(point) && !bottomRect.Contains(point))
        return false;
    // The kind is still read after this call, so Dismiss must leave it as it is.
    Dismiss();
    if (taker != nullptr)
        *taker = this;
    // The range test must come before the table lookup. A kind with action 0 sends nothing, yet
    // its click still dismisses the notice and counts as taken.
    if (kind >= 0 && kind < kPointedKinds && kNotificationActions[kind] != 0 && hud != nullptr)
        hud->HandleAction(kNotificationActions[kind], false, false, false);
    return true;
}

} // namespace GAME
