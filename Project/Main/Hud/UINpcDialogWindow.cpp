/*
 * Plays one spoken line in a box and carries it from opening to closing. LoadFromRecord supplies
 * the styles and sizes, Open starts the speech and fits the text, and Update then moves, scrolls
 * and fades the box each frame. The end of the speech, noticed by callback or by polling, and a
 * player who walks off both lead to BeginFadeOut; when that fade has run out, Update calls Close.
 * The member alpha drives the drawing and the volume together. The callback object, and a line the
 * window owns, are released here.
 */
#include "Main/Hud/UINpcDialogWindow.h"

#include <algorithm>
#include <vector>

#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Triggers/CallbackFunctor.h"
#include "Game/Creatures/Npc.h"
#include "Game/Creatures/Npcs/Speakable.h"
#include "Game/Quests/QuestRepository.h"
#include "Game/Rules/GameCamera.h"
#include "Game/Rules/GameEngine.h"
#include "Main/App/Game.h"
#include "Main/Hud/InGameUI.h"
#include "Main/Hud/UIPlayerHud.h"
#include "Main/Widgets/InGame/TextLayout.h"

namespace GAME {

UINpcDialogWindow::UINpcDialogWindow(uint32_t npcId, uint32_t socialTargetId, Speakable* dialog, UIPlayerHud* hud)
    : npcId(npcId), socialTargetId(socialTargetId), dialog(dialog), hud(hud)
{
    SetShown(false);
}

// With both ids 0, FindNpc gives null, so Update never moves the box and SetText centres it on the
// screen instead.
UINpcDialogWindow::UINpcDialogWindow(Speakable* dialog, UIPlayerHud* hud) : UINpcDialogWindow(0, 0, dialog, hud) {}

UINpcDialogWindow::~UINpcDialogWindow()
{
    // A line still speaking would call back into a window that is gone; its
    // end is no longer news to anyone.
    destroying = true;
    if (dialog != nullptr && speechDoneCallback != nullptr)
        dialog->Stop();
    ReleaseCallback();
    if (ownsDialog)
        delete dialog;
    // The scroll window owns its children: the text is ours.
    scrollWindow.RemoveWidget(&scrollingText);
}

void UINpcDialogWindow::LoadFromRecord(const std::string& recordName)
{
    if (recordName.empty())
        return;
    ObjectManager* objects = ObjectManager::Get();
    objects->LoadTableFile(recordName);
    const LoadTable& table = objects->GetLoadTable(recordName);
    frame.LoadFromRecord(table.GetValue("flexibleBorders", ""));
    if (const std::string scroll = table.GetValue("scrollableWindow", ""); !scroll.empty())
        scrollWindow.LoadFromRecord(scroll);
    if (const std::string text = table.GetValue("textBox", ""); !text.empty())
        scrollingText.LoadFromRecord(text);
    backgroundRed = table.GetFloat("bgColorR", 0.0f);
    backgroundGreen = table.GetFloat("bgColorG", 0.0f);
    backgroundBlue = table.GetFloat("bgColorB", 0.0f);
    backgroundAlpha = table.GetFloat("bgColorA", 0.0f);
    scrollSpeedScale = table.GetFloat("scrollSpeedScale", 0.0f);
    const float threshold = table.GetFloat("talkDistanceThreshold", 0.0f);
    // A missing key reads as 0, so the threshold ends up at 1; a record value of 0.5 also becomes
    // 1, while 3 stays 3.
    talkDistanceThreshold = threshold > 1.0f ? threshold : 1.0f;
}

Viewport UINpcDialogWindow::WorldViewport() const
{
    if (hud != nullptr && hud->GetInGameUI() != nullptr)
        return hud->GetInGameUI()->GetViewport();
    if (gGame != nullptr)
        return gGame->GetViewport();
    return Viewport(0, 0, GetScreenWidth(), GetScreenHeight());
}

// Looks the NPC up by id on every call instead of keeping a pointer between frames. Callers must
// accept null, which they treat as having no speaker.
Npc* UINpcDialogWindow::FindNpc() const
{
    if (npcId == 0)
        return nullptr;
    ObjectManager* objects = ObjectManager::Get();
    return objects != nullptr ? objects->GetObject<Npc>(npcId) : nullptr;
}

void UINpcDialogWindow::ReleaseCallback()
{
    if (speechDoneCallback != nullptr)
        speechDoneCallback->Release();
    // Clearing the pointer lets Open, Close and the destructor all call this without releasing the
    // same object twice.
    speechDoneCallback = nullptr;
}

void UINpcDialogWindow::Open()
{
    Npc* npc = FindNpc();
    ReleaseCallback();
    speechDoneCallback = new VoidMemberFunctor<UINpcDialogWindow>(this, &UINpcDialogWindow::OnSpeechDone);
    if (dialog != nullptr) {
        dialog->Speak2D(npc, speechDoneCallback);
        dialog->SetVolumeFade(1.0f);
        SetText(dialog->GetText());
    }
    SetShown(true);
    if (npc != nullptr) {
        npc->AddSocialTarget(socialTargetId);
        // Update compares later distances with this one. From a start of 4 and a threshold of 2,
        // the box begins to fade once the player is more than 6 away; a start of 0.3 counts as 1.
        initialDistance = std::max(npc->GetDistanceToPlayer(), 1.0f);
    } else {
        initialDistance = 1.0f;
    }
    QuestRepository::Get()->SetDialogWindowOpen(true);
    scrollWindow.SetContentHeight(0);
    // The content height stays 0 while the text scrolls by itself. This flag makes Update set the
    // real height once, after the automatic scroll is over.
    scrollResetPending = true;
    closing = false;
}

int UINpcDialogWindow::ContentHeight() const
{
    // The cast is needed because GetTextBox is called on a const member; the box is only read
    // here.
    UITextBox& box = const_cast<UIScrollingText&>(scrollingText).GetTextBox();
    return static_cast<int>(box.GetLines().size()) * box.GetFontSize();
}

void UINpcDialogWindow::SetText(const std::u16string& text)
{
    UITextBox& box = scrollingText.GetTextBox();
    std::vector<std::u16string> lines;
    // The wrapped lines serve only to count the height: 12 lines at font size 14 make 168 pixels.
    // The box gets the unwrapped text and does its own wrapping.
    WrapTextInStyle(text, lines, box.GetStyleName(), box.GetWidth(), -1, true);
    const int content = static_cast<int>(lines.size()) * box.GetFontSize();
    box.SetWordWrap(true);
    box.SetHeight(content, false);
    box.SetText(text);

    // The scroll lasts as long as the voice: 4500 ms gives 4.5 seconds. Without a voice, 80
    // characters give 8 seconds; without a line it is 0.
    float duration = 0.0f;
    if (dialog != nullptr && dialog->GetPlaybackTime() > 0)
        duration = static_cast<float>(dialog->GetPlaybackTime()) / 1000.0f;
    else if (dialog != nullptr)
        duration = static_cast<float>(dialog->GetText().size()) * kSilentSecondsPerCharacter;
    scrollingText.StartAutoScroll(duration, scrollSpeedScale);

    Rect window = scrollWindow.GetWindowRect();
    if (npcId != 0 && socialTargetId != 0) {
        const Rect textRect = scrollingText.GetRect();
        // Over an NPC the window shrinks to the text but never grows past its record size; Update
        // finds its place.
        window.width = std::min(window.width, textRect.width);
        window.height = std::min(window.height, static_cast<float>(content));
        scrollWindow.SetSize(Vec2(window.width, window.height));
    } else {
        const float sides = frame.GetLeft().GetScaledRect(false).width + frame.GetRight().GetScaledRect(false).width;
        x = static_cast<float>(GetScreenWidth()) / 2.0f - (window.width + sides) / 2.0f;
        // The height is scaled by the screen's height over 768, so a record value of 96 becomes
        // 135 on a screen 1080 high.
        y = window.y * static_cast<float>(GetScreenHeight()) / 768.0f;
    }

    scrollWindow.AddWidget(&scrollingText);
    frame.SetRect(Rect(0.0f, 0.0f, window.width, window.height));
    const Rect corner = frame.GetUpperLeft().GetScaledRect(false);
    scrollWindow.SetPosition(Vec2(corner.width, corner.height));
    if (static_cast<float>(content) < window.height)
        scrollWindow.SetContentHeight(0);
}

Rect UINpcDialogWindow::GetBoxRect()
{
    const Rect outer = frame.GetOuterRect();
    return Rect(x, y, outer.width, outer.height);
}

void UINpcDialogWindow::BeginFadeOut()
{
    // Several causes can ask for the fade, even in one frame; a repeated request must not start it
    // again from full strength.
    if (closing)
        return;
    closing = true;
    fadeDuration = kFadeSeconds;
    fadeElapsed = 0.0f;
}

void UINpcDialogWindow::OnSpeechDone(Trigger* /*trigger*/)
{
    if (destroying)
        return;
    QuestRepository::Get()->SetDialogWindowOpen(false);
    BeginFadeOut();
}

void UINpcDialogWindow::DetachDialog()
{
    // Its line ends now, while the window is still there to hear of it:
    // the line must not call back into the window later.
    if (dialog != nullptr && speechDoneCallback != nullptr)
        dialog->Stop();
    dialog = nullptr;
    // Giving up ownership as well leaves the line for its other holder to delete.
    ownsDialog = false;
}

void UINpcDialogWindow::Update(int elapsed)
{
    if (!IsOpen())
        return;
    Npc* npc = FindNpc();
    const GameCamera* camera = gGameEngine != nullptr ? gGameEngine->GetCamera() : nullptr;
    // A camera in no region has no place on the screen for the box.
    if (npc != nullptr && camera != nullptr && camera->GetRegion() != nullptr) {
        const Viewport viewport = WorldViewport();
        const Vec2 screen = camera->Project(npc->GetChatCoords().GetOrigin(), viewport);
        const Rect outer = frame.GetOuterRect();
        // Centres the box on the projected point and rests its bottom edge there, in whole pixels:
        // point (500, 300) and a box of 201 by 120 give (399, 180). A box that would pass the top
        // of the screen is held at 0.
        x = static_cast<float>(static_cast<int>(screen.x - outer.width / 2.0f));
        y = static_cast<float>(static_cast<int>(screen.y - outer.height));
        if (!(y > 0.0f))
            y = 0.0f;
    }

    bool fadeFinished = false;
    if (closing) {
        fadeElapsed += static_cast<float>(elapsed) / 1000.0f;
        // After 250 ms of a one second fade, alpha is 0.75.
        alpha = 1.0f - std::min(fadeElapsed / fadeDuration, 1.0f);
        if (dialog != nullptr)
            dialog->SetVolumeFade(alpha);
        if (fadeElapsed >= fadeDuration) {
            closing = false;
            fadeFinished = true;
        }
    } else {
        alpha = 1.0f;
        if (npc != nullptr && npc->GetDistanceToPlayer() - initialDistance > talkDistanceThreshold)
            BeginFadeOut();
    }

    scrollWindow.Update(elapsed);

    UITextBox& box = scrollingText.GetTextBox();
    const int content = ContentHeight();
    const int visible = static_cast<int>(scrollWindow.GetWindowRect().height);
    if (scrollingText.IsAutoScrolling()) {
        const float progress = scrollingText.GetAutoScrollProgress();
        // Keeps the passage being spoken near the bottom edge. With font size 16, content 320 and
        // 100 visible, the offset runs from -84 through 76 at half way, and stops at 220, where
        // the last line is in view.
        const int offset = box.GetFontSize() + static_cast<int>(static_cast<float>(content) * progress) - visible;
        scrollWindow.SetScrollOffset(std::min(offset, content - visible), false);
    } else if (scrollResetPending) {
        // Only this branch arms the polled closing below, so it waits until the automatic scroll
        // has ended by itself.
        closeWhenSpeechEnds = true;
        scrollWindow.SetContentHeight(content);
        scrollWindow.SetScrollOffset(content - visible, false);
        scrollResetPending = false;
    }

    // Lines with no playback time are passed over, since their silence says nothing about being
    // finished.
    if (dialog != nullptr && dialog->GetPlaybackTime() > 0 && !dialog->IsSpeaking()) {
        QuestRepository::Get()->SetDialogWindowOpen(false);
        if (closeWhenSpeechEnds) {
            closeWhenSpeechEnds = false;
            BeginFadeOut();
        }
    }
    if (dialog != nullptr)
        dialog->Update(elapsed);
    // Closing comes last because Close may delete the line that the steps above still use.
    if (fadeFinished)
        Close();
}

void UINpcDialogWindow::Close()
{
    // The line is stopped before it is deleted and before the callback it may hold is released.
    if (dialog != nullptr)
        dialog->Stop();
    if (ownsDialog) {
        delete dialog;
        dialog = nullptr;
        ownsDialog = false;
    }
    SetShown(false);
    if (Npc* npc = FindNpc())
        npc->DeleteSocialTarget(socialTargetId);
    ReleaseCallback();
    QuestRepository::Get()->SetDialogWindowOpen(false);
}

void UINpcDialogWindow::Render(GraphicsCanvas& canvas, const Vec2& offset, float /*alpha*/)
{
    if (!IsOpen())
        return;
    const Vec2 at(x + offset.x, y + offset.y);
    const Rect outer = frame.GetOuterRect();
    const Rect inner = frame.GetRect();
    // The fill has the frame's inner size, centred in the outer one: 220 by 120 outside and 200 by
    // 100 inside leave 10 pixels on each side.
    const Rect fill(at.x + (outer.width - inner.width) / 2.0f, at.y + (outer.height - inner.height) / 2.0f,
                    inner.width, inner.height);
    canvas.RenderRect(fill, Color(backgroundRed, backgroundGreen, backgroundBlue, backgroundAlpha * alpha));
    frame.RenderColored(canvas, at, RenderBlendSourceAlpha, RenderBlendInverseSourceAlpha,
                        Color(1.0f, 1.0f, 1.0f, alpha));
    scrollWindow.Render(canvas, at, alpha);
}

bool UINpcDialogWindow::HandleMouseEvent(const InputDevice::MouseEvent& event, const Vec2& offset, UIWidget** taker)
{
    if (!IsOpen() || mouseDisabled)
        return false;
    const Rect outer = frame.GetOuterRect();
    const Rect box(x + offset.x, y + offset.y, outer.width, outer.height);
    const bool inside = box.Contains(Vec2(static_cast<float>(event.x), static_cast<float>(event.y)));
    if (inside) {
        if (taker != nullptr)
            *taker = this;
        if (event.type == InputDevice::MouseEvent::TypeLeftDown && !closing && scrollingText.IsAutoScrolling()) {
            const int content = ContentHeight();
            const int visible = static_cast<int>(scrollWindow.GetWindowRect().height);
            scrollWindow.SetContentHeight(content);
            const float progress = scrollingText.GetAutoScrollProgress();
            // A click during the automatic scroll holds the text at the passage reached: content
            // 320, half way and 100 visible give 60. Early on the result would be negative, so it
            // stops at 0.
            scrollWindow.SetScrollOffset(
                std::max(static_cast<int>(static_cast<float>(content) * progress) - visible, 0), false);
            scrollingText.StartAutoScroll(0.0f, scrollSpeedScale);
            // Otherwise the next Update could jump to the end of the text and lose the place just
            // set.
            scrollResetPending = false;
        }
    }
    // The scroll window sees the event even when the pointer is outside the box, and its answer
    // counts too.
    const bool scrolled = scrollWindow.HandleMouseEvent(event, Vec2(x + offset.x, y + offset.y), taker);
    return inside || scrolled;
}

} // namespace GAME
