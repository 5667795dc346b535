#pragma once

#include <string>
#include <vector>

#include "Engine/Math/Color.h"
#include "Main/Widgets/InGame/UIWidget.h"

namespace GAME {

// What the owner of a drop-down list hears: the tag of the chosen item, and
// that the list closed.
class UIDropDownListener
{
public:
    virtual ~UIDropDownListener() = default;
    virtual void OnDropDownItemChosen(const std::string& tag) = 0;
    virtual void OnDropDownClose() = 0;
};

// A pop-up list of localised items under optional header lines: the
// right-click menus of the HUD's panels. Any button press closes it; a press
// on an item first tells the listener that item's tag.
class UIDropDown : public UIWidget
{
public:
    static constexpr const char* kNormalStyle = "Records/UI/FontStyles/DropDownNormal.dbr";
    static constexpr const char* kBrightStyle = "Records/UI/FontStyles/DropDownBright.dbr";
    static constexpr float kMinimumWidth = 60.0f;
    static constexpr float kPadding = 10.0f;
    static constexpr float kLineSpacing = 3.0f;

    void LoadFromRecord(const std::string& /*recordName*/) override {}
    // Lays the list out, then the background, the headers and the items,
    // each centred on its line.
    void Render(GraphicsCanvas& canvas, const Vec2& offset, float alpha) override;
    // Nothing without a listener.
    bool HandleMouseEvent(const InputDevice::MouseEvent& event, const Vec2& offset, UIWidget** taker) override;
    Rect GetRect() override { return Rect(position.x, position.y, width, height); }

    // Shown as the localized text of the tag; the listener gets the tag.
    void AddItem(const std::string& tag);
    void AddHeader(const std::u16string& text, const std::string& styleName);
    // Line height "Test String" + 3 in the normal style; width the widest of
    // 60 and every text, + 10.
    void Layout();

    void SetListener(UIDropDownListener* value) { listener = value; }
    void SetPosition(const Vec2& value) { position = value; }
    void SetUserValue(int value) { userValue = value; }
    int GetUserValue() const { return userValue; }
    // -1 while no item is under the mouse.
    int GetHighlightedItem() const;
    float GetLineHeight() const { return lineHeight; }
    float GetHeaderHeight() const { return headerHeight; }
    const std::vector<std::string>& GetItemTags() const { return itemTags; }

private:
    struct Item
    {
        std::u16string text;
        bool highlighted = false;
    };
    struct Header
    {
        std::u16string text;
        std::string style;
    };

    Vec2 position;
    float width = 0.0f;
    float height = 0.0f;
    std::string normalStyle = kNormalStyle;
    std::string brightStyle = kBrightStyle;
    std::vector<Item> items;
    std::vector<Header> headers;
    float lineHeight = 0.0f;
    float headerHeight = 0.0f;
    UIDropDownListener* listener = nullptr;
    int32_t userValue = 0;
    std::vector<std::string> itemTags;
};

} // namespace GAME
