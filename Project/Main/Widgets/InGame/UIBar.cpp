/*
 * Draws the bars of the HUD and moves them over time. A record gives texture names and a position;
 * the full texture sets the size of the rectangle, which is scaled to the screen once when it is
 * set, so fills and hit tests just add the offset. SetValue or SetTarget stores the state, Update
 * advances the pulse or the fill by the elapsed milliseconds, and Render multiplies the
 * rectangle's width or height by the fraction. The variants differ in which edge stays fixed and
 * in what lies between background and fill.
 */
#include "Main/Widgets/InGame/UIBar.h"

#include <algorithm>

#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsFont.h"
#include "Engine/Graphics/GraphicsTexture.h"
#include "Engine/Graphics/StyleManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Text/LocalizationManager.h"
#include "Main/Widgets/InGame/UIBitmap.h"

namespace GAME {

namespace {

const Color kWhite(1.0f, 1.0f, 1.0f, 1.0f);
const Color kWarningRed(1.0f, 0.0f, 0.0f, 1.0f);
const Color kPulseYellow(1.0f, 1.0f, 0.0f, 1.0f);
// The pulse runs from white to its colour and back in one second.
constexpr float kPulsePerMillisecond = 0.002f;
// Both limits are inclusive and are tested only while the pulse is at its bottom, see
// UIHorizontalBar::Update.
constexpr float kPulseBelow = 0.35f;
constexpr float kWarningBelow = 0.15f;

Rect TextureRect(const GraphicsTexture* texture)
{
    return Rect(0.0f, 0.0f, static_cast<float>(texture->GetWidth()), static_cast<float>(texture->GetHeight()));
}

// Without a manager or a text the result is empty, so RenderValueText can join two numbers without
// checking them.
std::u16string LocalizeInt(long long number)
{
    LocalizationManager* texts = LocalizationManager::Instance();
    const char16_t* text = texts != nullptr ? texts->Localize("IntFormat", static_cast<int>(number)) : nullptr;
    return text != nullptr ? std::u16string(text) : std::u16string();
}

} // namespace

UIBar::~UIBar()
{
    UnloadUITexture(fullTexture);
    UnloadUITexture(emptyTexture);
}

// Both old textures are released before anything is loaded. The size goes to 0 first, so a missing
// or failed full texture leaves a bar without area.
void UIBar::SetTextures(const std::string& emptyName, const std::string& fullName)
{
    UnloadUITexture(fullTexture);
    UnloadUITexture(emptyTexture);
    rect.width = 0.0f;
    rect.height = 0.0f;
    if (!fullName.empty()) {
        fullTexture = LoadUITexture(fullName);
        if (fullTexture != nullptr) {
            rect.width = static_cast<float>(fullTexture->GetWidth());
            rect.height = static_cast<float>(fullTexture->GetHeight());
            // ScaleRect gets a copy as its source because rect is also its output.
            if (IsUIDownsized())
                ScaleRect(Rect(rect), rect, UIScaleWidth | UIScaleHeight, false, true);
        }
    }
    if (!emptyName.empty())
        emptyTexture = LoadUITexture(emptyName);
}

// Takes design units and stores screen units, so a value read back from GetBarRect must not be
// passed in again on a downsized screen.
void UIBar::SetPosition(const Vec2& design)
{
    rect.x = design.x;
    rect.y = design.y;
    if (IsUIDownsized())
        ScaleRect(Rect(rect), rect, UIScalePosition, false, true);
}

void UIBar::SetValue(float newFraction, uint32_t newMaximum, int newValue)
{
    maximum = newMaximum;
    value = newValue;
    // Written as a comparison with 0 so that a NaN ends up as 0 too.
    fraction = newFraction > 0.0f ? std::min(newFraction, 1.0f) : 0.0f;
    // With fraction 0.5 and maximum 250 a value of 0 becomes 125; the product is cut, not rounded,
    // so 0.5 of 3 gives 1.
    if (value == 0 && maximum != 0 && fraction > 0.0f)
        value = static_cast<int>(fraction * static_cast<float>(maximum));
}

bool UIBar::HandleMouseEvent(const InputDevice::MouseEvent& event, const Vec2& offset, UIWidget** taker)
{
    const Rect moved(rect.x + offset.x, rect.y + offset.y, rect.width, rect.height);
    if (!moved.Contains(Vec2(event.x, event.y)))
        return false;
    if (taker != nullptr)
        *taker = this;
    // Other events inside the bar still count as hits, they just don't click.
    if (event.type == InputDevice::MouseEvent::TypeLeftDown)
        OnClick();
    return true;
}

// Fields missing from the record fall back to empty names and position 0, and an empty name drops
// the texture loaded before. Without withTextStyle the present textStyle stays.
void UIBar::ReadBarRecord(const std::string& recordName, bool withTextStyle)
{
    ObjectManager* objects = ObjectManager::Get();
    objects->LoadTableFile(recordName);
    const LoadTable& table = objects->GetLoadTable(recordName);
    const std::string emptyName = table.GetValue("bitmapEmptyName", "");
    const std::string fullName = table.GetValue("bitmapFullName", "");
    if (withTextStyle)
        textStyle = table.GetValue("FontStyle", "");
    const Vec2 position(static_cast<float>(table.GetInt("bitmapPositionX", 0)),
                        static_cast<float>(table.GetInt("bitmapPositionY", 0)));
    SetTextures(emptyName, fullName);
    SetPosition(position);
}

void UIHorizontalBar::LoadFromRecord(const std::string& recordName)
{
    if (!recordName.empty())
        ReadBarRecord(recordName, true);
}

// The background is drawn at the full texture's size, whatever its own size is.
void UIHorizontalBar::RenderEmpty(GraphicsCanvas& canvas, const Vec2& offset)
{
    if (emptyTexture == nullptr)
        return;
    canvas.RenderRect(Rect(rect.x + offset.x, rect.y + offset.y, rect.width, rect.height),
                      Rect(0.0f, 0.0f, rect.width, rect.height), emptyTexture, kWhite);
}

void UIHorizontalBar::Render(GraphicsCanvas& canvas, const Vec2& offset, float /*alpha*/)
{
    RenderEmpty(canvas, offset);
    if (fullTexture != nullptr) {
        // A width of 200 at fraction 0.25 gives 50 pixels. The fill goes over the background and
        // the text over both.
        const float filled = rect.width * fraction;
        // The whole image squeezed into the filled part.
        if (filled > 0.0f)
            canvas.RenderRect(Rect(rect.x + offset.x, rect.y + offset.y, filled, rect.height),
                              Rect(0.0f, 0.0f, rect.width, rect.height), fullTexture, kWhite);
    }
    RenderValueText(canvas);
}

// Draws the filled part alone, without background or text, in the caller's blend mode and colour.
void UIHorizontalBar::RenderBlended(GraphicsCanvas& canvas, const Vec2& offset, RenderBlendFactor source,
                                    RenderBlendFactor destination, const Color& color)
{
    if (fullTexture == nullptr)
        return;
    const float filled = rect.width * fraction;
    if (filled > 0.0f)
        canvas.RenderRect(Rect(rect.x + offset.x, rect.y + offset.y, filled, rect.height),
                          Rect(0.0f, 0.0f, rect.width, rect.height), fullTexture->GetTexture(), source, destination,
                          color, false);
}

void UIHorizontalBar::RenderValueText(GraphicsCanvas& canvas)
{
    // A maximum of 0 means there is nothing to divide the value by, so no "0/0" is shown.
    if (!showValueText || maximum == 0)
        return;
    const FontStyle* style = StyleManager::Get()->GetStyle(textStyle);
    if (style == nullptr || style->font == nullptr)
        return;
    const std::u16string text = LocalizeInt(value) + u"/" + LocalizeInt(maximum);
    const float textWidth = static_cast<float>(style->font->GetTextWidth(text, style->size, style->style));
    const float textHeight = static_cast<float>(style->size);
    // Centred on the bar itself; the offset is not added.
    const int x = static_cast<int>(rect.x + rect.width / 2.0f - textWidth / 2.0f);
    const int y = static_cast<int>(rect.y + rect.height / 2.0f - textHeight / 2.0f);
    // At pulse level 0.5 the yellow pulse gives (1, 1, 0.5) and the red one (1, 0.5, 0.5); level 0
    // is plain white.
    const Color color = Lerp(kWhite, warning ? kWarningRed : kPulseYellow, pulseLevel);
    canvas.RenderColoredText(x, y, text, textStyle, color);
}

// pulseTarget gives the direction: above pulseLevel the level climbs, otherwise it falls. Each way
// takes 500 ms at 0.002 per millisecond.
void UIHorizontalBar::Update(int elapsed)
{
    const float step = static_cast<float>(elapsed) * kPulsePerMillisecond;
    if (pulseTarget > pulseLevel) {
        pulseLevel += step;
        if (pulseLevel >= 1.0f) {
            pulseLevel = 1.0f;
            pulseTarget = 0.0f;
        }
        return;
    }
    // Also runs at rest: the level dips below 0, is put back, and the fraction is tested anew,
    // which is how a pulse begins.
    pulseLevel -= step;
    if (pulseLevel <= 0.0f) {
        pulseLevel = 0.0f;
        // The colour is chosen at the bottom only, where the text is white. A bar that drops to
        // 0.10 during a yellow pulse finishes it and turns red with the next one.
        warning = fraction <= kWarningBelow;
        if (fraction <= kPulseBelow)
            pulseTarget = 1.0f;
    }
}

void UIHorizontalBar::OnClick()
{
    const uint32_t frame = gEngine != nullptr ? gEngine->GetFrameCount() : 0;
    // Several presses reach the bar in one frame when windows overlap.
    if (toggledOnce && frame == lastToggleFrame)
        return;
    // Needed because lastToggleFrame starts at 0: without the flag a first click in frame 0 would
    // be taken for a repeat.
    toggledOnce = true;
    lastToggleFrame = frame;
    showValueText = !showValueText;
}

void UIAnimatedHorizontalBar::SetTarget(float newFraction, uint32_t newMaximum)
{
    maximum = newMaximum;
    const float clamped = std::clamp(newFraction, 0.0f, 1.0f);
    // The first value appears at once, so a new bar does not creep up from 0.
    if (firstSet) {
        target = clamped;
        fraction = clamped;
        firstSet = false;
        return;
    }
    // Compared with the old target, so this must come before target is replaced. Repeating the
    // same target leaves the running delay alone.
    if (newFraction > target)
        delay = kRiseDelay;
    target = clamped;
}

// Replaces the base Update, so this bar has no pulse.
void UIAnimatedHorizontalBar::Update(int elapsed)
{
    if (target < fraction) {
        fraction = target;
        return;
    }
    if (target > fraction) {
        // The call that uses up the delay does not fill yet; filling starts with the next one.
        if (delay > 0) {
            delay -= elapsed;
            return;
        }
        // The factor 0.001 turns milliseconds into seconds: at speed 0.02 a gain of 0.1 takes 5
        // seconds. The minimum stops the fill at the target.
        fraction = std::min(fraction + static_cast<float>(elapsed) * 0.001f * speed, target);
    }
}

void UIAnimatedHorizontalBar::Render(GraphicsCanvas& canvas, const Vec2& offset, float /*alpha*/)
{
    RenderEmpty(canvas, offset);
    // The band reaches to the target and the full texture then covers it up to fraction. With
    // width 100, fraction 0.4 and target 0.7 the band stays visible from 40 to 70.
    canvas.RenderRect(Rect(rect.x + offset.x, rect.y + offset.y, rect.width * target, rect.height), gainColour);
    // One and zero as blend factors replace what is beneath, so the band does not shine through
    // transparent texels.
    if (fullTexture != nullptr)
        canvas.RenderRect(Rect(rect.x + offset.x, rect.y + offset.y, rect.width * fraction, rect.height),
                          TextureRect(fullTexture), fullTexture->GetTexture(), RenderBlendOne, RenderBlendZero,
                          kWhite, false);
}

void UIReverseHorizontalBar::Render(GraphicsCanvas& canvas, const Vec2& offset, float /*alpha*/)
{
    RenderEmpty(canvas, offset);
    if (fullTexture == nullptr)
        return;
    // The start moves right by the unfilled part, which keeps the right edge in place: width 200
    // at 0.25 starts at 150 and is 50 wide.
    const float filled = rect.width * fraction;
    if (filled > 0.0f)
        canvas.RenderRect(
            Rect(rect.x + offset.x + (1.0f - fraction) * rect.width, rect.y + offset.y, filled, rect.height),
            Rect(0.0f, 0.0f, rect.width, rect.height), fullTexture, kWhite);
}

void UIVerticalBar::LoadFromRecord(const std::string& recordName)
{
    if (!recordName.empty())
        ReadBarRecord(recordName, false);
}

void UIVerticalBar::Render(GraphicsCanvas& canvas, const Vec2& offset, float /*alpha*/)
{
    if (emptyTexture != nullptr)
        canvas.RenderRect(Rect(rect.x + offset.x, rect.y + offset.y, rect.width, rect.height),
                          Rect(0.0f, 0.0f, rect.width, rect.height), emptyTexture, kWhite);
    if (fullTexture == nullptr || rect.width <= 0.0f)
        return;
    const int height = static_cast<int>(rect.height);
    const float filled = static_cast<float>(height) * fraction;
    // The bottom edge is fixed on a whole pixel and the top moves. With y 10.6, height 80 and
    // fraction 0.25 the fill is 20 high and runs from 70 to 90.
    const float top = static_cast<float>(static_cast<int>(rect.y + offset.y)) + static_cast<float>(height) - filled;
    canvas.RenderRect(Rect(rect.x + offset.x, top, rect.width, filled), Rect(0.0f, 0.0f, rect.width, rect.height),
                      fullTexture, kWhite);
}

} // namespace GAME
