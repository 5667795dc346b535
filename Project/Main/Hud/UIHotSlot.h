#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Main/Widgets/InGame/UIBitmap.h"
#include "Main/Widgets/InGame/UIButton.h"
#include "Main/Widgets/InGame/UIButtonGroup.h"
#include "Main/Widgets/InGame/UIButtonListener.h"
#include "Main/Widgets/InGame/UIText.h"
#include "Main/Widgets/InGame/UIValueFormatter.h"

namespace GAME {

class HotSlotOption;
class InGameUI;
class Player;
class PlayerHotSlotCtrl;
class SoundPak;
class UIHotSlot;
class UIRolloverText;

// The button of one hot slot: its faces follow the slot's option, and its
// rollover describes that option (or tells how to pick one).
class UIHotSlotButton : public UIBitmapButton
{
public:
    static constexpr const char16_t* kSkillSample = u"The quick brown fox jumped over the lazy dog";
    static constexpr int kSkillTextClass = 32;
    static constexpr float kRolloverWidth = 1000.0f;
    static constexpr const char* kEmptyTag = "tagRightClickSlotOption";

    explicit UIHotSlotButton(UIHotSlot& slot);
    ~UIHotSlotButton() override;

    void GetRollover(UIRolloverRequest& request) override;
    // Null removes it.
    void SetDefaultRollover(std::unique_ptr<UIRolloverText> rollover);
    UIRolloverText* GetDefaultRollover() const { return defaultRollover.get(); }
    UIHotSlot& GetHotSlot() const { return slot; }
    // An empty slot keeps the size its record gave it, so it can still be
    // clicked and dropped on.
    Rect GetButtonRect() override;
    void KeepSlotSize() { slotSize = size; }
    bool IsDisabledFaceShown() const { return showDisabledFace; }
    float GetRechargeFraction() const { return rechargeFraction; }

private:
    UIHotSlot& slot;
    Vec2 slotSize;
    std::unique_ptr<UIRolloverText> defaultRollover;
};

// One quick-use button of the HUD over one of the player's hot slots (0 to
// 23). The slot holds no option of its own: every read and write goes to the
// player's hot-slot controller, found by object id each time.
class UIHotSlot : public UIWidget, public UIButtonListener, public UIValueFormatter
{
public:
    static constexpr int kPrimaryIndex = 10;
    static constexpr int kSecondaryIndex = 11;
    static constexpr int kLastIndex = 23;

    // keyAction 0: no key fires the slot.
    UIHotSlot(int index, int keyAction);
    ~UIHotSlot() override;

    // ---- Widget ----
    void LoadFromRecord(const std::string& recordName) override;
    void Render(GraphicsCanvas& canvas, const Vec2& offset, float alpha) override;
    bool HandleMouseEvent(const InputDevice::MouseEvent& event, const Vec2& offset, UIWidget** taker) override;
    void Update(int elapsed) override;
    bool HandleKeyEvent(const InputDevice::ButtonEvent& /*event*/) override { return false; }
    bool HandleAction(int action, bool shift, bool ctrl, bool alt) override;
    bool HandleEscape() override { return false; }
    void SetNoScale(bool value, int parts) override;

    // ---- Value formatter: the option's name over the slot ----
    void Render(GraphicsCanvas& canvas, const Vec2& offset, const std::string& tag, const Rect& rect) override;

    // ---- Slot ----
    virtual void SetPlayerId(uint32_t objectId) { playerId = objectId; }
    virtual void SetInGameUI(InGameUI* ui) { inGameUI = ui; }
    virtual void Activate();
    virtual bool IsActive();
    virtual int GetStatus();
    virtual float GetCooldownCompletion();
    virtual HotSlotOption* GetOption();
    // Null clears the slot; the controller keeps a copy of its own.
    virtual void SetOption(const HotSlotOption* option);

    void OnButtonEvent(int event, UIButton* button) override;

    // Whether the chooser may offer that skill here, and items at all.
    bool CanHoldSkill(uint32_t skillId);
    bool CanHoldItems() const;

    Rect GetButtonRect() { return button.GetButtonRect(); }
    // Moves the button, and the count text with it.
    void SetButtonPosition(const Vec2& position);

    void SetLocked(bool value) { locked = value; }
    bool IsLocked() const { return locked; }
    int GetIndex() const { return index; }
    int GetKeyAction() const { return keyAction; }
    uint32_t GetPlayerId() const { return playerId; }
    UIHotSlotButton& GetButton() { return button; }
    UIText& GetCountText() { return countText; }
    bool IsCursorPlaceable() const { return cursorPlaceable; }
    bool IsCursorRefused() const { return cursorRefused; }
    bool IsHighlightBlue() const { return highlightBlue; }
    bool IsHighlightRed() const { return highlightRed; }

protected:
    // Null unless the id names a Player.
    Player* FindPlayer() const;
    PlayerHotSlotCtrl* FindSlots() const;

    InGameUI* inGameUI = nullptr;
    uint32_t playerId = 0;

private:
    void RenderHighlight(GraphicsCanvas& canvas, const UIBitmap& bitmap, const Rect& at);
    void SetSoundPak(SoundPak*& sound, const std::string& recordName);
    // The faces, set again only when the option's names change.
    void ShowFaces(const std::string& up, const std::string& down);

    int index;
    int keyAction;
    UIRadioButtonGroup group;
    UIHotSlotButton button;
    UIText countText;
    bool showCount = false;
    bool locked = false;
    bool cursorPlaceable = false;
    bool cursorRefused = false;
    bool highlightBlue = false;
    bool highlightRed = false;
    SoundPak* selectSound = nullptr;
    SoundPak* dropSound = nullptr;
    UIBitmap blueHighlight;
    UIBitmap redHighlight;
    std::string shownUp;
    std::string shownDown;
    bool facesShown = false;
};

// The HUD's primary skill button: the player's primary slot (index 10).
class UIHotSlotPrimary : public UIHotSlot
{
public:
    UIHotSlotPrimary() : UIHotSlot(kPrimaryIndex, 0) {}

    // Ends the slot waiting for a target.
    bool HandleEscape() override;
    void Activate() override;
    bool IsActive() override;
    int GetStatus() override;
    HotSlotOption* GetOption() override;
    void SetOption(const HotSlotOption* option) override;
};

// The HUD's secondary skill button: the player's secondary slot (index 11).
class UIHotSlotSecondary : public UIHotSlot
{
public:
    UIHotSlotSecondary() : UIHotSlot(kSecondaryIndex, 0) {}

    void Activate() override;
    bool IsActive() override;
    int GetStatus() override;
    HotSlotOption* GetOption() override;
    void SetOption(const HotSlotOption* option) override;
};

} // namespace GAME
