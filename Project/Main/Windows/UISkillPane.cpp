/*
 * Runs one skill tree tab, where points are spent on skills or, in reallocation mode, reclaimed
 * from them. LoadFromRecord must come before SetPlayer, because the first player found makes
 * AttachSkills build the entries from the records read there. Each Update works out the reasons
 * against changing each skill, and these drive the buttons, the level texts, the frames and the
 * rollovers. Presses arrive in OnButtonEvent, which changes the skill at once and keeps a net
 * count per entry, so that UndoChanges can take the changes back or ResetChanges can let them
 * stand.
 */
#include "Main/Windows/UISkillPane.h"

#include <cmath>

#include "Engine/Audio/SoundPak.h"
#include "Engine/Core/LogLine.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Items/Player.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Skills/Skill.h"
#include "Game/Skills/SkillManager.h"
#include "Game/Skills/SkillProfile.h"
#include "Main/Widgets/InGame/UIRolloverText.h"
#include "Main/Windows/UIWindowSkills.h"

namespace GAME {

namespace {

// An empty path skips the load but still returns a table, so the caller needs no check of its own
// before reading keys with their defaults.
const LoadTable& SkillPaneRecord(const std::string& path)
{
    ObjectManager* objects = ObjectManager::Get();
    if (!path.empty())
        objects->LoadTableFile(path);
    return objects->GetLoadTable(path);
}

// Gives an empty string when there is no localization manager or it returns no text, so the result
// can go straight to SetText.
std::u16string SkillPaneFormat(const char* tag, int value)
{
    LocalizationManager* texts = LocalizationManager::Instance();
    const char16_t* text = texts != nullptr ? texts->Localize(tag, value) : nullptr;
    return text != nullptr ? std::u16string(text) : std::u16string();
}

std::u16string SkillPaneFormat(const char* tag, int first, int second)
{
    LocalizationManager* texts = LocalizationManager::Instance();
    const char16_t* text = texts != nullptr ? texts->Localize(tag, first, second) : nullptr;
    return text != nullptr ? std::u16string(text) : std::u16string();
}

const Color kNothingToReclaimColor(0.1f, 0.1f, 0.1f, 1.0f);

} // namespace

// Shared by all panes, so moving to another tab that shows the same kind of help does not count as
// a change in UpdateDescription.
int UISkillPane::helpState = UISkillPane::HelpNone;

UISkillPane::UISkillPane(int masteryIndex) : masteryIndex(masteryIndex)
{
    kind = KindSkillTree;
    descriptionWindow.AddWidget(&descriptionText);
}

UISkillPane::~UISkillPane()
{
    DestroyTierSound();
    // The window would delete what it holds: the text is ours.
    descriptionWindow.RemoveWidget(&descriptionText);
}

void UISkillPane::DestroyTierSound()
{
    if (tierSound != nullptr)
        ObjectManager::Get()->DestroyObjectEx(tierSound, __FILE__, __LINE__);
    // Cleared so that the call can be repeated: both a reload of the record and the destructor
    // come through here.
    tierSound = nullptr;
}

// Looked up by id at every use instead of keeping a pointer, so each caller has to expect null.
Player* UISkillPane::FindPlayer() const { return ObjectManager::Get()->GetObject<Player>(playerId); }

void UISkillPane::LoadFromRecord(const std::string& recordName)
{
    const LoadTable& pane = SkillPaneRecord(recordName);
    const std::string basePath = pane.GetValue("BasePane", "");
    skillButtonRecords.clear();
    pane.GetArrayValue("tabSkillButtons", skillButtonRecords);
    const std::string title = pane.GetValue("skillTabTitle", "");
    if (ownerWindow != nullptr)
        ownerWindow->SetTabTitle(tabIndex, Localized(title));
    baseBitmap.LoadFromRecord(pane.GetValue("skillPaneBaseBitmap", ""));
    descriptionTag = pane.GetValue("skillPaneDescriptionTag", "");
    reallocationBaseBitmap.LoadFromRecord(pane.GetValue("skillPaneBaseReallocationBitmap", ""));
    masteryBar.LoadFromRecord(pane.GetValue("masteryBar", ""));
    masteryBitmap.LoadFromRecord(pane.GetValue("skillPaneMasteryBitmap", ""));
    peekThroughColor = Color(pane.GetFloat("peekThroughColorRed", 1.0f), pane.GetFloat("peekThroughColorGreen", 1.0f),
                             pane.GetFloat("peekThroughColorBlue", 1.0f), 1.0f);
    const std::string sound = pane.GetValue("peekThroughNextTierSound", "");
    // The old sound goes even when the new record names none; otherwise a reload would lose track
    // of it or keep playing it.
    DestroyTierSound();
    if (!sound.empty())
        tierSound = ObjectManager::Get()->CreateObjectFromFile<SoundPak>(sound);

    // The record of the pane may be the base itself: read the base last.
    const LoadTable& base = SkillPaneRecord(basePath);
    ReadPanePosition(base);
    levelTextRecord = base.GetValue("skillLevel", "");
    masteryLevelTextRecord = base.GetValue("masterySkillLevel", "");
    // The order of these keys is the index order of stateBitmaps, which GetFrameOf and RenderEntry
    // rely on: five square frames, the five round ones in the same colours, then level and border.
    // greenBitmap is at 2 and greenRoundBitmap at 7, so the two sets lie five apart.
    static const char* const stateKeys[StateBitmapCount] = {
        "grayBitmap",      "redBitmap",      "greenBitmap",      "blueBitmap",       "goldBitmap",
        "grayRoundBitmap", "redRoundBitmap", "greenRoundBitmap", "blueRoundBitmap",  "goldRoundBitmap",
        "skillLevelBitmap", "skillBorderBitmap"};
    for (int i = 0; i < StateBitmapCount; ++i)
        stateBitmaps[i].LoadFromRecord(base.GetValue(stateKeys[i], ""));
    undoMasteryButton.LoadFromRecord(base.GetValue("undoMasterySelectionButton", ""));
    // Passing the pane along with the button is what brings its presses to OnButtonEvent.
    buttonGroup.AddButton(&undoMasteryButton, this);
    undoButton.LoadFromRecord(base.GetValue("undoButton", ""));
    buttonGroup.AddButton(&undoButton, this);
    // The record counts from 1: masteryMilestoneNumber1 fills element 0.
    for (int i = 0; i < 6; ++i)
        milestoneNumbers[i].LoadFromRecord(base.GetValue("masteryMilestoneNumber" + std::to_string(i + 1), ""));

    const std::vector<int> tiers = gGameEngine != nullptr ? gGameEngine->GetSkillMasteryTierLevels() : std::vector<int>();
    // With fewer tiers than numbers none is set, which avoids reading past the end of tiers;
    // surplus tiers are ignored.
    if (tiers.size() < milestoneNumbers.size()) {
        LogLine(1, "ERROR: skill tier levels number less than the UI expects them to be.");
    } else {
        for (size_t i = 0; i < milestoneNumbers.size(); ++i)
            milestoneNumbers[i].SetNumber(tiers[i]);
    }

    goldBitmap.LoadFromRecord(base.GetValue("playerGoldNumberBitmap", ""));
    goldNumber.LoadFromRecord(base.GetValue("playerGoldNumber", ""));
    const std::string masteryPulseRecord = base.GetValue("masterySkillButtonColorPulse", "");
    // A pulse that already exists is kept when the record is loaded again.
    if (!masteryButtonPulse && !masteryPulseRecord.empty())
        masteryButtonPulse = std::make_unique<ColorPulse>(masteryPulseRecord);
    reallocationBitmap.LoadFromRecord(base.GetValue("reallocationBitmap", ""));
    descriptionWindow.LoadFromRecord(base.GetValue("descriptionScrollWindow", ""));
    descriptionText.LoadFromRecord(base.GetValue("descriptionTextBox", ""));
    descriptionText.GetTextBox().SetWordWrap(true);
    pointsText.LoadFromRecord(base.GetValue("pointsRemaining", ""));
    const std::string pointsPulseRecord = base.GetValue("pointsRemainingColorPulse", "");
    if (!pointsPulse && !pointsPulseRecord.empty())
        pointsPulse = std::make_unique<ColorPulse>(pointsPulseRecord);
    costLabel.LoadFromRecord(base.GetValue("costPerPoint", ""));
    costBitmap.LoadFromRecord(base.GetValue("costPerPointNumberBitmap", ""));
    costNumber.LoadFromRecord(base.GetValue("costPerPointNumber", ""));
}

void UISkillPane::SetPlayer(uint32_t objectId)
{
    playerId = objectId;
    Player* player = FindPlayer();
    // The entries are built once. A call whose player is not found leaves attached false, so a
    // later call can still build them; after that a new id changes the player and the mastery
    // progress but not the entries.
    if (player != nullptr && !attached) {
        attached = true;
        AttachSkills(*player);
    }
    masteryProgress.SetPlayer(objectId);
}

// Makes one entry for each record that is not empty, even if its skill is not found; such an entry
// keeps a null skill and Update marks it in its level text. The order of the records matters,
// because IsMasteryUnlearned asks the first entry.
void UISkillPane::AttachSkills(Player& player)
{
    ObjectManager* objects = ObjectManager::Get();
    bool masteryGiven = false;
    for (const std::string& record : skillButtonRecords) {
        if (record.empty())
            continue;
        SkillButtonEntry entry;
        entry.button = std::make_unique<UISkillButton>();
        UISkillButton& button = *entry.button;
        button.LoadFromRecord(record);
        // The button stays disabled until the first Update has worked out the reasons for its
        // skill.
        button.SetDisabled(true, false);
        button.SetOwnerPane(this);

        const std::string& name = button.GetSkillName();
        if (name.empty()) {
            LogLine(1, "UISkillPane: Skill button (%s) has no skill name", record.c_str());
        } else {
            entry.skillId = player.GetSkillManager().FindSkillId(name);
            if (entry.skillId == 0)
                LogLine(1, "UISkillPane: Could not attach skill (%s)", name.c_str());
            else
                button.SetSkill(entry.skillId);
        }
        Skill* skill = objects->GetObject<Skill>(entry.skillId);

        entry.levelText = std::make_unique<UIDynamicText>();
        // The mastery button keeps its position but takes the size of its skill picture. This has
        // to follow SetSkill, which loads the picture that GetIconRect measures.
        if (skill != nullptr && skill->IsSkillTheMasterySkill()) {
            entry.levelText->LoadFromRecord(masteryLevelTextRecord);
            Rect icon;
            button.GetIconRect(icon);
            const Vec2& at = button.GetPosition();
            button.SetRect(Rect(at.x, at.y, icon.width, icon.height));
        } else {
            entry.levelText->LoadFromRecord(levelTextRecord);
        }

        const SkillProfile* profile =
            skill != nullptr && gGameEngine != nullptr ? gGameEngine->GetSkillResource(skill->GetResourceName()) : nullptr;
        // Connectors are made only when the on and off lists are equally long, so that the two
        // states match piece by piece.
        if (profile != nullptr && profile->GetSkillConnectionOn().size() == profile->GetSkillConnectionOff().size()) {
            // Stacks the pieces upwards from a point 20 left of and 10 above the button's corner.
            // For a button at (200, 300) with pieces 32 high, the first sits at (180, 290) and the
            // second at (180, 258).
            auto build = [&button](const std::vector<std::string>& names,
                                   std::vector<std::unique_ptr<UIRecordBitmap>>& out) {
                Vec2 point(button.GetPosition().x - 20.0f, button.GetPosition().y - 10.0f);
                for (const std::string& texture : names) {
                    auto connector = std::make_unique<UIRecordBitmap>();
                    connector->SetTexture(texture);
                    connector->SetPosition(point);
                    connector->SetNoScale(true, UIScalePosition);
                    point.y -= connector->GetScaledRect(true).height;
                    out.push_back(std::move(connector));
                }
            };
            build(profile->GetSkillConnectionOn(), entry.connectorsOn);
            build(profile->GetSkillConnectionOff(), entry.connectorsOff);
        }

        // The first skill that has a mastery id decides which mastery the progress follows; later
        // ones are not asked.
        if (!masteryGiven && skill != nullptr && skill->GetMasteryId() != 0) {
            masteryProgress.SetMasterySkill(skill->GetMasteryId());
            masteryGiven = true;
        }
        // The group keeps a plain pointer to the button. It stays valid when the entry is moved or
        // the vector grows, because the button itself lives on the heap.
        buttonGroup.AddButton(entry.button.get(), this);
        entries.push_back(std::move(entry));
    }
}

// Judges by the first entry: the mastery skill by its own level, another skill by the level of its
// mastery. Without entries or without that skill the answer is false, which keeps the button for
// undoing the mastery out of sight and out of reach.
bool UISkillPane::IsMasteryUnlearned() const
{
    if (entries.empty())
        return false;
    const Skill* skill = ObjectManager::Get()->GetObject<Skill>(entries.front().skillId);
    if (skill == nullptr)
        return false;
    if (skill->IsSkillTheMasterySkill())
        return skill->GetSkillLevel() == 0;
    return skill->GetMasteryLevel() == 0;
}

bool UISkillPane::IsNeededByOthers(const Skill& skill) const
{
    // Only taking the last point can break a dependency, as UpdateReasons counts one as missing at
    // level 0. Going from 3 to 2 therefore needs no search.
    if (skill.GetSkillLevel() != 1)
        return false;
    ObjectManager* objects = ObjectManager::Get();
    // Modifiers and secondary skills hang on this skill directly, so one of them with a level is
    // enough and no player is needed to tell.
    for (const std::vector<uint32_t>* ids : {&skill.GetModifiers(), &skill.GetSecondarySkills()})
        for (uint32_t id : *ids)
            if (const Skill* other = objects->GetObject<Skill>(id); other != nullptr && other->GetCurrentLevel() > 0)
                return true;
    Player* player = FindPlayer();
    if (player == nullptr)
        return false;
    // The other direction: a skill of this tree that has points and names this one among its
    // dependencies. Skills without points need nothing yet.
    for (const SkillButtonEntry& entry : entries) {
        const Skill* other = objects->GetObject<Skill>(entry.skillId);
        if (other == nullptr || other->GetSkillLevel() <= 0)
            continue;
        for (const std::string& name : other->GetSkillDependancy())
            if (player->FindSkillId(name) == skill.GetObjectId())
                return true;
    }
    return false;
}

// Sets each flag anew, true or false, so nothing carries over from the previous update. The flags
// serve both modes; Update and GetFrameOf choose which ones count.
void UISkillPane::UpdateReasons(Player& player, SkillButtonEntry& entry, Skill& skill)
{
    SkillManager& skills = player.GetSkillManager();
    const bool mastery = skill.IsSkillTheMasterySkill();
    SkillReasons& reasons = entry.button->GetReasons();
    auto& flag = reasons.flags;
    flag[NoSkillPoints] = player.GetSkillPoints() == 0;
    flag[MasteryLevelTooLow] = !mastery && skill.GetMasteryLevel() < skill.GetMasteryLevelRequirement();
    flag[BaseSkillMissing] = !mastery && !skill.IsBaseSkillEnabled();
    // A negative level is raised to 0 before the cast, since -1 as unsigned would be a huge number
    // and pass for the maximum.
    const unsigned bought = static_cast<unsigned>(std::max(skill.GetSkillLevel(), 0));
    // An augmented skill stops on either of two limits. With a maximum of 12 and an ultimate level
    // of 20, 10 points bought and a current level of 14 leave room, although 14 is past the 12
    // that would stop a skill without augments.
    if (skill.IsAugmented())
        flag[AtMaximum] = bought >= skill.GetMaxLevel() || skill.GetCurrentLevel() >= skill.GetUltimateLevel();
    else
        flag[AtMaximum] = skill.GetCurrentLevel() >= skill.GetMaxLevel();
    // This stops only the start of another mastery. With 2 allowed and 2 active, one at level 0 is
    // refused, while one already at level 1 can still grow.
    flag[MasteryLimitReached] = mastery && skill.GetCurrentLevel() == 0 &&
                                skills.GetSkillMasteriesActive() >= skills.GetSkillMasteriesAllowed();
    flag[DependencyMissing] = false;
    for (const std::string& name : skill.GetSkillDependancy()) {
        const Skill* needed = ObjectManager::Get()->GetObject<Skill>(player.FindSkillId(name));
        // A dependency whose skill is not found does not block.
        if (needed != nullptr && needed->GetSkillLevel() == 0)
            flag[DependencyMissing] = true;
    }
    flag[CannotAffordReclaim] = skills.GetCurrentSkillReclamationCost() > player.GetCurrentMoney();
    flag[NeededByOtherSkills] = IsNeededByOthers(skill);
    flag[NothingToReclaim] = skill.GetSkillLevel() == 0;
}

void UISkillPane::Update(int elapsed)
{
    if (disabled)
        return;
    Player* player = FindPlayer();
    if (player != nullptr) {
        const int points = static_cast<int>(player->GetSkillPoints());
        if (points == 1)
            pointsText.SetText(SkillPaneFormat("SkillPointsAvailableSingular", points));
        else if (points == 0)
            pointsText.SetText(u"^r" + Localized("NoSkillPointsAvailable"));
        else
            pointsText.SetText(SkillPaneFormat("SkillPointsAvailable", points));
        if (pointsPulse) {
            // The pulse colours the text only while there are points to spend; at 0 the override
            // is lifted and the colour set here no longer applies.
            if (points > 0) {
                pointsText.SetColor(pointsPulse->Update(elapsed));
                pointsText.SetColorOverride(true);
            } else {
                pointsText.SetColorOverride(false);
            }
        }
        // Render draws these two numbers only in reallocation mode, so they are refreshed only
        // then.
        if (reallocationMode) {
            goldNumber.SetText(FormatGroupedNumber(static_cast<int>(player->GetCurrentMoney())));
            costNumber.SetText(
                FormatGroupedNumber(static_cast<int>(player->GetSkillManager().GetCurrentSkillReclamationCost())));
        }
        masteryBar.SetValue(masteryProgress.GetFraction(), 0, 0);
        UpdateDescription(player, elapsed);
    }
    // Undo is open only while there is a change to take back.
    undoButton.SetDisabled(!changed, !changed);

    ObjectManager* objects = ObjectManager::Get();
    for (SkillButtonEntry& entry : entries) {
        Skill* skill = player != nullptr ? objects->GetObject<Skill>(entry.skillId) : nullptr;
        if (skill == nullptr) {
            entry.levelText->SetText(u"^rX");
            continue;
        }
        // Has to run first: the button state, the level text and the tint below read these flags,
        // and GetFrameOf reads them later while drawing.
        UpdateReasons(*player, entry, *skill);
        const SkillReasons& reasons = entry.button->GetReasons();
        const bool mastery = skill->IsSkillTheMasterySkill();
        if (reallocationMode) {
            // Points in the mastery itself cannot be reclaimed here, whatever the flags say.
            if (mastery)
                entry.button->SetDisabled(true, true);
            else
                entry.button->SetDisabled(reasons.Test(CannotAffordReclaim) || reasons.Test(NeededByOtherSkills) ||
                                              reasons.Test(NothingToReclaim),
                                          false);
        } else {
            bool blocked = false;
            // Blocks on each reason numbered from NoSkillPoints to DependencyMissing, so the
            // numbering decides what stops a purchase. A new reason has to be placed inside or
            // outside this range accordingly.
            for (unsigned reason = NoSkillPoints; reason <= DependencyMissing; ++reason)
                blocked = blocked || reasons.Test(reason);
            entry.button->SetDisabled(blocked, false);
        }
        if (reasons.Test(MasteryLevelTooLow)) {
            entry.levelText->SetText(std::u16string());
        } else {
            const std::u16string level =
                SkillPaneFormat("SkillLevelFormat", static_cast<int>(skill->GetCurrentLevel()),
                                static_cast<int>(skill->GetMaxLevel()));
            entry.levelText->SetText(skill->IsAugmented() ? u"^b" + level : level);
            if (reasons.Test(NothingToReclaim))
                entry.levelText->SetColor(kNothingToReclaimColor);
            // Set in both directions on each update, so the dark colour goes away once the skill
            // has a point.
            entry.levelText->SetColorOverride(reasons.Test(NothingToReclaim));
        }
        const bool pulse = mastery && masteryButtonPulse && skill->GetSkillLevel() == 0 &&
                           masteryButtonPulse->IsPulsing();
        if (pulse)
            entry.button->SetTint(masteryButtonPulse->Update(elapsed));
        // Also called with false, which ends the tint as soon as the mastery has its first point
        // or the pulse stops.
        entry.button->SetTintOn(pulse);
    }
}

// Chooses the text by priority: reallocation first, then the help that fits the player's progress
// while help is wanted, and otherwise the tree's own description. The width is set before the text
// so that the words wrap to the window.
void UISkillPane::UpdateDescription(Player* player, int elapsed)
{
    UITextBox& box = descriptionText.GetTextBox();
    box.SetWidth(static_cast<int>(descriptionWindow.GetRect().width), false);
    int state = HelpDescription;
    std::string tag = descriptionTag;
    if (reallocationMode) {
        state = HelpReallocation;
        tag = "tagReallocationDescription";
    } else if (player != nullptr && player->GetSkillWindowShowHelp()) {
        SkillManager& skills = player->GetSkillManager();
        if (skills.GetSkillMasteriesActive() == 0) {
            state = HelpNoMastery;
            tag = "tagSkillHelp01";
        } else if (skills.GetNumOfNonMasterySkillsWithPoints() == 0) {
            state = HelpNoSkill;
            tag = "tagSkillHelp02";
        } else {
            state = HelpLast;
            tag = "tagSkillHelp03";
            // Reaching the last help text only marks it as seen. OnHide does the switching off, so
            // the text stays up while the window is open.
            if (ownerWindow != nullptr)
                ownerWindow->SetHelpSeen(true);
        }
    }
    // Scrolling only on a change of state leaves the player's scroll position alone on the other
    // updates.
    if (state != helpState) {
        helpState = state;
        descriptionWindow.ScrollToTop();
    }
    box.SetText(Localized(tag));
    FitDescription(descriptionWindow, descriptionText, elapsed);
}

// Gives the index of the frame in stateBitmaps, or -1 for the mastery skill, which RenderEntry
// draws without one.
int UISkillPane::GetFrameOf(const SkillButtonEntry& entry) const
{
    const Skill* skill = ObjectManager::Get()->GetObject<Skill>(entry.skillId);
    if (skill != nullptr && skill->IsSkillTheMasterySkill())
        return -1;
    const SkillReasons& reasons = entry.button->GetReasons();
    int colour = Green;
    if (!reallocationMode) {
        // The first match wins, so the order is the priority: a skill at its maximum is blue even
        // when no points are left, and gold appears only if lack of points is the sole obstacle.
        if (reasons.Test(AtMaximum))
            colour = Blue;
        else if (reasons.Test(MasteryLevelTooLow) || reasons.Test(MasteryLimitReached))
            colour = Gray;
        else if (reasons.Test(BaseSkillMissing) || reasons.Test(DependencyMissing))
            colour = Red;
        else if (reasons.Test(NoSkillPoints))
            colour = Gold;
    } else if (reasons.Test(MasteryLevelTooLow) || reasons.Test(MasteryLimitReached) ||
               reasons.Test(BaseSkillMissing) || reasons.Test(DependencyMissing)) {
        colour = Gray;
    } else if (reasons.Test(NothingToReclaim) || reasons.Test(NeededByOtherSkills) ||
               reasons.Test(CannotAffordReclaim)) {
        colour = Red;
    }
    // The round frames follow the square ones in the same order.
    return entry.button->IsCircular() ? colour + GrayRound : colour;
}

void UISkillPane::Render(GraphicsCanvas& canvas, const Vec2& offset, float alpha)
{
    if (disabled)
        return;
    if (gGameEngine != nullptr)
        gGameEngine->UnlockTutorialPage(21, true);
    const Vec2 origin = offset + position;

    // The fill shows through the tree's transparent parts, rising with the mastery.
    const Rect& bar = masteryBar.GetBarRect();
    // Height and top are cut to whole numbers so that the fill's base line does not fall between
    // pixels.
    const float barHeight = std::trunc(bar.height);
    const float fraction = masteryProgress.GetFraction();
    const float top = std::trunc(origin.y + bar.y);
    // With the bar's top at 100, a height of 200 and a quarter of the progress, the fill starts at
    // 100 + 200 - 50 - 1 = 249 and is 50 high. It is drawn before the base bitmap, which would
    // otherwise lie under it.
    canvas.RenderRect(Rect(origin.x, top + barHeight - fraction * barHeight - 1.0f,
                           baseBitmap.GetScaledRect(true).width, fraction * barHeight),
                      peekThroughColor);

    if (reallocationMode) {
        reallocationBaseBitmap.Render(canvas, origin, alpha);
        reallocationBitmap.Render(canvas, origin, alpha);
    } else {
        baseBitmap.Render(canvas, origin, alpha);
        masteryBitmap.Render(canvas, origin, alpha);
    }
    masteryBar.Render(canvas, origin, alpha);
    descriptionWindow.Render(canvas, origin, alpha);
    // The same test guards the drawing, the mouse handling and the press in OnButtonEvent; the
    // three have to agree.
    if (IsMasteryUnlearned())
        undoMasteryButton.Render(canvas, origin, alpha);
    undoButton.Render(canvas, origin, alpha);
    for (UIText& number : milestoneNumbers)
        number.Render(canvas, origin, alpha);
    pointsText.Render(canvas, origin, alpha);
    if (reallocationMode) {
        goldBitmap.Render(canvas, origin, alpha);
        goldNumber.Render(canvas, origin, alpha);
        costLabel.Render(canvas, origin, alpha);
        costBitmap.Render(canvas, origin, alpha);
        costNumber.Render(canvas, origin, alpha);
    }
    for (SkillButtonEntry& entry : entries)
        RenderEntry(canvas, origin, entry, alpha);
}

void UISkillPane::RenderEntry(GraphicsCanvas& canvas, const Vec2& origin, SkillButtonEntry& entry, float alpha)
{
    const Skill* skill = ObjectManager::Get()->GetObject<Skill>(entry.skillId);
    const bool mastery = skill != nullptr && skill->IsSkillTheMasterySkill();
    const Vec2 at = origin + entry.button->GetPosition();
    // The button and the connectors carry their own positions and are drawn from the pane's
    // origin. The shared state bitmaps and the level text are placed from the button's corner
    // instead, which lets one bitmap serve all entries.
    entry.button->Render(canvas, origin, alpha);
    if (!mastery)
        stateBitmaps[BorderBitmap].Render(canvas, at, alpha);
    if (skill != nullptr && !mastery)
        for (auto& connector : skill->GetSkillLevel() > 0 ? entry.connectorsOn : entry.connectorsOff)
            connector->Render(canvas, origin, alpha);
    const int frame = GetFrameOf(entry);
    if (frame >= 0)
        stateBitmaps[frame].Render(canvas, at, alpha);
    stateBitmaps[LevelBitmap].Render(canvas, at, alpha);
    entry.levelText->Render(canvas, at, alpha);
}

bool UISkillPane::HandleMouseEvent(const InputDevice::MouseEvent& event, const Vec2& offset, UIWidget** taker)
{
    if (disabled)
        return false;
    const Vec2 origin = offset + position;
    buttonGroup.HandleMouseEvent(event, origin, taker);
    // A press may have given the tab back to the mastery choice.
    if (disabled)
        return true;
    if (IsMasteryUnlearned())
        undoMasteryButton.HandleMouseEvent(event, origin, taker);
    undoButton.HandleMouseEvent(event, origin, taker);
    bool taken = descriptionWindow.HandleMouseEvent(event, origin, taker);
    for (SkillButtonEntry& entry : entries) {
        // The first button that takes the event ends the search, so where two overlap the earlier
        // record wins.
        if (entry.button->HandleMouseEvent(event, origin, taker)) {
            taken = true;
            break;
        }
    }
    UpdateRollover(taken, taker != nullptr ? *taker : nullptr, event);
    return taken;
}

void UISkillPane::OnHide()
{
    Player* player = FindPlayer();
    if (player == nullptr) {
        LogLine(1, "player not found in UISkillPane::OnHide");
        return;
    }
    // Help is switched off for the player only if the last text was reached; closing the window
    // earlier brings the help back next time.
    if (ownerWindow != nullptr && ownerWindow->IsHelpSeen())
        player->SetSkillWindowShowHelp(false);
}

void UISkillPane::OnButtonEvent(int event, UIButton* button)
{
    if (disabled || event != UIButtonListener::EventPressed)
        return;
    Player* player = FindPlayer();
    ObjectManager* objects = ObjectManager::Get();
    for (SkillButtonEntry& entry : entries) {
        Skill* skill = player != nullptr ? objects->GetObject<Skill>(entry.skillId) : nullptr;
        if (skill == nullptr)
            continue;
        if (entry.button.get() != button)
            continue;
        if (reallocationMode) {
            // The level is lowered before the reclamation is charged. If the charge is refused,
            // the level is put back and nothing is counted, so skill, points and counters still
            // agree.
            if (!skill->DecrementSkillLevel())
                break;
            if (!player->GetSkillManager().UseReclamationPoints(1)) {
                skill->IncrementSkillLevel(1);
                break;
            }
            player->AddSkillPoints(1);
            // The count is positive for reclaimed points and negative for spent ones, so buying 3
            // and then reclaiming 1 leaves -2. reclaimedCounter goes down with each reclaimed
            // point, ready to be passed to UseReclamationPoints as a reversal.
            ++entry.pointsChanged;
            --reclaimedCounter;
        } else {
            if (skill->IsSkillTheMasterySkill()) {
                const std::vector<int> tiers =
                    gGameEngine != nullptr ? gGameEngine->GetSkillMasteryTierLevels() : std::vector<int>();
                for (int tier : tiers) {
                    // The level is compared before it is raised: for a tier at 5 the sound plays
                    // on the press that takes the skill from 4 to 5.
                    if (tier - 1 != skill->GetSkillLevel())
                        continue;
                    if (tierSound != nullptr)
                        tierSound->Play2D(true);
                    break;
                }
            } else if (gGameEngine != nullptr) {
                gGameEngine->UnlockTutorialPage(22, true);
            }
            skill->IncrementSkillLevel(1);
            player->SubtractSkillPoint();
            --entry.pointsChanged;
        }
        changed = true;
        break;
    }
    // The undo buttons belong to no entry, so the loop above passes them by and they are handled
    // here.
    if (button == &undoButton) {
        UndoChanges();
    } else if (button == &undoMasteryButton && IsMasteryUnlearned() && ownerWindow != nullptr) {
        ownerWindow->SetPane(tabIndex, UIWindowSkills::kMasteryChoicePane);
    }
}

// Takes back the net change of each skill, then settles points and reclamation once for the whole
// tree. With 3 points bought in one skill (-3) and 2 reclaimed from another (+2), the levels
// change by -3 and +2, sum is 3 - 2 = 1 point returned, and a counter of -2 reverses the two
// reclamations.
void UISkillPane::UndoChanges()
{
    int sum = 0;
    ObjectManager* objects = ObjectManager::Get();
    for (SkillButtonEntry& entry : entries) {
        Skill* skill = objects->GetObject<Skill>(entry.skillId);
        if (skill == nullptr || entry.pointsChanged == 0)
            continue;
        // A negative count, read back as signed, removes levels.
        skill->IncrementSkillLevel(static_cast<unsigned>(entry.pointsChanged));
        sum -= entry.pointsChanged;
        // Cleared so that a second undo finds nothing to take back.
        entry.pointsChanged = 0;
    }
    if (Player* player = FindPlayer()) {
        player->AddToSkillPoints(sum);
        if (!player->GetSkillManager().UseReclamationPoints(reclaimedCounter))
            LogLine(1, "Failure in the reclamation point system.  Very Bad");
    }
    reclaimedCounter = 0;
    changed = false;
}

// Drops the counts without touching levels or points, so the present state becomes the one a later
// undo returns to.
void UISkillPane::ResetChanges()
{
    ObjectManager* objects = ObjectManager::Get();
    for (SkillButtonEntry& entry : entries)
        if (objects->GetObject<Skill>(entry.skillId) != nullptr)
            entry.pointsChanged = 0;
    reclaimedCounter = 0;
    changed = false;
}

} // namespace GAME
