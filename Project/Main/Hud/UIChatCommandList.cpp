/*
 * Builds, draws and hit-tests the list of chat commands. Rebuild makes the entries with rectangles
 * relative to the list, Render draws them at the position plus the caller's offset, and a left
 * click hands the entry's text to the chat window. The label width is measured while drawing, so a
 * wider label widens the list at the next Rebuild. The commands and labels are indexed by the chat
 * window's command numbers, so both must keep the same order.
 */
#include "Main/Hud/UIChatCommandList.h"

#include <algorithm>

#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/StyleManager.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Protocol/PlayerManagerClient.h"
#include "Game/Rules/GameEngine.h"
#include "Main/Hud/TextMeasures.h"
#include "Main/Hud/UIChatWindow.h"
#include "Main/Hud/UIPlayerHud.h"
#include "Main/Widgets/InGame/TextLayout.h"

namespace GAME {

namespace {

// Gives an empty string when there is no localization manager or no text for the tag.
std::u16string ChatCommandListLocalized(const char* tag)
{
    LocalizationManager* texts = LocalizationManager::Instance();
    const char16_t* text = texts != nullptr ? texts->Localize("SimpleStringFormat", tag) : nullptr;
    return text != nullptr ? std::u16string(text) : std::u16string();
}

} // namespace

UIChatCommandList::UIChatCommandList()
{
    LoadTexts();
}

void UIChatCommandList::LoadTexts()
{
    static const char* const kTags[4] = {"tagChatCommand01", "tagChatCommand02", "tagChatCommand03",
                                         "tagChatCommand04"};
    for (size_t index = 0; index < commands.size(); ++index) {
        const std::u16string localized = ChatCommandListLocalized(kTags[index]);
        commands[index] = u"/" + UIChatWindow::RemoveBraces(localized);
        // There is one label fewer than there are commands: whisper entries are labelled with
        // player names instead.
        if (index < labels.size())
            labels[index] = localized;
    }
}

// A missing style counts as size 0, so the step still has the 2 pixels of spacing.
float UIChatCommandList::EntryHeight() const
{
    const FontStyle* style = StyleManager::Get()->FindStyle(textStyle);
    const float size = style != nullptr ? static_cast<float>(style->size) : 0.0f;
    return MeasureTextHeight(u"Test Text", size, 0.0f) + 2.0f;
}

void UIChatCommandList::Rebuild()
{
    entries.clear();
    const float step = EntryHeight();
    float y = 3.0f;
    // y moves on before every entry but the first, so after the last call it is the top of the
    // last entry, which the height below relies on.
    auto add = [&](const Color& color, const std::u16string& label, const std::u16string& text) {
        if (!entries.empty())
            y += step;
        entries.push_back({color, label, text, Rect(0.0f, y, widestLabel, step)});
    };
    const GameEngine* rules = gGameEngine;
    const PlayerManagerClient* players = rules != nullptr ? rules->GetPlayerManagerClient() : nullptr;
    if (players != nullptr) {
        const uint32_t self = rules->GetPlayerId();
        for (const PlayerNetBasicInfo& player : players->GetPlayerInfoCache()) {
            if (player.heartbeat.playerId == self)
                continue;
            const bool spaced = player.name.find(u' ') != std::u16string::npos;
            // A name with a space is quoted so that GetFirstWord reads it back as one word: Big
            // Bob becomes "Big Bob".
            const std::u16string name = spaced ? u"\"" + player.name + u"\"" : player.name;
            add(UIChatWindow::kWhisperColor, player.name, commands[UIChatWindow::CommandWhisper] + u" " + name);
        }
    }
    add(UIChatWindow::kWhisperColor, labels[UIChatWindow::CommandReply], commands[UIChatWindow::CommandReply]);
    add(UIChatWindow::kPartyColor, labels[UIChatWindow::CommandParty], commands[UIChatWindow::CommandParty]);
    add(UIChatWindow::kAllColor, labels[UIChatWindow::CommandEveryone], commands[UIChatWindow::CommandEveryone]);
    width = widestLabel;
    // With five entries and a step of 18, y ends at 3 + 4 * 18 = 75 and the height is 75 + 18 + 3
    // = 96.
    height = y + step + 3.0f;
}

void UIChatCommandList::Render(GraphicsCanvas& canvas, const Vec2& offset, float /*alpha*/)
{
    drawnPosition = Vec2(position.x + offset.x, position.y + offset.y);
    if (hud == nullptr)
        return;
    hud->DrawBasicBackground(canvas, drawnPosition.x, drawnPosition.y, width, height, 1.0f);
    const FontStyle* style = StyleManager::Get()->FindStyle(textStyle);
    for (const ChatCommandEntry& entry : entries) {
        const Rect place(drawnPosition.x + entry.rect.x, drawnPosition.y + entry.rect.y, entry.rect.width,
                         entry.rect.height);
        if (entry.rect.Contains(mouse))
            canvas.RenderRect(place, Color(0.5f, 0.5f, 0.5f, 0.5f));
        canvas.RenderColoredText(static_cast<int>(place.x), static_cast<int>(place.y), entry.label, textStyle,
                                 entry.color);
        // Grows but never shrinks, so the list keeps the width of the longest name drawn so far.
        if (style != nullptr)
            widestLabel = std::max(widestLabel, static_cast<float>(MeasureTextInFont(entry.label, style->font,
                                                                                     style->size, style->style)));
    }
}

bool UIChatCommandList::HandleMouseEvent(const InputDevice::MouseEvent& event, const Vec2& offset, UIWidget** taker)
{
    // Stored for every event, not just clicks, because Render uses it to mark the entry under the
    // mouse.
    mouse = Vec2(event.x - position.x - offset.x, event.y - position.y - offset.y);
    if (event.type != InputDevice::MouseEvent::TypeLeftDown)
        return false;
    for (const ChatCommandEntry& entry : entries) {
        if (!entry.rect.Contains(mouse))
            continue;
        if (chatWindow != nullptr)
            chatWindow->InsertCommand(entry.text);
        if (taker != nullptr)
            *taker = this;
        return true;
    }
    return false;
}

} // namespace GAME
