#pragma once

#include <string>

#include "Engine/Math/Color.h"
#include "Main/Widgets/InGame/UIWidget.h"

namespace GAME {

class GraphicsTexture;

// An icon centred in a box, with a rollover naming it and telling whether it
// is available. The owner sets text, count and the colour directly.
class UITextLabel : public UIWidget
{
public:
    static constexpr const char16_t* kSampleText = u"The quick brown fox jumped";

    UITextLabel() = default;
    ~UITextLabel() override;

    void LoadFromRecord(const std::string& recordName) override;
    void Render(GraphicsCanvas& canvas, const Vec2& offset, float alpha) override;
    bool HandleMouseEvent(const InputDevice::MouseEvent& event, const Vec2& offset, UIWidget** taker) override;
    void GetRollover(UIRolloverRequest& request) override;
    // The same name (exactly) keeps the texture.
    virtual void SetTexture(const std::string& name);
    virtual void SetPosition(const Vec2& design);
    virtual Vec2 GetShiftedOrigin();

    const Rect& GetLabelRect() const { return rect; }
    bool HasTexture() const { return texture != nullptr; }

    // Set by the owner.
    int count = 0;
    std::u16string text;
    bool useColor = false;
    Color color = Color(1.0f, 1.0f, 1.0f, 0.5f);

private:
    std::string rolloverStyleName;
    std::string textStyleName;
    std::string rolloverTagNotAvailable;
    std::string textStyleNameNotAvailable;
    std::string rolloverTagAvailableCount;
    std::string textStyleNameAvailable;
    std::string textureName;
    const GraphicsTexture* texture = nullptr;
    Rect rect;
    Vec2 lastOffset;
};

} // namespace GAME
