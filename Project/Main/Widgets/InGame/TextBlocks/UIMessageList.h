#pragma once

#include <string>
#include <vector>

#include "Engine/Math/Color.h"
#include "Main/Widgets/InGame/Scrolling/UIScrollWindow.h"

namespace GAME {

// The chat history: coloured text blocks one under another in a scroll
// window, the last 25 messages, kept scrolled to the newest.
class UIMessageList : public UIWidget
{
public:
    static constexpr size_t kMaxMessages = 25;
    static constexpr int kMaxHeight = 500;
    static constexpr int kMinHeight = 75;

    // These forward to the scroll window.
    void LoadFromRecord(const std::string& recordName) override { scrollWindow.LoadFromRecord(recordName); }
    void Render(GraphicsCanvas& canvas, const Vec2& offset, float alpha) override;
    bool HandleMouseEvent(const InputDevice::MouseEvent& event, const Vec2& offset, UIWidget** taker) override;
    void Update(int elapsed) override { scrollWindow.Update(elapsed); }
    Rect GetRect() override { return scrollWindow.GetRect(); }

    void AddMessage(const std::u16string& text, const Color& color, const std::string& style);
    // Moves the top edge by dy (up when negative), the height kept within 75
    // to 500; the bottom edge stays.
    void Resize(int dy);
    bool ContainsPoint(const Vec2& point) const { return scrollWindow.ContainsPoint(point); }
    // The drawn lines go; the messages stay.
    void Clear();
    float GetHeight() const { return scrollWindow.GetWindowRect().height; }

    size_t GetMessageCount() const { return messages.size(); }
    // The kept lines, oldest first.
    const std::u16string& GetMessageText(size_t index) const { return messages[index].text; }
    const Color& GetMessageColor(size_t index) const { return messages[index].color; }
    UIScrollWindow& GetScrollWindow() { return scrollWindow; }

private:
    struct Message
    {
        std::u16string text;
        Color color;
        std::string style;
    };

    void AddLine(const Message& message);

    std::vector<Message> messages;
    UIScrollWindow scrollWindow;
    float nextY = 0.0f;
};

} // namespace GAME
