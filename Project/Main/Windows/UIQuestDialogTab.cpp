/*
 * Plays the selected marker's dialog and moves its text in step with the voice. GetCurrentDialog
 * asks the owner window for the marker, remembers the last dialog and refills the text box when it
 * changes; playing, stopping the voice and updating go through it first. Play starts voice and
 * scroll together, OnUpdate derives the offset from the scroll's progress, and autoScrollRunning
 * marks a run whose end is not yet handled. Scroll and voice stop separately, so a click on the
 * text ends only the scroll.
 */
#include "Main/Windows/UIQuestDialogTab.h"

#include <algorithm>

#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Triggers/CallbackFunctor.h"
#include "Game/Creatures/Npcs/Dialog.h"
#include "Main/Windows/UIQuestMapMarker.h"
#include "Main/Windows/UIWindowQuest.h"

namespace GAME {

UIQuestDialogTab::UIQuestDialogTab(UIWindowQuest* owner)
    : UIQuestTab(owner), speechEnd(new VoidMemberFunctor<UIQuestDialogTab>(this, &UIQuestDialogTab::OnSpeechEnd))
{
    playGroup.AddButton(&playButton, this);
    stopGroup.AddButton(&stopButton, this);
    scrollWindow.AddWidget(&dialogText);
}

UIQuestDialogTab::~UIQuestDialogTab()
{
    // A line still speaking must not call back into a page that is gone.
    if (Dialog* dialog = GetCurrentDialog())
        dialog->Stop();
    // Released after the stop above, since the dialog was handed this callback when it began to
    // speak. The inherited scroll window outlives dialogText, so it must let go of it here.
    speechEnd->Release();
    scrollWindow.RemoveWidget(&dialogText);
}

void UIQuestDialogTab::OnLoad(const std::string& recordName)
{
    const LoadTable& table = ObjectManager::Get()->GetLoadTable(recordName);
    if (const std::string record = table.GetValue("dialogTextBox", ""); !record.empty())
        dialogText.LoadFromRecord(record);
    if (const std::string record = table.GetValue("playButton", ""); !record.empty())
        playButton.LoadFromRecord(record);
    if (const std::string record = table.GetValue("stopButton", ""); !record.empty())
        stopButton.LoadFromRecord(record);
    scrollSpeedScale = table.GetFloat("scrollSpeedScale", 1.0f);
}

Dialog* UIQuestDialogTab::GetCurrentDialog()
{
    UIQuestMapMarker* marker = owner != nullptr ? owner->GetSelectedMarker() : nullptr;
    if (marker == nullptr) {
        currentDialog = nullptr;
        dialogText.GetTextBox().SetText(u"");
        return nullptr;
    }
    Dialog* primary = marker->GetPrimaryDialog();
    if (primary != currentDialog) {
        currentDialog = primary;
        dialogText.GetTextBox().SetText(primary != nullptr ? primary->GetText() : std::u16string());
    }
    return currentDialog;
}

float UIQuestDialogTab::GetDuration()
{
    // Works on the stored dialog, so GetCurrentDialog must have run first, as it does in Play.
    if (currentDialog == nullptr)
        return 0.0f;
    if (currentDialog->GetPlaybackTime() > 0)
        return static_cast<float>(currentDialog->GetPlaybackTime()) * 0.001f;
    // The integer division drops the remainder: 57 characters give 5 seconds, fewer than 10 give
    // 0.
    return static_cast<float>(static_cast<int>(currentDialog->GetText().size()) / 10);
}

int UIQuestDialogTab::TextHeight()
{
    UITextBox& box = dialogText.GetTextBox();
    return static_cast<int>(box.GetLines().size()) * box.GetFontSize();
}

void UIQuestDialogTab::Play()
{
    // Always through the marker: a dialog replaced since must not be touched.
    Dialog* dialog = GetCurrentDialog();
    if (dialog != nullptr)
        dialog->Stop();
    scrollWindow.ScrollToTop();
    scrollWindow.SetScrollOffset(0, false);
    if (dialog == nullptr)
        return;
    dialog->Speak2D(nullptr, speechEnd);
    // The content height is 0 while the text scrolls by itself; the end of the run or
    // StopAutoScroll puts the real one back.
    scrollWindow.SetContentHeight(0);
    dialogText.StartAutoScroll(GetDuration(), scrollSpeedScale);
    autoScrollRunning = true;
}

void UIQuestDialogTab::OnShowTab() { Play(); }

void UIQuestDialogTab::OnHideTab()
{
    StopDialog();
    scrollWindow.ScrollToTop();
    scrollWindow.SetScrollOffset(0, false);
}

void UIQuestDialogTab::StopDialog()
{
    if (Dialog* dialog = GetCurrentDialog())
        dialog->Stop();
}

void UIQuestDialogTab::StopAutoScroll()
{
    const int content = TextHeight();
    const int visible = static_cast<int>(scrollWindow.GetWindowRect().height);
    const float progress = dialogText.GetAutoScrollProgress();
    // Keeps the place reached: content 400, visible 100 and progress 0.5 give 200 - 100 = 100,
    // never below 0 for a long text. A text of 60 gets 60 - 100 = -40, the same offset as after a
    // finished run.
    const int offset =
        content > visible ? std::max(static_cast<int>(static_cast<float>(content) * progress) - visible, 0)
                          : content - visible;
    scrollWindow.SetScrollOffset(offset, false);
    scrollWindow.SetContentHeight(content);
    dialogText.StartAutoScroll(0.0f, scrollSpeedScale);
    // Cleared, or the next update would take this stop for a finished run and jump to the last
    // line.
    autoScrollRunning = false;
}

void UIQuestDialogTab::OnUpdate(int /*elapsed*/)
{
    GetCurrentDialog();
    const int content = TextHeight();
    const int visible = static_cast<int>(scrollWindow.GetWindowRect().height);
    if (dialogText.IsAutoScrolling()) {
        const float progress = dialogText.GetAutoScrollProgress();
        // One line height is added so that the run starts with the first line in view: size 12,
        // content 400 and visible 100 go from -88 through 112 at half way to 312, which is capped
        // at 300.
        const int offset = static_cast<int>(static_cast<float>(dialogText.GetTextBox().GetFontSize()) +
                                            static_cast<float>(content) * progress) -
                           visible;
        scrollWindow.SetScrollOffset(std::min(content - visible, offset), false);
    } else if (autoScrollRunning) {
        scrollWindow.SetContentHeight(content);
        scrollWindow.SetScrollOffset(content - visible, false);
        autoScrollRunning = false;
    }
}

bool UIQuestDialogTab::OnMouse(const InputDevice::MouseEvent& event, const Vec2& offset, UIWidget** taker)
{
    Rect area = scrollWindow.GetWindowRect();
    area.x += offset.x;
    area.y += offset.y;
    const bool inside = area.Contains(Vec2(event.x, event.y));
    if (inside) {
        if (taker != nullptr)
            *taker = this;
        if (event.type == InputDevice::MouseEvent::TypeLeftDown && dialogText.IsAutoScrolling())
            StopAutoScroll();
    }
    // Both groups get the event whatever the first returns; joining the calls with || would skip
    // the second after a hit.
    const bool play = playGroup.HandleMouseEvent(event, offset, taker);
    const bool stop = stopGroup.HandleMouseEvent(event, offset, taker);
    return inside || play || stop;
}

void UIQuestDialogTab::OnButtonEvent(int event, UIButton* button)
{
    if (hidden || event != UIButtonListener::EventPressed)
        return;
    if (button == &playButton) {
        Play();
    } else if (button == &stopButton) {
        if (dialogText.IsAutoScrolling())
            StopAutoScroll();
        StopDialog();
    }
}

void UIQuestDialogTab::OnRender(GraphicsCanvas& canvas, const Vec2& offset)
{
    playButton.Render(canvas, offset, 1.0f);
    stopButton.Render(canvas, offset, 1.0f);
}

} // namespace GAME
