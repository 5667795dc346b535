#pragma once

#include <map>
#include <string>
#include <vector>

#include "Main/Widgets/InGame/Entry/UIEditBox.h"
#include "Main/Widgets/InGame/TextBlocks/UITextBlock.h"
#include "Main/Widgets/InGame/UIBitmap.h"
#include "Main/Widgets/InGame/UIButton.h"
#include "Main/Widgets/InGame/UIButtonGroup.h"
#include "Main/Widgets/InGame/UIButtonListener.h"
#include "Main/Widgets/InGame/UIText.h"
#include "Main/Widgets/InGame/UIWindow.h"

namespace GAME {

// The item-code window the exit window's Import button opens: the player
// types a code, and when it names an entry of the game's code list its items
// are made at the hero's feet, once per hero (the code is kept as a quest
// token of the same name).
class UIItemSpawnWindow : public UIWindow, public UIButtonListener
{
public:
    static constexpr const char* kRecord = "Records/ZIrad/UI/ItemSpawnWindow/ItemSpawnWindow.dbr";
    static constexpr int kMaxCodeLength = 16;
    static constexpr int kErrorParty = 12;
    static constexpr const char* kErrorTag = "xtagUC_Error";
    static constexpr const char* kMessageTag = "xtagUC_Message";
    static constexpr const char* kMessageStyle = "Records/UI/FontStyles/Normal.dbr";
    // Item seeds run from 0 to this.
    static constexpr int kSeedRange = 1001;

    UIItemSpawnWindow();

    void LoadFromRecord(const std::string& recordName) override;
    void Render(GraphicsCanvas& canvas, const Vec2& offset, float alpha) override;
    bool HandleMouseEvent(const InputDevice::MouseEvent& event, const Vec2& offset, UIWidget** taker) override;
    bool HandleKeyEvent(const InputDevice::ButtonEvent& event) override;
    void Update(int elapsed) override;
    bool HandleEscape() override;
    void SetInGameUI(InGameUI* ui) override;
    void SetVisible(bool value) override;
    void OnButtonEvent(int event, UIButton* button) override;

    // Equal, without regard to case, to a code of the list.
    bool IsKnownCode(const std::string& text) const;
    void Redeem(const std::string& text);

    UIEditBox& GetEditBox() { return editBox; }
    UIButton& GetOkButton() { return okButton; }
    UIButton& GetCancelButton() { return cancelButton; }
    UIButton& GetCloseButton() { return closeButton; }
    const std::map<std::string, std::vector<std::string>>& GetCodes() const { return codes; }

private:
    void LoadCodes(const std::string& listRecord);
    std::string TypedCode() const;

    UIRecordBitmap background;
    UIEditBox editBox;
    UIPushButtonGroup buttons;
    UIBitmapButton closeButton;
    UITextButton okButton;
    UITextButton cancelButton;
    UITagText title;
    UITextBlock message;
    std::map<std::string, std::vector<std::string>> codes;
};

} // namespace GAME
