#pragma once

#include <array>
#include <string>
#include <vector>

#include "Engine/Math/Color.h"
#include "Engine/Math/Rect.h"
#include "Main/Widgets/InGame/UIWidget.h"

namespace GAME {

class UIChatWindow;
class UIPlayerHud;

// One choice of the chat command list and the text it puts in the input.
struct ChatCommandEntry
{
    Color color = Color(1.0f, 1.0f, 1.0f, 1.0f);
    std::u16string label;
    std::u16string text;
    // Relative to the list.
    Rect rect;
};

// The little list above the chat's messages while its speak button is on:
// a whisper to each other player, then reply, party and everyone. A click
// puts the entry's command at the front of the chat input. Rebuilt from the
// player list on every update.
class UIChatCommandList : public UIWidget
{
public:
    // Width the list starts with, before a label was drawn.
    static constexpr float kInitialWidth = 120.0f;

    UIChatCommandList();

    void LoadFromRecord(const std::string& /*recordName*/) override {}
    void Update(int /*elapsed*/) override { Rebuild(); }
    void Render(GraphicsCanvas& canvas, const Vec2& offset, float alpha) override;
    bool HandleMouseEvent(const InputDevice::MouseEvent& event, const Vec2& offset, UIWidget** taker) override;
    // Position, width and height.
    Rect GetRect() override { return Rect(drawnPosition.x, drawnPosition.y, width, height); }

    void Rebuild();
    // The commands and labels in the current language.
    void LoadTexts();
    void SetPosition(const Vec2& value) { position = value; }
    const Vec2& GetPosition() const { return position; }
    void SetHud(UIPlayerHud* value) { hud = value; }
    void SetChatWindow(UIChatWindow* value) { chatWindow = value; }
    void SetTextStyle(const std::string& value) { textStyle = value; }
    const std::vector<ChatCommandEntry>& GetEntries() const { return entries; }
    float GetWidth() const { return width; }
    float GetHeight() const { return height; }

private:
    float EntryHeight() const;

    std::vector<ChatCommandEntry> entries;
    std::string textStyle;
    // Party, everyone, reply, whisper: "/" and the localized command, braces removed.
    std::array<std::u16string, 4> commands;
    // Party, everyone, reply, as localized.
    std::array<std::u16string, 3> labels;
    Vec2 position;
    Vec2 drawnPosition;
    float width = kInitialWidth;
    float height = 0.0f;
    float widestLabel = kInitialWidth;
    Vec2 mouse;
    UIPlayerHud* hud = nullptr;
    UIChatWindow* chatWindow = nullptr;
};

} // namespace GAME
