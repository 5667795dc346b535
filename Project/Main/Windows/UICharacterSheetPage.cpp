/*
 * Builds, loads, draws and hit-tests a page made of figures, each a set of optional label, value
 * and rollover widgets. A derived page declares its figures with AddFigure; LoadFromRecord then
 * reads the rectangle and calls LoadKeys, from which the derived page loads them. HandleMouseEvent
 * picks the rollover under the mouse and notes whether it changed, and GetRollover later fills the
 * request from that state. Widgets that a figure was not given stay null, so the loops over
 * figures test each one before using it.
 */
#include "Main/Windows/UICharacterSheetPage.h"

#include <cmath>

#include "Engine/Graphics/StyleManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectLookup.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Items/Player.h"
#include "Main/Hud/InGameUI.h"
#include "Main/Widgets/InGame/TextLayout.h"
#include "Main/Widgets/InGame/UIRollover.h"
#include "Main/Widgets/InGame/UIRolloverRequest.h"

namespace GAME {

namespace {

// GetText returns a reference, so a figure without a value needs a string that outlives the call.
const std::u16string kSheetPageNoText;

} // namespace

void UISheetFigure::SetText(const std::u16string& text)
{
    // Only a UIDynamicText takes free text. On a figure made with NumberInteger, or with no value
    // widget, the cast gives null and the call does nothing.
    if (auto* dynamic = dynamic_cast<UIDynamicText*>(number.get()))
        dynamic->SetText(text);
}

void UISheetFigure::SetNumber(int value)
{
    if (number != nullptr)
        number->SetNumber(value);
}

void UISheetFigure::SetRollover(float first, float second)
{
    // The two casts are tried in turn, not as alternatives, so a rollover that passes both gets
    // both values. SetRollover(50, 12) gives it 50 as value and 12 as secondValue.
    if (auto* pair = dynamic_cast<UIValuePairRolloverText*>(rollover.get()))
        pair->secondValue = second;
    if (auto* single = dynamic_cast<UIValueRolloverText*>(rollover.get()))
        single->value = first;
}

const std::u16string& UISheetFigure::GetText() const
{
    return number != nullptr ? number->GetText() : kSheetPageNoText;
}

UICharacterSheetPage::~UICharacterSheetPage() = default;

void UICharacterSheetPage::AddFigure(const char* labelKey, UISheetFigure::LabelKind labelKind, const char* numberKey,
                                     UISheetFigure::NumberKind numberKind, const char* rolloverKey,
                                     UISheetFigure::RolloverKind rolloverKind)
{
    // The reference holds only until the next AddFigure, which may move the vector's elements. The
    // widgets are owned through unique_ptr, so pointers to them survive such a move.
    UISheetFigure& figure = figures.emplace_back();
    // The keys are copied into std::string and so must not be null; an absent part is passed as an
    // empty string.
    figure.labelKey = labelKey;
    figure.labelKind = labelKind;
    figure.numberKey = numberKey;
    figure.numberKind = numberKind;
    figure.rolloverKey = rolloverKey;
    figure.rolloverKind = rolloverKind;
    // A None kind falls to the default and leaves its pointer null. The kind, not the key, decides
    // whether a widget is made.
    switch (labelKind) {
    case UISheetFigure::LabelTag: figure.label = std::make_unique<UITagText>(); break;
    case UISheetFigure::LabelBitmap: figure.label = std::make_unique<UIRecordBitmap>(); break;
    default: break;
    }
    switch (numberKind) {
    case UISheetFigure::NumberDynamic: figure.number = std::make_unique<UIDynamicText>(); break;
    case UISheetFigure::NumberInteger: figure.number = std::make_unique<UIText>(); break;
    default: break;
    }
    switch (rolloverKind) {
    case UISheetFigure::RolloverInteger: figure.rollover = std::make_unique<UIValueRolloverText>(); break;
    case UISheetFigure::RolloverFloat: figure.rollover = std::make_unique<UIRealValueRolloverText>(); break;
    case UISheetFigure::RolloverIntegerPair: figure.rollover = std::make_unique<UIValuePairRolloverText>(); break;
    case UISheetFigure::RolloverFloatPair: figure.rollover = std::make_unique<UIRealValuePairRolloverText>(); break;
    case UISheetFigure::RolloverLines: figure.rollover = std::make_unique<UIRolloverText2>(); break;
    default: break;
    }
}

void UICharacterSheetPage::LoadFigures(const LoadTable& table)
{
    for (UISheetFigure& figure : figures) {
        if (figure.label != nullptr)
            figure.label->LoadFromRecord(table.GetValue(figure.labelKey.c_str(), ""));
        if (figure.number != nullptr)
            figure.number->LoadFromRecord(table.GetValue(figure.numberKey.c_str(), ""));
        if (figure.rollover != nullptr)
            figure.rollover->LoadFromRecord(table.GetValue(figure.rolloverKey.c_str(), ""));
    }
}

void UICharacterSheetPage::LoadFromRecord(const std::string& recordName)
{
    const LoadTable* table = recordName.empty() ? nullptr : LoadRecordTable(recordName);
    // Without a table the page keeps its earlier rectangle and LoadKeys is not called.
    if (table == nullptr)
        return;
    pageRect = Rect(static_cast<float>(table->GetInt("vecX", 0)), static_cast<float>(table->GetInt("vecY", 0)),
                    static_cast<float>(table->GetInt("extX", 0)), static_cast<float>(table->GetInt("extY", 0)));
    if (IsUIDownsized()) {
        // The copy keeps the source of the scaling apart from pageRect, which receives the result.
        const Rect design = pageRect;
        ScaleRect(design, pageRect, UIScaleAll, true, false);
    }
    LoadKeys(*table);
}

void UICharacterSheetPage::SetInGameUI(InGameUI* ui)
{
    inGameUI = ui;
    for (UISheetFigure& figure : figures)
        if (figure.rollover != nullptr)
            figure.rollover->SetInGameUI(ui);
}

// The player is looked up by id on each call instead of being kept as a pointer, so callers must
// be ready for null.
Player* UICharacterSheetPage::GetPlayer() const { return FindObject<Player>(playerId); }

UISheetFigure* UICharacterSheetPage::FindFigure(const std::string& key)
{
    // The first match in order of adding wins. Do not pass an empty key: it would match the first
    // figure that lacks either key.
    for (UISheetFigure& figure : figures)
        if (figure.numberKey == key || figure.labelKey == key)
            return &figure;
    return nullptr;
}

void UICharacterSheetPage::RenderFigures(GraphicsCanvas& canvas, const Vec2& origin, float alpha)
{
    for (UISheetFigure& figure : figures) {
        if (figure.label != nullptr)
            figure.label->Render(canvas, origin, alpha);
        if (figure.number != nullptr)
            figure.number->Render(canvas, origin, alpha);
    }
}

void UICharacterSheetPage::Render(GraphicsCanvas& canvas, const Vec2& offset, float alpha)
{
    // The background is placed from the offset alone, whereas the figures are relative to the page
    // rectangle's corner.
    background.Render(canvas, offset, alpha);
    RenderFigures(canvas, Vec2(pageRect.x + offset.x, pageRect.y + offset.y), alpha);
}

UIRolloverText* UICharacterSheetPage::FigureRolloverAt(const Vec2& point, const Vec2& origin, UISheetFigure** found)
{
    // Takes the rectangle by value, so moving it to the page's origin leaves the widget's own
    // rectangle alone. Rectangles without width or height never match.
    auto inside = [&](Rect r) {
        r.x += origin.x;
        r.y += origin.y;
        return r.width > 0.0f && r.height > 0.0f && r.Contains(point);
    };
    for (UISheetFigure& figure : figures) {
        const bool overLabel = figure.label != nullptr && inside(figure.label->GetRect());
        const bool overNumber = figure.number != nullptr && inside(figure.number->GetTextRect());
        if (!overLabel && !overNumber)
            continue;
        // Set even when the figure has no rollover, so a caller can tell a figure without one from
        // no figure at all. On a miss it is left untouched, so the caller must initialize it.
        if (found != nullptr)
            *found = &figure;
        return figure.rollover.get();
    }
    return nullptr;
}

bool UICharacterSheetPage::HandleMouseEvent(const InputDevice::MouseEvent& event, const Vec2& offset, UIWidget** taker)
{
    const Rect area(pageRect.x + offset.x, pageRect.y + offset.y, pageRect.width, pageRect.height);
    const Vec2 point(event.x, event.y);
    if (!area.Contains(point))
        return false;
    mousePoint = point;
    // Kept before the new lookup for the comparison below. Moving from a figure to a bare spot on
    // the page and back counts as a change, since the lookup in between stored null.
    previousRollover = rollover;
    rollover = FigureRolloverAt(point, Vec2(area.x, area.y), nullptr);
    if (rollover == nullptr)
        return false;
    if (rollover != previousRollover)
        rolloverChanged = true;
    if (taker != nullptr)
        *taker = this;
    return true;
}

void UICharacterSheetPage::GetRollover(UIRolloverRequest& request)
{
    if (rollover == nullptr)
        return;
    if (rolloverChanged)
        request.changed = true;
    // The change is reported once. Until a request collects it the flag stays set, even if further
    // mouse events find the same rollover.
    rolloverChanged = false;
    request.widthMode = UIRolloverRequest::WidthWidestFixedLine;
    // An anchor without size, so the rollover is placed from the mouse point and not from the
    // figure's box.
    request.anchorRect = Rect(mousePoint.x, mousePoint.y, 0.0f, 0.0f);
    rollover->FillRollover(request);
}

std::u16string UICharacterSheetPage::FitText(const std::u16string& text, const UIText& box)
{
    const FontStyle* style = StyleManager::Get()->FindStyle(box.GetStyleName());
    if (style == nullptr || style->font == nullptr)
        return text;
    // GetTextRect cannot be called on a const box, hence the cast. The width is cut to whole units
    // before the text is fitted.
    UIText& mutableBox = const_cast<UIText&>(box);
    return TruncateTextToWidth(text, style->font, style->size, style->style,
                               static_cast<int>(mutableBox.GetTextRect().width));
}

std::u16string UICharacterSheetPage::Percentage(float value)
{
    LocalizationManager* texts = LocalizationManager::Instance();
    // The null test comes before the copy, because building a std::u16string from a null pointer
    // is undefined.
    const char16_t* text = texts != nullptr ? texts->Localize("tagCPercentageValue", value) : nullptr;
    return text != nullptr ? std::u16string(text) : std::u16string();
}

} // namespace GAME
