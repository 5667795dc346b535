#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Math/Color.h"
#include "Engine/Render/Effects/ColorPulse.h"
#include "Main/Widgets/InGame/Scrolling/UIScrollWindow.h"
#include "Main/Widgets/InGame/Scrolling/UIScrollingText.h"
#include "Main/Widgets/InGame/UIBar.h"
#include "Main/Widgets/InGame/UIBitmap.h"
#include "Main/Widgets/InGame/UIButton.h"
#include "Main/Widgets/InGame/UIButtonGroup.h"
#include "Main/Widgets/InGame/UIText.h"
#include "Main/Windows/UIMasteryProgress.h"
#include "Main/Windows/UIPane.h"
#include "Main/Windows/UISkillButton.h"

namespace GAME {

class Player;
class Skill;
class SoundPak;

// The skill tree of one mastery of the player: a button per skill with its
// level, connectors and a frame whose colour says whether a point can go
// there (or, at a reallocator, come back) and why not; the mastery's progress
// bar and the fill rising behind the tree with it; the unspent points; a
// description with help texts; and the undo buttons. A press on an enabled
// skill buys one level (or reclaims one for gold); every change is counted
// so that undo can take back all changes since the window was last shown.
class UISkillPane : public UIPane
{
public:
    // Why a skill's level cannot change, as the flags of SkillReasons.
    enum Reason
    {
        NoSkillPoints = 0,
        MasteryLevelTooLow = 1,
        BaseSkillMissing = 2,
        AtMaximum = 3,
        MasteryLimitReached = 4,
        DependencyMissing = 5,
        CannotAffordReclaim = 6,
        NeededByOtherSkills = 7,
        NothingToReclaim = 8,
    };
    // The state bitmaps: five colours square, five round, level and border.
    enum StateBitmap
    {
        Gray,
        Red,
        Green,
        Blue,
        Gold,
        GrayRound,
        RedRound,
        GreenRound,
        BlueRound,
        GoldRound,
        LevelBitmap,
        BorderBitmap,
        StateBitmapCount
    };
    // The help texts the description shows, in the order they are chosen.
    enum HelpState
    {
        HelpNone = 0,
        HelpReallocation = 1,
        HelpNoMastery = 2,
        HelpNoSkill = 3,
        HelpLast = 4,
        HelpDescription = 5,
    };

    struct SkillButtonEntry
    {
        std::unique_ptr<UISkillButton> button;
        // Each point bought subtracts one, each point reclaimed adds one.
        int pointsChanged = 0;
        std::unique_ptr<UIDynamicText> levelText;
        std::vector<std::unique_ptr<UIRecordBitmap>> connectorsOn;
        std::vector<std::unique_ptr<UIRecordBitmap>> connectorsOff;
        uint32_t skillId = 0;
    };

    explicit UISkillPane(int masteryIndex);
    ~UISkillPane() override;

    void LoadFromRecord(const std::string& recordName) override;
    void Render(GraphicsCanvas& canvas, const Vec2& offset, float alpha) override;
    void OnShow() override {}
    void OnHide() override;
    bool HandleMouseEvent(const InputDevice::MouseEvent& event, const Vec2& offset, UIWidget** taker) override;
    void Update(int elapsed) override;

    // Builds the buttons of the skills once.
    void SetPlayer(uint32_t objectId) override;
    void SetReallocationMode(bool value) override { reallocationMode = value; }
    bool IsReallocationMode() const override { return reallocationMode; }
    void ResetChanges() override;
    int GetMasteryIndex() const override { return masteryIndex; }
    virtual void UndoChanges();
    void OnButtonEvent(int event, UIButton* button) override;

    // The first skill exists and has no level yet.
    bool IsMasteryUnlearned() const;
    // A skill at level 1 that a levelled modifier, secondary skill or
    // dependent skill of the tree needs.
    bool IsNeededByOthers(const Skill& skill) const;
    // The frame drawn behind the entry's button, -1 for none.
    int GetFrameOf(const SkillButtonEntry& entry) const;

    const std::vector<SkillButtonEntry>& GetEntries() const { return entries; }
    bool IsChanged() const { return changed; }
    int GetReclaimedCounter() const { return reclaimedCounter; }
    UITextButton& GetUndoButton() { return undoButton; }
    UITextButton& GetUndoMasteryButton() { return undoMasteryButton; }
    UIDynamicText& GetPointsText() { return pointsText; }
    UIDynamicText& GetGoldNumber() { return goldNumber; }
    UIDynamicText& GetCostNumber() { return costNumber; }
    std::array<UIText, 6>& GetMilestoneNumbers() { return milestoneNumbers; }
    UIVerticalBar& GetMasteryBar() { return masteryBar; }
    UIMasteryProgress& GetMasteryProgress() { return masteryProgress; }
    UIScrollingText& GetDescriptionText() { return descriptionText; }
    UIRecordBitmap& GetStateBitmap(int which) { return stateBitmaps[which]; }
    SoundPak* GetTierSound() const { return tierSound; }
    const Color& GetPeekThroughColor() const { return peekThroughColor; }
    // Shared by every skill tree for the program's lifetime.
    static int GetHelpState() { return helpState; }

private:
    Player* FindPlayer() const;
    void AttachSkills(Player& player);
    void UpdateReasons(Player& player, SkillButtonEntry& entry, Skill& skill);
    void UpdateDescription(Player* player, int elapsed);
    void RenderEntry(GraphicsCanvas& canvas, const Vec2& origin, SkillButtonEntry& entry, float alpha);
    void DestroyTierSound();

    static int helpState;

    std::vector<SkillButtonEntry> entries;
    UIPushButtonGroup buttonGroup;
    UIRecordBitmap baseBitmap;
    UIRecordBitmap reallocationBaseBitmap;
    UIVerticalBar masteryBar;
    UIMasteryProgress masteryProgress;
    UIRecordBitmap masteryBitmap;
    UIScrollWindow descriptionWindow;
    UIScrollingText descriptionText;
    std::string descriptionTag;
    std::array<UIRecordBitmap, StateBitmapCount> stateBitmaps;
    Color peekThroughColor = Color(1.0f, 1.0f, 1.0f, 1.0f);
    SoundPak* tierSound = nullptr;
    UITextButton undoMasteryButton;
    UITextButton undoButton;
    std::array<UIText, 6> milestoneNumbers;
    UIRecordBitmap goldBitmap;
    UIDynamicText goldNumber;
    std::unique_ptr<ColorPulse> masteryButtonPulse;
    UIDynamicText pointsText;
    std::unique_ptr<ColorPulse> pointsPulse;
    UIRecordBitmap reallocationBitmap;
    UITagText costLabel;
    UIRecordBitmap costBitmap;
    UIDynamicText costNumber;
    int reclaimedCounter = 0;
    bool changed = false;
    int masteryIndex = -1;
    bool reallocationMode = false;
    std::string levelTextRecord;
    std::string masteryLevelTextRecord;
    std::vector<std::string> skillButtonRecords;
    bool attached = false;
};

} // namespace GAME
