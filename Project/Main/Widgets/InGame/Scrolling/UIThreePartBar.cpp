/*
 * Lays two end pieces of fixed size and a stretchable middle one after another along a main axis.
 * The base class does the loading, drawing and length sums through virtual accessors, which the
 * vertical kind answers from the pieces' heights. Thickness and length are cached, so a change to
 * a piece shows in them only after RecomputeSize, which Update also runs.
 */
#include "Main/Widgets/InGame/Scrolling/UIThreePartBar.h"

#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"

namespace GAME {

namespace {

int ThreePartBarPieceHeight(UIBitmap& piece)
{
    return piece.HasTexture() ? static_cast<int>(piece.GetScaledRect(false).height) : 0;
}

} // namespace

UIThreePartBar::UIThreePartBar()
{
    firstEnd.SetNoScale(true, UIScaleAll);
    lastEnd.SetNoScale(true, UIScaleAll);
}

void UIThreePartBar::LoadFromRecord(const std::string& recordName)
{
    if (recordName.empty())
        return;
    ObjectManager* objects = ObjectManager::Get();
    objects->LoadTableFile(recordName);
    const LoadTable& table = objects->GetLoadTable(recordName);
    firstEnd.SetTexture(table.GetValue("firstEndTexture", ""));
    middle.SetTexture(table.GetValue("middleTexture", ""));
    lastEnd.SetTexture(table.GetValue("lastEndTexture", ""));
    position = Vec2(static_cast<float>(table.GetInt("positionX", 0)), static_cast<float>(table.GetInt("positionY", 0)));
    RecomputeSize();
}

void UIThreePartBar::Render(GraphicsCanvas& canvas, const Vec2& offset, float alpha)
{
    Vec2 p = position + offset;
    firstEnd.Render(canvas, p, alpha);
    // With a first end of 8 and a middle of 50, the pieces start at 0, 8 and 58.
    MainAxisCoordinate(p) += static_cast<float>(GetFirstEndLength());
    // A middle of no length is not drawn: its picture would take its own size.
    if (GetMiddleLength() > 0)
        middle.Render(canvas, p, alpha);
    MainAxisCoordinate(p) += static_cast<float>(GetMiddleLength());
    lastEnd.Render(canvas, p, alpha);
}

void UIThreePartBar::Update(int /*elapsed*/) { RecomputeSize(); }

int UIThreePartBar::SetLength(int value, int& end)
{
    const int first = GetFirstEndLength();
    const int last = GetLastEndLength();
    // With ends of 8 each, a value of 100 gives a middle of 84, while a value of 10 gives a middle
    // of 0 and a bar of 16. The size is recomputed afterwards because it reads the new middle.
    SetMiddleLength(first + last >= value ? 0 : value - first - last);
    RecomputeSize();
    end = first + GetMiddleLength() + last;
    return end;
}

void UIVerticalThreePartBar::RecomputeSize()
{
    // The first end alone sets the thickness, so a bar without that texture has a thickness of 0.
    thickness = firstEnd.HasTexture() ? firstEnd.GetScaledRect(false).width : 0.0f;
    length = static_cast<float>(GetFirstEndLength() + GetMiddleLength() + GetLastEndLength());
}

int UIVerticalThreePartBar::GetFirstEndLength() { return ThreePartBarPieceHeight(firstEnd); }

int UIVerticalThreePartBar::GetMiddleLength()
{
    return middleLengthSet ? middleLength : ThreePartBarPieceHeight(middle);
}

int UIVerticalThreePartBar::GetLastEndLength() { return ThreePartBarPieceHeight(lastEnd); }

void UIVerticalThreePartBar::SetMiddleLength(int value)
{
    middleLengthSet = true;
    middleLength = value < 0 ? 0 : value;
    middle.SetDrawHeight(middleLength);
}

} // namespace GAME
