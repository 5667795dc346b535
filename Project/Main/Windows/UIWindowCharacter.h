#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Math/Color.h"
#include "Main/Widgets/InGame/Scene/UICharacterSceneView.h"
#include "Main/Widgets/InGame/UIBitmap.h"
#include "Main/Widgets/InGame/UIButton.h"
#include "Main/Widgets/InGame/UIButtonGroup.h"
#include "Main/Widgets/InGame/UIButtonListener.h"
#include "Main/Widgets/InGame/UIRolloverText.h"
#include "Main/Widgets/InGame/UIText.h"
#include "Main/Widgets/InGame/UIWindow.h"
#include "Main/Windows/UICharacterSheetPageOne.h"
#include "Main/Windows/UICharacterSheetPageTwo.h"
#include "Main/Windows/UIEquipBox.h"
#include "Main/Windows/UIInventory.h"
#include "Main/Windows/UIWeaponSetBox.h"

namespace GAME {

class ControllerPlayer;
class Item;
class Player;

// The hero and all it carries: the turning figure, the nine equipment boxes,
// the main sack's grid and the selected extra sack's with a tab per extra
// sack, the two-page character sheet, the gold, the weapon-set selectors,
// the sort buttons and the difficulty indicator. While it is shown the game
// does not save; closing it saves.
class UIWindowCharacter : public UIWindow, public UIButtonListener
{
public:
    static constexpr unsigned kSacks = 4;
    static constexpr int kPulsePeriodMs = 1000;
    static constexpr int kRotationStepMs = 25;
    static constexpr float kRotationStep = 0.15f;
    static constexpr const char* kDifficultyRecord = "Records/ZIrad/UI/Character/difficultyIndicator.dbr";
    static constexpr const char* kDifficultyStyle = "Records\\UI\\FontStyles\\Normal.dbr";

    UIWindowCharacter();
    ~UIWindowCharacter() override;

    void LoadFromRecord(const std::string& recordName) override;
    void Render(GraphicsCanvas& canvas, const Vec2& offset, float alpha) override;
    void OnShow() override;
    void OnHide() override;
    bool HandleMouseEvent(const InputDevice::MouseEvent& event, const Vec2& offset, UIWidget** taker) override;
    void Update(int elapsed) override;
    bool HandleEscape() override;
    void SetInGameUI(InGameUI* ui) override;
    void SetVisible(bool value) override;
    virtual void SetPlayerId(uint32_t id);
    virtual void SetMarketId(uint32_t id);

    void OnButtonEvent(int event, UIButton* button) override;

    // The icons of the boxes whose items have the item's type, for the
    // comparison panels of rollovers.
    void CollectEquippedIconsOfType(const Item& item, std::vector<UIWidget*>& list);
    // The box of the location takes the click (8 and 9: the weapon set).
    bool ForwardEquipClick(int location, bool isPress, bool isLeft, UIWidget** taker);
    void StartSlide() { slideTimer = slideTime; }
    void StopSlide() { slideTimer = -1; }

    // The colour of a tab whose sack received an item while not selected.
    static const Color& GetPulseColor();
    int GetPairSpacing() const { return pairSpacing; }
    uint32_t GetMarketId() const { return marketId; }
    const Vec2& GetCenteredPosition() const { return centeredPosition; }
    int GetSortPressCount(int button) const { return sortPressCounts[button]; }
    UIInventory& GetGrid(unsigned sack) { return *grids[sack]; }
    UIEquipBox* GetBox(int location);
    UIWeaponSetBox& GetWeaponSetBox() { return weaponSet; }
    UICharacterSceneView& GetFigure() { return figure; }
    UICharacterSheetPageOne& GetPageOne() { return pageOne; }
    UICharacterSheetPageTwo& GetPageTwo() { return pageTwo; }
    int GetCurrentPage() const { return currentPage; }
    unsigned GetTabButtonCount() const { return tabButtonCount; }
    UIDynamicText& GetGoldText() { return gold; }
    UIRecordBitmap& GetDifficultyIndicator() { return difficultyIndicator; }
    // The buttons by their record keys; null for another key.
    UIBitmapButton* GetButton(const std::string& key);

private:
    ControllerPlayer* ResolveController(Player** player) const;
    unsigned NumberOfSacks() const;
    unsigned SelectedSack() const;
    void UpdatePulse(int elapsed);
    void UpdateSlide(int elapsed);
    void UpdateRotation(int elapsed);
    void RenderDifficultyTooltip(GraphicsCanvas& canvas);
    bool QuickDropOnTab(const InputDevice::MouseEvent& event, const Vec2& origin);
    UICharacterSheetPage& CurrentPage();

    UIRecordBitmap background;
    UICharacterSceneView figure;
    UIRecordBitmap lowerRightOverlay;
    UIRecordBitmap lowerLeftOverlay;
    UICharacterSheetPageOne pageOne;
    UICharacterSheetPageTwo pageTwo;
    int currentPage = 0;
    UIRadioButtonGroup pageTabGroup;
    UIBitmapButton pageTab1Button;
    UIBitmapButton pageTab2Button;
    UIPushButtonGroup pushGroup;
    UIBitmapButton closeButton;
    UIBitmapButton rotateLeftButton;
    UIBitmapButton rotateRightButton;
    UIBitmapButton sortButton1;
    UIBitmapButton sortButton2;
    UIRadioButtonGroup weaponSetGroup;
    std::array<UIBitmapButton, 4> weaponSetButtons;
    bool shownWeaponSet = false;
    UIRolloverText2 weaponSetRollover;
    UIRolloverText sortRollover;
    UITagText title;
    UIDynamicText gold;
    std::array<std::unique_ptr<UIInventory>, kSacks> grids;
    std::array<UIRecordBitmap, kSacks - 1> tabBitmaps;
    UIRadioButtonGroup sackTabGroup;
    std::array<UIBitmapButton, kSacks - 1> sackTabButtons;
    unsigned tabButtonCount = 0;
    UIBitmap activeTabMark;
    UIBitmap inactiveTabMark;
    UIRecordBitmap difficultyIndicator;
    bool difficultyHover = false;
    Vec2 difficultyPoint;
    UIEquipBoxHead head;
    UIEquipBoxNeck neck;
    UIEquipBoxArtifact artifact;
    UIEquipBoxUpperBody upperBody;
    UIEquipBoxLowerBody lowerBody;
    UIEquipBoxForearm forearm;
    UIWeaponSetBox weaponSet;
    UIEquipBoxFinger1 finger1;
    UIEquipBoxFinger2 finger2;
    int pulseTimer = 0;
    int pulsePeriod = kPulsePeriodMs;
    bool pulseDirection = true;
    bool rotateLeftHeld = false;
    bool rotateRightHeld = false;
    int rotationTimer = 0;
    int rotationInterval = kRotationStepMs;
    Vec2 centeredPosition;
    int slideTimer = 0;
    int slideTime = 0;
    int pairSpacing = 0;
    std::array<int, 2> sortPressCounts{};
    uint32_t playerId = 0;
    uint32_t marketId = 0;
};

} // namespace GAME
