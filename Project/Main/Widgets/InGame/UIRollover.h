#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Math/Color.h"
#include "Main/Widgets/InGame/UIRolloverRequest.h"
#include "Main/Widgets/InGame/UITextBox.h"
#include "Main/Widgets/InGame/UIWidget.h"

namespace GAME {

class LoadTable;
class UIFrame;
class UIRollover;

// How a kind of rollover looks: read once per record name and kept by the
// rollover.
struct UIRolloverStyle
{
    static constexpr const char* kInventoryItems = "Records\\UI\\RolloverStyles\\InventoryItems.dbr";
    static constexpr const char* kEquippedItems = "Records\\UI\\RolloverStyles\\EquippedItems.dbr";

    UIRolloverStyle();
    ~UIRolloverStyle();

    void ReadRecord(const LoadTable& table);

    Color background = Color(0.0f, 0.0f, 0.0f, 0.0f);
    // Second lines longer than this wrap at about this many characters.
    int32_t minCharacters = 0;
    // Shown only while the extraRollovers option is on.
    bool optional = false;
    // Milliseconds before the panel is shown.
    int32_t delay = 0;
    // Always made; a frame without textures draws nothing.
    std::unique_ptr<UIFrame> frame;
    // The frame's rectangle is (offsetX, offsetY, offsetWidth + content width,
    // offsetHeight + content height).
    float borderOffsetX = 0.0f;
    float borderOffsetY = 0.0f;
    float borderOffsetWidth = 0.0f;
    float borderOffsetHeight = 0.0f;
};

// One panel of the rollover: a request laid out in a text box of styled lines.
class UIRolloverPanel
{
public:
    explicit UIRolloverPanel(UIRollover* owner);
    virtual ~UIRolloverPanel() = default;

    UIRolloverPanel(const UIRolloverPanel&) = delete;
    UIRolloverPanel& operator=(const UIRolloverPanel&) = delete;

    // Copies the request, measures and wraps its lines by its width mode and
    // fills the text box; a changed request restarts the elapsed time.
    void SetContent(const UIRolloverRequest& newRequest);
    // The content size plus the frame's pieces around it.
    Vec2 GetSize() const;
    // Nothing until both the request's and the style's delays have passed, nor
    // for an optional style while extra rollovers are off.
    void Render(GraphicsCanvas& canvas, const Vec2& position);

    int GetElapsed() const { return elapsed; }
    void SetElapsed(int value) { elapsed = value; }
    void AddElapsed(int value) { elapsed += value; }
    const UIRolloverRequest& GetRequest() const { return request; }
    const UIRolloverStyle* GetStyle() const { return style; }
    UITextBox& GetTextBox() { return textBox; }

private:
    UIRollover* owner;
    int32_t elapsed = 0;
    UIRolloverRequest request;
    UITextBox textBox;
    UIRolloverStyle* style = nullptr;
};

// The tooltip of the in-game interface, owned by the HUD: a framed panel of
// the lines that the widget under the mouse asks for, shown beside it after
// its style's delay, with comparison panels for items beside it. Positions are
// screen positions. It never takes the mouse.
class UIRollover : public UIWidget
{
public:
    UIRollover();
    ~UIRollover() override;

    void LoadFromRecord(const std::string& /*recordName*/) override {}
    void Render(GraphicsCanvas& canvas, const Vec2& offset, float alpha) override;
    bool HandleMouseEvent(const InputDevice::MouseEvent& /*event*/, const Vec2& /*offset*/,
                          UIWidget** /*taker*/) override
    {
        return false;
    }
    // Runs the panels' clocks while there is a source and it is showing.
    void Update(int elapsed) override;

    // Refresh(widget, widget != the current source).
    void SetSource(UIWidget* widget);
    // Asks the widget for its request and lays the panels out; a request
    // without lines hides the rollover.
    void Refresh(UIWidget* widget, bool changed);
    // Hidden until the next Refresh with lines.
    void Hide() { showing = false; }

    // Loaded and kept on first use.
    UIRolloverStyle* FindStyle(const std::string& recordName);
    // Null when not loaded yet.
    UIRolloverStyle* GetStyle(const std::string& recordName) const;

    UIWidget* GetSource() const { return source; }
    bool IsShowing() const { return showing; }
    UIRolloverPanel& GetMainPanel() { return mainPanel; }
    const std::vector<std::unique_ptr<UIRolloverPanel>>& GetComparisonPanels() const { return comparisonPanels; }
    // Where the main panel goes on a screen of the given size.
    Vec2 GetMainPanelPosition(float screenWidth, float screenHeight) const;

private:
    void MakeComparisonPanels(const UIRolloverRequest& main);

    UIWidget* source = nullptr;
    bool showing = false;
    UIRolloverPanel mainPanel;
    std::vector<std::unique_ptr<UIRolloverPanel>> comparisonPanels;
    std::map<std::string, std::unique_ptr<UIRolloverStyle>> styles;
};

} // namespace GAME
