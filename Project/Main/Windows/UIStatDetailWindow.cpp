/*
 * Sizes and draws a small panel of armour values, each row pairing a label with a number. Loading
 * fills the texts, colours and spacings from a record and then lays them out. The setters change
 * just a number's text and colour, so Layout has to run again before a wider or narrower value
 * alters the panel's size. Update counts how long the panel has been visible, and Render holds
 * that time against the delay of the HUD's rollover style before it draws.
 */
#include "Main/Windows/UIStatDetailWindow.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Engine/Framework/Engine.h"
#include "Engine/Framework/Options.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/StyleManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectLookup.h"
#include "Engine/Text/LocalizationManager.h"
#include "Main/Hud/InGameUI.h"
#include "Main/Widgets/InGame/UIFrame.h"
#include "Main/Widgets/InGame/UIRollover.h"

namespace GAME {

namespace {

// Indexed by RowIndex, so the pairs must keep the order of that enum; a row added there without a
// pair here would get null keys.
constexpr const char* kStatDetailKeys[UIStatDetailWindow::RowCount][2] = {
    {"headText", "headNumber"}, {"torsoText", "torsoNumber"},     {"armText", "armNumber"},
    {"legText", "legNumber"},   {"jewelryText", "jewelryNumber"}, {"bonusText", "bonusNumber"},
};

// The text's width and its style's size; 0 and 0 without a style.
void StatDetailMeasure(const UIText& text, float& width, float& height)
{
    // A text without a style adds nothing to its column's width, yet Layout still adds the line
    // spacing for its row.
    const FontStyle* style = StyleManager::Get()->FindStyle(text.GetStyleName());
    width = style != nullptr ? text.GetTextWidth() : 0.0f;
    height = style != nullptr ? static_cast<float>(style->size) : 0.0f;
}

std::u16string StatDetailDecimal(int value)
{
    // The string holds nothing but ASCII digits and perhaps a minus sign, so widening it char by
    // char gives valid UTF-16.
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

} // namespace

void UIStatDetailWindow::LoadFromRecord(const std::string& recordName)
{
    // Without a table the texts, spacings and size stay as they were.
    const LoadTable* table = recordName.empty() ? nullptr : LoadRecordTable(recordName);
    if (table == nullptr)
        return;
    ReadLayout(*table);
    title.LoadFromRecord(table->GetValue("titleText", ""));
    for (int i = 0; i < RowCount; ++i) {
        rows[i].label.LoadFromRecord(table->GetValue(kStatDetailKeys[i][0], ""));
        rows[i].number.LoadFromRecord(table->GetValue(kStatDetailKeys[i][1], ""));
    }
    unprotectedTag = table->GetValue("unprotectedTag", "");
    unprotectedColor = Color(table->GetFloat("unprotectedColorRed", 0.0f), table->GetFloat("unprotectedColorGreen", 0.0f),
                             table->GetFloat("unprotectedColorBlue", 0.0f), 1.0f);
    bonusColor = Color(table->GetFloat("bonusColorRed", 0.0f), table->GetFloat("bonusColorGreen", 0.0f),
                       table->GetFloat("bonusColorBlue", 0.0f), 1.0f);
    columnSpacing = table->GetInt("minSpacingBetweenColumns", 0);
    edgeClearance = table->GetInt("edgeClearance", 0);
    lineSpacing = table->GetInt("verticalTextLineSpacing", 0);
    rolloverStyle = table->GetValue("rolloverStyle", "");
    // Runs last because it measures the loaded texts with the spacings read above, and its width
    // and height replace those in rect.
    Layout();
}

void UIStatDetailWindow::SetValue(RowIndex row, int armor, const Color* color)
{
    UIDynamicText& number = rows[row].number;
    // Turning the override off matters too: it takes the unprotected colour away again once a bare
    // row gets armour.
    number.SetColorOverride(color != nullptr);
    if (color != nullptr)
        number.SetColor(*color);
    number.SetText(StatDetailDecimal(armor));
}

void UIStatDetailWindow::SetProtected(RowIndex row, int armor)
{
    if (armor != 0) {
        SetValue(row, armor, nullptr);
        return;
    }
    UIDynamicText& number = rows[row].number;
    number.SetTextTag(unprotectedTag);
    number.SetColorOverride(true);
    number.SetColor(unprotectedColor);
}

void UIStatDetailWindow::SetJewelry(int armor) { SetValue(Jewelry, armor, nullptr); }

void UIStatDetailWindow::SetBonus(int armor) { SetValue(Bonus, armor, armor != 0 ? &bonusColor : nullptr); }

void UIStatDetailWindow::Layout()
{
    const float e = static_cast<float>(edgeClearance);
    const float s = static_cast<float>(lineSpacing);
    float tw = 0.0f;
    float th = 0.0f;
    StatDetailMeasure(title, tw, th);
    std::array<float, RowCount> lw{}, nw{}, rh{};
    float mL = 0.0f;
    float mN = 0.0f;
    for (int i = 0; i < RowCount; ++i) {
        float lh = 0.0f;
        float nh = 0.0f;
        StatDetailMeasure(rows[i].label, lw[i], lh);
        StatDetailMeasure(rows[i].number, nw[i], nh);
        rh[i] = std::max(lh, nh);
        mL = std::max(mL, lw[i]);
        mN = std::max(mN, nw[i]);
    }
    // With e = 10, a column spacing of 20, labels up to 80 and numbers up to 30 wide, w is 20 + 20
    // + 80 + 30 = 150. A title 200 wide needs 220, so the title then decides the width and centred
    // is set.
    float w = 2.0f * e + static_cast<float>(columnSpacing) + mL + mN;
    centred = 2.0f * e + tw > w;
    if (centred)
        w = 2.0f * e + tw;
    const float before = w;
    // Both checks start from the width before widening, so the first cannot inflate the second.
    // With e = 10, spacing 20, mL = 120 and mN = 10, w is 170 and grows to 85 + 120 = 205.
    w = std::max(w, std::floor(before / 2.0f + mL));
    w = std::max(w, std::floor(before / 2.0f + mN));
    float h = e + th + e;
    for (int i = 0; i < RowCount; ++i)
        h += s + rh[i];
    rect.width = w;
    rect.height = h;
    title.SetPosition(Vec2(e, e));
    title.SetSize(Vec2(w - 2.0f * e, th));
    float y = e + th;
    for (int i = 0; i < RowCount; ++i) {
        y += s;
        rows[i].label.SetPosition(Vec2(e, y));
        rows[i].label.SetSize(Vec2(lw[i], rh[i]));
        // Centred numbers start at the middle: for w = 220 and e = 10 the box runs from 110 to
        // 210. Otherwise they share a right-hand column as wide as the widest number, for w = 150
        // and mN = 30 from 110 to 140.
        if (centred) {
            rows[i].number.SetPosition(Vec2(w / 2.0f, y));
            rows[i].number.SetSize(Vec2(w / 2.0f - e, rh[i]));
        } else {
            rows[i].number.SetPosition(Vec2(w - e - mN, y));
            rows[i].number.SetSize(Vec2(mN, rh[i]));
        }
        y += rh[i];
    }
}

void UIStatDetailWindow::Update(int elapsed)
{
    // Hiding resets the count, so the style's delay starts afresh at the next showing.
    shownTime = IsVisible() ? shownTime + elapsed : 0;
}

void UIStatDetailWindow::Render(GraphicsCanvas& canvas, const Vec2& offset, float alpha)
{
    if (!IsVisible())
        return;
    const Vec2 origin(rect.x + offset.x, rect.y + offset.y);
    UIPlayerHud* hud = inGameUI != nullptr ? inGameUI->GetPlayerHud() : nullptr;
    UIRollover* rollover = hud != nullptr ? hud->GetRollover() : nullptr;
    // Looked up on each draw; with no HUD, rollover or style the texts are drawn at once, without
    // delay, background or frame.
    const UIRolloverStyle* style =
        rollover != nullptr && !rolloverStyle.empty() ? rollover->FindStyle(rolloverStyle) : nullptr;
    if (style != nullptr) {
        const Options* options = gEngine != nullptr ? gEngine->GetOptions() : nullptr;
        // An optional style follows the player's extra rollovers setting, and missing options
        // count as switched off.
        if (style->optional && (options == nullptr || !options->GetBool(Options::extraRollovers)))
            return;
        if (shownTime < style->delay)
            return;
        canvas.RenderRect(Rect(origin.x, origin.y, rect.width, rect.height), style->background);
        if (style->frame != nullptr && style->frame->GetUpperLeft().HasTexture()) {
            // The frame's rect is relative to the origin passed to its Render, and its offsets are
            // added to the panel's current size, so it follows each new layout.
            style->frame->SetRect(Rect(style->borderOffsetX, style->borderOffsetY,
                                       style->borderOffsetWidth + rect.width, style->borderOffsetHeight + rect.height));
            style->frame->Render(canvas, origin, 1.0f);
        }
    }
    title.Render(canvas, origin, alpha);
    for (Row& row : rows) {
        row.label.Render(canvas, origin, alpha);
        row.number.Render(canvas, origin, alpha);
    }
}

} // namespace GAME
