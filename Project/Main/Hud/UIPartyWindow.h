#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Math/Rect.h"
#include "Main/Widgets/InGame/UIBitmap.h"
#include "Main/Widgets/InGame/UIButton.h"
#include "Main/Widgets/InGame/UIButtonGroup.h"
#include "Main/Widgets/InGame/UIButtonListener.h"
#include "Main/Widgets/InGame/UIText.h"
#include "Main/Widgets/InGame/UIWindow.h"

namespace GAME {

class PlayerNetBasicInfo;
class UIPlayerHud;

// One player's line in the party window.
struct PartyRow
{
    // Relative to the window.
    Rect rect;
    // One of the window's party icons, not owned.
    UIBitmap* icon = nullptr;
    uint32_t player = 0;
    std::u16string name;
    std::string classTag;
    std::u16string level;
};

// The players of a networked game sorted into those in no party and up to
// three parties, each with its party-state icon, name, class and level; the
// invite, remove, leave and ban buttons; the game's map, server, elapsed time
// and ping. Whether shown or not, it takes the local player out of a party
// it has been left alone in.
class UIPartyWindow : public UIWindow, public UIButtonListener
{
public:
    static constexpr int kGroups = 3;
    static constexpr int kInviteDelayMs = 700;
    // Alone this long in a party, the local player leaves it.
    static constexpr int kAloneLimitMs = 2200;
    // The most one update adds to the alone timer.
    static constexpr int kAloneStepMs = 200;
    static constexpr const char* kLocationStyle = "Records/UI/FontStyles/Normal.dbr";
    enum Icon
    {
        IconUngroupedMe,
        IconUngrouped,
        IconGroupedMe,
        IconGroupLeaderMe,
        IconGrouped,
        IconGroupLeader,
        IconOtherGroup,
        IconOtherGroupLeader,
        IconCount,
    };

    UIPartyWindow();

    void LoadFromRecord(const std::string& recordName) override;
    void Render(GraphicsCanvas& canvas, const Vec2& offset, float alpha) override;
    void OnShow() override;
    void OnHide() override;
    bool HandleMouseEvent(const InputDevice::MouseEvent& event, const Vec2& offset, UIWidget** taker) override;
    void Update(int elapsed) override;
    bool HandleEscape() override;
    void OnButtonEvent(int event, UIButton* button) override;

    void SetHud(UIPlayerHud* value) { hud = value; }

    // Rows from the player cache, then laid out.
    void RebuildLists();
    void InviteSelected();
    // The last other member in cache order leads the local player's party.
    void HandOverParty();
    void UpdateAutoLeave(int elapsed);
    void UpdateStatsTexts();
    bool IsPartyOfOne(int32_t party) const;
    bool IsOnlyMemberOfOthersParty(uint32_t player) const;
    bool IsUngroupedOrLeader() const;
    bool CanBeInvited(uint32_t player) const;
    // Days, hours and minutes only when above 0, each as two digits and ":",
    // then the seconds as two digits: 3 725 000 reads "01:02:05".
    static std::u16string FormatElapsedTime(int64_t milliseconds);

    void SelectPlayer(uint32_t player) { selectedPlayer = player; }
    uint32_t GetSelectedPlayer() const { return selectedPlayer; }
    uint32_t GetHoveredPlayer() const { return hoveredPlayer; }
    const std::vector<uint32_t>& GetPendingInvitations() const { return pendingInvitations; }
    int GetInviteDelay() const { return inviteDelay; }
    int GetAloneTimer() const { return aloneTimer; }
    const std::vector<PartyRow>& GetUngroupedRows() const { return ungroupedRows; }
    const std::vector<PartyRow>& GetGroupRows(int group) const { return groupRows[group]; }
    int32_t GetGroupParty(int group) const { return groupParty[group]; }
    UIBitmap& GetIcon(Icon which) { return icons[which]; }
    UITextButton& GetInviteButton() { return inviteButton; }
    UITextButton& GetRemoveButton() { return removeButton; }
    UITextButton& GetLeaveButton() { return leaveButton; }
    UITextButton& GetBanButton() { return banButton; }
    UIBitmapButton& GetExitButton() { return exitButton; }
    UIDynamicText& GetMapText() { return mapText; }
    UIDynamicText& GetServerText() { return serverText; }
    UIDynamicText& GetElapsedText() { return elapsedText; }
    UIDynamicText& GetPingText() { return pingText; }

private:
    uint32_t LocalPlayer() const;
    int32_t PartyOf(uint32_t player) const;
    const std::vector<PlayerNetBasicInfo>* Cache() const;
    void LayoutRows();
    void UpdateButtons();
    void RenderRow(GraphicsCanvas& canvas, const PartyRow& row, const Vec2& origin);
    void RenderSection(GraphicsCanvas& canvas, const std::u16string& heading, const std::vector<PartyRow>& rows,
                       const Vec2& origin, float& y);
    void RenderLocation(GraphicsCanvas& canvas);

    UIPlayerHud* hud = nullptr;
    std::array<int32_t, kGroups> groupParty{};
    std::array<std::vector<PartyRow>, kGroups> groupRows;
    std::vector<PartyRow> ungroupedRows;
    int inviteDelay = 0;
    UIBitmap background;
    std::array<UIBitmap, IconCount> icons;
    UIBitmap groupTitleBar;
    UITagText windowTitle;
    UITagText nameHeader;
    UITagText classHeader;
    UITagText levelHeader;
    UITextButton inviteButton;
    UITextButton removeButton;
    UITextButton leaveButton;
    UITextButton banButton;
    UIBitmapButton exitButton;
    UIPushButtonGroup buttons;
    uint32_t selectedPlayer = 0;
    uint32_t hoveredPlayer = 0;
    Vec2 mousePosition;
    std::vector<uint32_t> pendingInvitations;
    std::u16string ungroupedHeading;
    std::array<std::u16string, kGroups> groupHeadings;
    std::string textStyle;
    std::string darkTextStyle;
    float groupStartX = 0.0f;
    float groupStartY = 0.0f;
    float nameXOffset = 0.0f;
    float classXOffset = 0.0f;
    float iconXOffset = 0.0f;
    float levelXOffset = 0.0f;
    float itemSpacing = 0.0f;
    float itemWidth = 0.0f;
    float itemHeight = 0.0f;
    UITagText statsHeading;
    UIDynamicText mapText;
    UIDynamicText serverText;
    UIDynamicText elapsedText;
    UIDynamicText pingText;
    UIRecordBitmap autoPartyImage;
    UITagText autoPartyText;
    UIRecordBitmap pvpImage;
    UITagText pvpText;
    int aloneTimer = 0;
};

} // namespace GAME
