/*
 * Keeps a capped history of messages and shows each as a block stacked in a scroll window. The
 * blocks are built from the stored messages and can be thrown away and rebuilt, with nextY marking
 * where the next one goes.
 */
#include "Main/Widgets/InGame/TextBlocks/UIMessageList.h"

#include "Main/Widgets/InGame/TextBlocks/UITextBlock.h"

namespace GAME {

void UIMessageList::Render(GraphicsCanvas& canvas, const Vec2& offset, float alpha)
{
    scrollWindow.Render(canvas, offset, alpha);
}

bool UIMessageList::HandleMouseEvent(const InputDevice::MouseEvent& event, const Vec2& offset, UIWidget** taker)
{
    return scrollWindow.HandleMouseEvent(event, offset, taker);
}

void UIMessageList::AddMessage(const std::u16string& text, const Color& color, const std::string& style)
{
    messages.push_back({text, color, style});
    if (messages.size() > kMaxMessages) {
        messages.erase(messages.begin());
        // Dropping the oldest message would shift each later block, so they are all rebuilt. Clear
        // removes the blocks but keeps the messages, which the loop needs.
        Clear();
        for (const Message& message : messages)
            AddLine(message);
    } else {
        AddLine(messages.back());
    }
    // The update measures the new block first; without it, the jump would stop at the old bottom.
    scrollWindow.Update(0);
    scrollWindow.SetScrollFraction(1.0f);
}

void UIMessageList::AddLine(const Message& message)
{
    auto* block = new UITextBlock();
    const float innerWidth = scrollWindow.GetRect().width - scrollWindow.GetScrollBar().GetRect().width;
    block->SetText(message.text, message.style, Vec2(0.0f, nextY), innerWidth);
    block->SetColor(message.color);
    scrollWindow.AddWidget(block);
    nextY += block->GetRect().height;
}

void UIMessageList::Resize(int dy)
{
    const Rect window = scrollWindow.GetRect();
    // A positive dy shrinks the window and moves its top down by the same amount, which holds the
    // bottom edge still. Limiting dy itself, not the height, keeps both in step.
    if (window.height - static_cast<float>(dy) > static_cast<float>(kMaxHeight))
        dy = static_cast<int>(window.height - static_cast<float>(kMaxHeight));
    if (window.height - static_cast<float>(dy) < static_cast<float>(kMinHeight))
        dy = static_cast<int>(window.height - static_cast<float>(kMinHeight));
    const float barWidth = scrollWindow.GetScrollBar().GetRect().width;
    scrollWindow.SetSize(Vec2(window.width - barWidth, window.height - static_cast<float>(dy)));
    scrollWindow.SetPosition(Vec2(window.x, window.y + static_cast<float>(dy)));
    // The first pass still scrolls by the old range and then refreshes it, so only the second
    // reaches the new bottom.
    for (int i = 0; i < 2; ++i) {
        scrollWindow.SetScrollFraction(1.0f);
        scrollWindow.Update(0);
    }
}

void UIMessageList::Clear()
{
    nextY = 0.0f;
    scrollWindow.DeleteWidgets();
}

} // namespace GAME
