#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "Main/Widgets/InGame/Scene/UICharacterSceneView.h"
#include "Main/Widgets/InGame/UIBitmap.h"
#include "Main/Widgets/InGame/UIButton.h"
#include "Main/Widgets/InGame/UIButtonGroup.h"
#include "Main/Widgets/InGame/UIButtonListener.h"
#include "Main/Widgets/InGame/UIText.h"
#include "Main/Widgets/InGame/UIWindow.h"
#include "Main/Windows/UICharacterSheetPageOne.h"
#include "Main/Windows/UICharacterSheetPageTwo.h"
#include "Main/Windows/UIItemIcon.h"

namespace GAME {

class InspectHelperPacket;
class Player;
class Region;

// An item of the inspected player: drawn centred on its record's place and
// taking the mouse over its picture, so that its rollover shows.
class UIInspectItemIcon : public UIItemIcon
{
public:
    // LocationX, LocationY: the centre of the picture.
    void LoadFromRecord(const std::string& recordName) override;
    bool HandleMouseEvent(const InputDevice::MouseEvent& event, const Vec2& offset, UIWidget** taker) override;
    Vec2 GetScreenPosition() const override;

protected:
    Rect DrawnRect(const Vec2& offset) const override;
};

// Another player of a networked game shown as the character window shows
// the hero: a turning figure wearing that player's equipment, the
// equipment as item icons and the two sheet pages with that player's
// figures. It asks the server for the data and darkens until the answer
// comes; everything it made for the inspection goes when it closes.
class UIWindowInspect : public UIWindow, public UIButtonListener
{
public:
    static constexpr const char* kBackgroundRecord = "Records/ZIrad/UI/Character/InspectImage.dbr";
    static constexpr int kRotationStepMs = 25;
    static constexpr float kRotationStep = 0.15f;
    // The figure's own small world.
    static constexpr float kRegionSize = 20.0f;
    // The item places of the answer, in this order.
    enum Slot
    {
        SlotHead,
        SlotNeck,
        SlotArtifact,
        SlotUpperBody,
        SlotLowerBody,
        SlotForearm,
        SlotLeftHand,
        SlotRightHand,
        SlotAlternateLeftHand,
        SlotAlternateRightHand,
        SlotFinger1,
        SlotFinger2,
        SlotCount
    };
    static constexpr int kIconCount = 10;

    UIWindowInspect();
    ~UIWindowInspect() override;

    // The character window's layout record; the icons read fixed records.
    void LoadFromRecord(const std::string& recordName) override;
    void Render(GraphicsCanvas& canvas, const Vec2& offset, float alpha) override;
    void OnHide() override;
    bool HandleMouseEvent(const InputDevice::MouseEvent& event, const Vec2& offset, UIWidget** taker) override;
    void Update(int elapsed) override;
    bool HandleEscape() override;
    void SetInGameUI(InGameUI* ui) override;
    void SetVisible(bool value) override;
    void OnButtonEvent(int event, UIButton* button) override;

    // Builds the player's figure and asks the server for its equipment and
    // figures; the window stays hidden.
    void InspectPlayer(Player& player);
    // The answer; one for another player than the one asked for is ignored.
    void SetInspectData(const InspectHelperPacket& packet);
    // Whether the answer is about the player being inspected.
    bool IsAnswerFor(const InspectHelperPacket& packet) const;

    uint32_t GetInspectedPlayerId() const { return inspectedId; }
    // The figure's object id; 0 while there is none.
    uint32_t GetFigureId() const { return figureId; }
    Region* GetFigureRegion() const { return figureRegion; }
    uint32_t GetItemId(int slot) const { return items[static_cast<size_t>(slot)]; }
    bool IsWaiting() const { return waiting; }
    bool HasData() const { return dataArrived; }
    bool IsAlternateSet() const { return alternate; }
    int GetCurrentPage() const { return currentPage; }
    UIInspectItemIcon& GetIcon(int index) { return icons[static_cast<size_t>(index)]; }
    UICharacterSceneView& GetFigureView() { return figureView; }
    UICharacterSheetPageOne& GetPageOne() { return pageOne; }
    UICharacterSheetPageTwo& GetPageTwo() { return pageTwo; }
    // The buttons by their record keys; null for another key.
    UIBitmapButton* GetButton(const std::string& key);
    const Rect& GetBackgroundRect() const { return backgroundRect; }

private:
    Player* Figure() const;
    void DestroyFigure();
    void DestroyItems();
    void FillIcons();
    void DressFigure();
    UICharacterSheetPage& CurrentPage();
    // Whether the icon's slot holds an item (the hands: of the set in use).
    bool IconHasItem(int index) const;

    UIRecordBitmap background;
    Rect backgroundRect;
    UICharacterSceneView figureView;
    UICharacterSheetPageOne pageOne;
    UICharacterSheetPageTwo pageTwo;
    UIRadioButtonGroup pageGroup;
    UIBitmapButton pageOneButton;
    UIBitmapButton pageTwoButton;
    UITagText title;
    UIPushButtonGroup pushGroup;
    UIBitmapButton closeButton;
    UIBitmapButton rotateLeftButton;
    UIBitmapButton rotateRightButton;
    std::array<UIInspectItemIcon, kIconCount> icons;

    uint32_t inspectedId = 0;
    uint32_t figureId = 0;
    Region* figureRegion = nullptr;
    std::array<uint32_t, SlotCount> items{};
    bool alternate = false;
    bool waiting = true;
    bool dataArrived = false;
    int currentPage = 0;
    bool rotateLeftHeld = false;
    bool rotateRightHeld = false;
    int rotationTimer = 0;
    int rotationInterval = kRotationStepMs;
    int pageRefreshCounter = 0;
};

} // namespace GAME
