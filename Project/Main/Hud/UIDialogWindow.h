#pragma once

#include <string>

#include "Main/Widgets/InGame/UIBitmap.h"
#include "Main/Widgets/InGame/UIButton.h"
#include "Main/Widgets/InGame/UIButtonGroup.h"
#include "Main/Widgets/InGame/UIButtonListener.h"
#include "Main/Widgets/InGame/UIMultiLineText.h"
#include "Main/Widgets/InGame/UIText.h"
#include "Main/Widgets/InGame/UIWindow.h"

namespace GAME {

class DialogManager;

// Shows the oldest message or question of the game's dialog queue in the
// middle of the screen and records the player's answer for the party that
// asked. The HUD draws and feeds it twice a frame, once per layer; only the
// head of the queue is ever considered, and only by the pass of its layer.
class UIDialogWindow : public UIWindow, public UIButtonListener
{
public:
    static constexpr const char* kCloseButtonRecord = "Records/InGameUI/DialogCloseButton.dbr";
    static constexpr const char* kTitleRecord = "Records/InGameUI/DialogTitle.dbr";
    static constexpr const char* kTextRecord = "Records/InGameUI/DialogText.dbr";
    // Nobody polls these parties: their answers are not kept.
    static constexpr int kPartyNone = 12;
    static constexpr int kPartyReclaimNotice = 13;

    UIDialogWindow();

    void LoadFromRecord(const std::string& recordName) override;
    void Update(int elapsed) override;
    void Render(GraphicsCanvas& canvas, const Vec2& offset, float alpha) override;
    bool HandleMouseEvent(const InputDevice::MouseEvent& event, const Vec2& offset, UIWidget** taker) override;
    bool HandleKeyEvent(const InputDevice::ButtonEvent& event) override;
    bool HandleAction(int action, bool shift, bool ctrl, bool alt) override;
    bool HandleEscape() override;
    void OnButtonEvent(int event, UIButton* button) override;

    void SelectLowerLayer() { layerOnTop = false; }
    void SelectTopLayer() { layerOnTop = true; }
    bool IsTopLayerSelected() const { return layerOnTop; }
    bool IsDialogShown() const { return dialogShown; }

    // The queue read; null (the default) means the game engine's.
    void SetDialogManager(DialogManager* manager) { dialogs = manager; }

    UITextButton& GetYesButton() { return yesButton; }
    UITextButton& GetNoButton() { return noButton; }
    UITextButton& GetOkButton() { return okButton; }
    UIBitmapButton& GetCloseButton() { return closeButton; }
    // Where the window was last centred, screen pixels.
    Vec2 GetWindowPosition() const { return Vec2(x, y); }

private:
    DialogManager* Dialogs() const;
    // A dialog is up and it belongs to the layer served now.
    bool ServesCurrentLayer() const;
    // The party's answer, unless nobody will ever collect it.
    void Answer(DialogManager& manager, int party, bool answer);

    bool layerOnTop = false;
    bool dialogShown = false;
    UIBitmap background;
    UIPushButtonGroup buttons;
    float x = 300.0f;
    float y = 300.0f;
    UITagText title;
    UIMultiLineText message;
    UITextButton yesButton;
    UITextButton noButton;
    UITextButton okButton;
    UIBitmapButton closeButton;
    bool closeButtonShown = true;
    DialogManager* dialogs = nullptr;
};

} // namespace GAME
