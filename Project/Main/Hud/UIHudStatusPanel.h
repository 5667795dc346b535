#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Math/Rect.h"
#include "Main/Widgets/InGame/Entry/UIDropDown.h"
#include "Main/Widgets/InGame/UIBitmap.h"
#include "Main/Widgets/InGame/UIText.h"
#include "Main/Widgets/InGame/UIWindow.h"

namespace GAME {

class UIHudStatusManager;
class UIPlayerHud;

// One buff icon's hit rectangle and the skill it stands for.
struct HudBuffEntry
{
    Rect rect;
    uint32_t skillId = 0;
};

// The small panel at the side of the HUD for one of the player's pets or
// one other member of the player's party: portrait, name (and a player's
// level), health and mana bars and the buffs on the subject; a right click
// opens its menu.
class UIHudStatusPanel : public UIWindow, public UIDropDownListener
{
public:
    static constexpr const char* kRecord = "Records/InGameUI/HUDStatus/HUDStatus.dbr";
    static constexpr int kFlashMs = 500;
    static constexpr float kBuffScale = 0.4f;
    // Farther than this a trade or an inspection is refused.
    static constexpr float kReach = 14.0f;
    static constexpr int kDialogParty = 12;
    static constexpr float kBuffRolloverWidth = 180.0f;
    static constexpr int kBuffRolloverTextClass = 32;
    enum Bar
    {
        PlayerHealth,
        PlayerMana,
        PetHealth,
        PetMana,
        BarCount,
    };

    UIHudStatusPanel();
    ~UIHudStatusPanel() override;

    void LoadFromRecord(const std::string& /*recordName*/) override {}
    void Render(GraphicsCanvas& canvas, const Vec2& offset, float alpha) override;
    bool HandleMouseEvent(const InputDevice::MouseEvent& event, const Vec2& offset, UIWidget** taker) override;
    void Update(int elapsed) override;
    void GetRollover(UIRolloverRequest& request) override;
    virtual void RenderMenu(GraphicsCanvas& canvas, const Vec2& offset, float alpha);
    void OnDropDownItemChosen(const std::string& tag) override;
    // The menu goes once it has finished handling the event that closed it.
    void OnDropDownClose() override { menuClosed = true; }

    void LoadLayout();
    void SetSubject(uint32_t id);
    uint32_t GetSubject() const { return subject; }
    void SetPosition(float x, float y) { position = Vec2(x, y); }
    const Vec2& GetPosition() const { return position; }
    void SetManager(UIHudStatusManager* value) { manager = value; }
    void SetHud(UIPlayerHud* value) { hud = value; }
    void SetIsPet(bool value) { isPet = value; }
    bool IsPet() const { return isPet; }
    bool IsDead() const { return dead; }
    // A pet panel's pet is in the pet selection.
    bool IsSelected() const { return selected; }
    int GetHoveredBuff() const { return hoveredBuff; }
    bool IsFlashing() const { return flashTime > 0; }
    int GetFlashTime() const { return flashTime; }
    // Health background, mana background, health fill, mana fill, on screen.
    const Rect& GetBarRect(int which) const { return barRects[which]; }
    const std::vector<HudBuffEntry>& GetBuffEntries() const { return buffEntries; }
    UIDynamicText& GetNameText() { return nameText; }
    UIDynamicText& GetLevelText() { return levelText; }
    // The portrait drawn now: normal, grey or red.
    const UIBitmap& GetShownPortrait() const;
    UIDropDown* GetMenu() const { return menu.get(); }
    void OpenMenu(const Vec2& point);
    void CloseMenu() { menu.reset(); }

private:
    void UpdatePet();
    void UpdateMember();
    void SetBars(float life, float maxLife, float mana, float maxMana, const Rect& health, const Rect& manaBar);
    void SetName(const std::u16string& name);
    void PlaceBuffs();
    void AddBuff(const std::string& skillName, uint32_t skillId);
    void TellDialog(const char* tag) const;

    UIHudStatusManager* manager = nullptr;
    UIPlayerHud* hud = nullptr;
    uint32_t subject = 0;
    bool isPet = false;
    bool dead = false;
    bool selected = false;
    float scale = 1.0f;
    Vec2 position;
    int flashTime = 0;
    float lastLife = -1.0f;
    UIRecordBitmap playerBackground;
    UIRecordBitmap petBackground;
    UIRecordBitmap petHighlight;
    Vec2 highlightOffset;
    UIBitmap petPortrait;
    UIBitmap petPortraitRed;
    UIBitmap playerPortrait;
    UIBitmap playerPortraitGrey;
    UIBitmap playerPortraitRed;
    UIDynamicText levelText;
    UIDynamicText nameText;
    std::array<Rect, BarCount> barLayouts;
    std::array<Rect, 4> barRects;
    Vec2 buffLocation;
    float buffSeparation = 0.0f;
    std::vector<std::unique_ptr<UIBitmap>> buffIcons;
    std::vector<HudBuffEntry> buffEntries;
    int hoveredBuff = -1;
    std::unique_ptr<UIDropDown> menu;
    bool menuClosed = false;
    Vec2 menuPoint;
    Rect screenRect;
};

} // namespace GAME
