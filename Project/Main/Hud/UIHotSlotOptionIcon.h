#pragma once

#include <memory>
#include <string>

#include "Main/Widgets/InGame/UIBitmap.h"
#include "Main/Widgets/InGame/UITextBox.h"

namespace GAME {

class HotSlotOption;

// One choice of the hot-slot chooser: the option's picture with its name
// beside it, or, without an option, the layout's picture and text (the
// empty choice and the paging icons).
class UIHotSlotOptionIcon : public UIWidget
{
public:
    static constexpr const char16_t* kSkillSample = u"The quick brown fox jumped over the lazy dog";
    static constexpr int kSkillTextClass = 32;
    static constexpr float kRolloverWidth = 500.0f;
    static constexpr float kRolloverX = 180.0f;
    static constexpr float kDefaultSize = 32.0f;

    // Null: the icon offers no option.
    explicit UIHotSlotOptionIcon(std::unique_ptr<HotSlotOption> option = nullptr);
    ~UIHotSlotOptionIcon() override;

    // The label, "displayTag" and "displayBitmap"; nothing for an empty name.
    void LoadFromRecord(const std::string& recordName) override;
    // Picture, label and size again from the option or the layout.
    void Refresh();
    void Render(GraphicsCanvas& canvas, const Vec2& offset, float alpha) override;
    bool HandleMouseEvent(const InputDevice::MouseEvent& event, const Vec2& offset, UIWidget** taker) override;
    void GetRollover(UIRolloverRequest& request) override;
    Rect GetRect() override { return GetBounds(); }

    // Where the icon was last drawn, at its size.
    Rect GetBounds() const { return Rect(drawnAt.x, drawnAt.y, size.x, size.y); }
    void SetDrawPosition(const Vec2& at) { drawnAt = at; }
    void SetHighlighted(bool value) { highlighted = value; }
    bool IsHighlighted() const { return highlighted; }
    void SetWidth(float width) { size.x = width; }
    const Vec2& GetSize() const { return size; }
    HotSlotOption* GetOption() const { return option.get(); }
    UITextBox& GetLabel() { return label; }
    const UIBitmap& GetBitmap() const { return bitmap; }

private:
    std::unique_ptr<HotSlotOption> option;
    Vec2 size{kDefaultSize, kDefaultSize};
    Vec2 drawnAt;
    UIBitmap bitmap;
    UITextBox label;
    float labelWidth = 0.0f;
    bool highlighted = false;
    std::string displayTag;
    std::string displayBitmap;
};

} // namespace GAME
