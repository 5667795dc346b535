/*
 * Draws a text box set up from a record and runs an optional timer beside it. The timer does not
 * move the text: StartAutoScroll arms it, Update advances the progress until it reaches the
 * duration and then switches it off, and the owner reads the result as a fraction.
 */
#include "Main/Widgets/InGame/Scrolling/UIScrollingText.h"

#include <algorithm>

#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Text/LocalizationManager.h"

namespace GAME {

UIScrollingText::UIScrollingText() : textBox(Color(1.0f, 1.0f, 1.0f, 0.0f))
{
    textBox.SetWordWrap(true);
    textBox.SetWidth(150, false);
    textBox.SetPosition(Vec2());
    textBox.SetText(u"");
}

void UIScrollingText::LoadFromRecord(const std::string& recordName)
{
    ObjectManager* objects = ObjectManager::Get();
    objects->LoadTableFile(recordName);
    const LoadTable& table = objects->GetLoadTable(recordName);
    // A missing size key counts as 0, not as "unchanged", so a record that wants to keep the
    // constructor's width of 150 has to say -1.
    const Rect design(static_cast<float>(table.GetInt("positionX", 0)), static_cast<float>(table.GetInt("positionY", 0)),
                      static_cast<float>(table.GetInt("textBoxWidth", 0)),
                      static_cast<float>(table.GetInt("textBoxHeight", 0)));
    Rect scaled = design;
    if (IsUIDownsized()) {
        // -1 means "unchanged" and stays so.
        Rect sized = design;
        // Scaling works on a copy because it could turn -1 into another number, which the checks
        // below would then take for a real size.
        ScaleRect(design, sized, UIScaleAll, false, true);
        scaled.x = sized.x;
        scaled.y = sized.y;
        if (design.width != -1.0f)
            scaled.width = static_cast<float>(static_cast<int>(sized.width));
        if (design.height != -1.0f)
            scaled.height = static_cast<float>(static_cast<int>(sized.height));
    }
    if (scaled.width != -1.0f)
        textBox.SetWidth(static_cast<int>(scaled.width), true);
    if (scaled.height != -1.0f)
        textBox.SetHeight(static_cast<int>(scaled.height), true);
    textBox.SetPosition(Vec2(scaled.x, scaled.y));
    const std::string tag = table.GetValue("textTag", "");
    if (!tag.empty())
        textBox.SetText(LocalizationManager::Instance()->Localize("SimpleStringFormat", tag.c_str()));
    const std::string style = table.GetValue("fontStyle", "");
    if (!style.empty())
        textBox.SetStyle(style);
    textBox.SetCentered(std::string(table.GetValue("textAlignmentX", "Left")) == "Center", false);
}

void UIScrollingText::Render(GraphicsCanvas& canvas, const Vec2& offset, float alpha)
{
    const float own = textBox.GetAlpha();
    textBox.SetAlpha(alpha);
    textBox.RenderAt(canvas, offset.x, offset.y);
    textBox.SetAlpha(own);
}

void UIScrollingText::Update(int elapsed)
{
    if (!autoScroll)
        return;
    // Elapsed time is in milliseconds and progress in seconds: 500 ms at speed 2 adds 1.0. The cap
    // makes the fraction end at exactly 1, and a speed of 0 would never get there.
    progress = std::min(progress + static_cast<float>(elapsed) * 0.001f * speed, duration);
    if (progress >= duration)
        autoScroll = false;
}

void UIScrollingText::StartAutoScroll(float newDuration, float newSpeed)
{
    duration = newDuration;
    speed = newSpeed;
    if (newDuration > 0.0f) {
        progress = 0.0f;
        autoScroll = true;
    } else {
        autoScroll = false;
    }
}

} // namespace GAME
