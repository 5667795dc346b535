#pragma once

#include <string>

#include "Main/Widgets/InGame/UIBitmap.h"

namespace GAME {

// A bar drawn from an end piece, a middle piece stretched to the bar's length
// and another end piece, along one axis chosen by the concrete kind. The ends
// are never scaled to the screen; a piece without a texture takes no length.
class UIThreePartBar : public UIWidget
{
public:
    UIThreePartBar();

    // firstEndTexture, middleTexture, lastEndTexture, positionX, positionY.
    void LoadFromRecord(const std::string& recordName) override;
    void Render(GraphicsCanvas& canvas, const Vec2& offset, float alpha) override;
    bool HandleMouseEvent(const InputDevice::MouseEvent& /*event*/, const Vec2& /*offset*/,
                          UIWidget** /*taker*/) override
    {
        return false;
    }
    void Update(int elapsed) override;
    Rect GetRect() override { return GetBarRect(); }

    // The middle stretched so that the bar is `length` long, never shorter
    // than its ends; the whole length is stored in `end` and returned.
    int SetLength(int length, int& end);
    void SetPosition(const Vec2& value) { position = value; }
    const Vec2& GetPosition() const { return position; }
    float GetThickness() const { return thickness; }
    float GetLength() const { return length; }

    // (position, thickness, length) in the kind's axis order.
    virtual Rect GetBarRect() = 0;
    virtual void RecomputeSize() = 0;
    virtual int GetFirstEndLength() = 0;
    virtual int GetMiddleLength() = 0;
    virtual int GetLastEndLength() = 0;
    virtual void SetMiddleLength(int value) = 0;
    virtual float& MainAxisCoordinate(Vec2& point) = 0;
    virtual float& MainAxisExtent(Rect& rect) = 0;

protected:
    UIRecordBitmap firstEnd;
    UISubBitmap middle;
    UIRecordBitmap lastEnd;
    Vec2 position;
    float thickness = 0.0f;
    float length = 0.0f;
    // Set once SetMiddleLength has given the middle its own length: the
    // picture's draw height of 0 would mean its texture's height.
    bool middleLengthSet = false;
    int32_t middleLength = 0;
};

// Top to bottom: the first end at the top, the last at the bottom.
class UIVerticalThreePartBar : public UIThreePartBar
{
public:
    Rect GetBarRect() override { return Rect(position.x, position.y, thickness, length); }
    void RecomputeSize() override;
    int GetFirstEndLength() override;
    int GetMiddleLength() override;
    int GetLastEndLength() override;
    void SetMiddleLength(int value) override;
    float& MainAxisCoordinate(Vec2& point) override { return point.y; }
    float& MainAxisExtent(Rect& rect) override { return rect.height; }
};

} // namespace GAME
