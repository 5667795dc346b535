#pragma once

#include <memory>
#include <string>

#include "Engine/Graphics/RenderDeviceTypes.h"
#include "Engine/Math/Color.h"
#include "Main/Widgets/InGame/UIBitmap.h"

namespace GAME {

class SoundPak;
class UITextBox;

// An in-game button: four faces, up and down sounds, a rectangular or
// circular hit area. Its own mouse handling only records whether the mouse is
// over it; pressing, releasing and clicking are driven by the group that owns
// it. Position and size are screen units, scaled once from design units on a
// downsized screen.
class UIButton : public UIWidget
{
public:
    UIButton() = default;
    ~UIButton() override;

    void Render(GraphicsCanvas& canvas, const Vec2& offset, float alpha) override;
    bool HandleMouseEvent(const InputDevice::MouseEvent& event, const Vec2& offset, UIWidget** taker) override;
    void SetNoScale(bool value, int parts) override;
    virtual void RenderBlended(GraphicsCanvas& canvas, const Vec2& offset, RenderBlendFactor source,
                               RenderBlendFactor destination, const Color& color);
    virtual bool HighlightOnHover() { return true; }
    virtual Rect GetButtonRect() { return Rect(position.x, position.y, size.x, size.y); }

    void SetPosition(const Vec2& design);
    void SetRect(const Rect& design);
    // The down face decides the size.
    void SetUpFace(const std::string& name);
    void SetDownFace(const std::string& name);
    void SetFocusFace(const std::string& name) { focusFace.SetTexture(name); }
    void SetDisabledFace(const std::string& name) { disabledFace.SetTexture(name); }
    void SetUpSound(const std::string& recordName);
    void SetDownSound(const std::string& recordName);
    void SetDisabled(bool value, bool showFace);
    bool IsDisabled() const { return disabled; }
    bool IsPressed() const { return pressed; }
    // No sound, no event.
    void SetPressed(bool value) { pressed = value; }
    void SetHidden(bool value) { hidden = value; }
    bool IsHidden() const { return hidden; }
    void SetInvisible(bool value) { invisible = value; }
    void SetHighlighted(bool value) { highlighted = value; }
    // 0 ... 1 of a recharge passed; drawn as a dark wipe on a disabled button
    // without a disabled face.
    void SetRechargeFraction(float value) { rechargeFraction = value; }
    void SetCircular(bool value) { isCircular = value; }
    bool IsMouseOver() const { return mouseOver; }
    void ScaleSize(float factor);

    // `only`: null or this button, else nothing happens.
    void Press(UIButton* only, bool playSound);
    void Release(UIButton* only, bool playSound);
    // Radio: the chosen button goes down, any other pressed one up.
    void Select(UIButton* chosen, bool playSound);

    const Vec2& GetPosition() const { return position; }
    Vec2 GetScreenPosition(bool designOnly) const { return designOnly ? position : lastOffset + position; }
    const Vec2& GetSize() const { return size; }
    bool HitTest(const Vec2& point, bool ignoreLastOffset, const Vec2& offset) const;

    UIBitmap& GetUpFace() { return upFace; }
    UIBitmap& GetDownFace() { return downFace; }
    UIBitmap& GetFocusFace() { return focusFace; }
    UIBitmap& GetDisabledFace() { return disabledFace; }

protected:
    // One face with the state's choice, through the face's blended drawing
    // when blended.
    void DrawFaces(GraphicsCanvas& canvas, const Vec2& offset, float alpha, bool blended, RenderBlendFactor source,
                   RenderBlendFactor destination, const Color& color);
    void RenderRechargeWipe(GraphicsCanvas& canvas, const Vec2& offset);
    void SetSound(SoundPak*& sound, const std::string& recordName);
    static void PlaySound(SoundPak* sound);
    // Reads the keys both sized kinds share: sounds, circle and the rectangle.
    void ReadSounds(const class LoadTable& table);

    bool hidden = false;
    UIBitmap upFace;
    UIBitmap downFace;
    UIBitmap focusFace;
    UIBitmap disabledFace;
    Vec2 position;
    // Width and height.
    Vec2 size;
    SoundPak* upSound = nullptr;
    SoundPak* downSound = nullptr;
    bool isCircular = false;
    bool disabled = false;
    bool pressed = false;
    bool mouseOver = false;
    bool showDisabledFace = false;
    float rechargeFraction = 0.0f;
    Vec2 lastOffset;
    bool invisible = false;
    bool highlighted = false;
};

// The usual button: faces, sounds and rollover from a record.
class UIBitmapButton : public UIButton
{
public:
    static constexpr const char16_t* kSampleText = u"The quick brown fox jumped";

    void LoadFromRecord(const std::string& recordName) override;
    void GetRollover(UIRolloverRequest& request) override;
    // Zero when hidden, else the up face's design rectangle.
    Rect GetRect() override;

    void SetRollover(const std::string& styleName, const std::string& textStyle, const std::string& tag);

protected:
    // The keys of the record, for the kinds that read more.
    const class LoadTable* ReadButtonRecord(const std::string& recordName);

    std::string rolloverStyleName;
    std::string textStyleName;
    std::string rolloverTag;
};

// A button's text label.
class UIButtonLabel
{
public:
    virtual ~UIButtonLabel();
    // With a centre, the label is centred on it.
    virtual void SetLabelText(const std::u16string& text, const Vec2* center = nullptr);
    virtual void SetLabelTag(const std::string& tag, const Vec2* center = nullptr);

    void SetStyle(const std::string& styleRecord);
    std::u16string GetLabelText() const;
    UITextBox& GetLabel() { return *label; }

protected:
    UIButtonLabel();
    void CenterLabel(const Vec2& center);

    std::unique_ptr<UITextBox> label;
};

// A bitmap button with a text label centred on it.
class UITextButton : public UIBitmapButton, public UIButtonLabel
{
public:
    void LoadFromRecord(const std::string& recordName) override;
    void Render(GraphicsCanvas& canvas, const Vec2& offset, float alpha) override;
    void RenderBlended(GraphicsCanvas& canvas, const Vec2& offset, RenderBlendFactor source,
                       RenderBlendFactor destination, const Color& color) override;
    // Moves the button and centres the label on its up face.
    virtual void SetPosition(const Vec2& design);
    void SetDrawLabelWhenHidden(bool value) { drawLabelWhenHidden = value; }

private:
    bool drawLabelWhenHidden = true;
};

// A face-less hot area of a given size.
class UISizedButton : public UIButton
{
public:
    void LoadFromRecord(const std::string& recordName) override;

protected:
    const class LoadTable* ReadSizedRecord(const std::string& recordName);
};

// A text-only button; with useTextBox its hit area is the text's.
class UISizedTextButton : public UISizedButton, public UIButtonLabel
{
public:
    void LoadFromRecord(const std::string& recordName) override;
    void Render(GraphicsCanvas& canvas, const Vec2& offset, float alpha) override;
    Rect GetButtonRect() override;

    Rect GetTextSize() const;
    void SetUseTextBox(bool value) { useTextBox = value; }

private:
    bool useTextBox = false;
};

} // namespace GAME
