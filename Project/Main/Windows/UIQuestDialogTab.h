#pragma once

#include <string>

#include "Main/Widgets/InGame/Scrolling/UIScrollingText.h"
#include "Main/Widgets/InGame/UIButton.h"
#include "Main/Widgets/InGame/UIButtonGroup.h"
#include "Main/Widgets/InGame/UIButtonListener.h"
#include "Main/Windows/UIQuestTab.h"

namespace GAME {

class Dialog;
class Trigger;
class VoidCallbackFunctor;

// The Log tab's page that plays the selected marker's recorded dialog and
// scrolls its text along with the voice, with play and stop buttons.
class UIQuestDialogTab : public UIQuestTab, public UIButtonListener
{
public:
    explicit UIQuestDialogTab(UIWindowQuest* owner);
    ~UIQuestDialogTab() override;

    // The selected marker's primary dialog, the text following it; null
    // without a marker.
    Dialog* GetCurrentDialog();
    void StopDialog();
    void StopAutoScroll();
    void OnButtonEvent(int event, UIButton* button) override;

    // Seconds: the voice's length, or a tenth of a second per character.
    float GetDuration();
    bool IsAutoScrollRunning() const { return autoScrollRunning; }
    UIScrollingText& GetDialogText() { return dialogText; }
    UIBitmapButton& GetPlayButton() { return playButton; }
    UIBitmapButton& GetStopButton() { return stopButton; }

protected:
    void OnLoad(const std::string& recordName) override;
    bool OnMouse(const InputDevice::MouseEvent& event, const Vec2& offset, UIWidget** taker) override;
    void OnRender(GraphicsCanvas& canvas, const Vec2& offset) override;
    void OnUpdate(int elapsed) override;
    void OnHideTab() override;
    void OnShowTab() override;

private:
    void Play();
    void OnSpeechEnd(Trigger*) {}
    int TextHeight();

    UIScrollingText dialogText;
    UIPushButtonGroup playGroup;
    UIPushButtonGroup stopGroup;
    UIBitmapButton playButton;
    UIBitmapButton stopButton;
    VoidCallbackFunctor* speechEnd = nullptr;
    Dialog* currentDialog = nullptr;
    float scrollSpeedScale = 1.0f;
    bool autoScrollRunning = false;
};

} // namespace GAME
