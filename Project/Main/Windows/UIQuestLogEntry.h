#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace GAME {

class UIBitmap;

// One entry of the quest journal, or one objective of a quest marker: its
// tags and localized texts, the four reward numbers with the lines they make
// before the quest is done, the reward lines received since, and whether it
// is ticked. Held by value; a copy takes the values and gets a check box of
// its own.
class UIQuestLogEntry
{
public:
    static constexpr const char* kCheckedTexture = "InGameUI/quest/Checked.tex";
    static constexpr const char* kUncheckedTexture = "InGameUI/quest/UnChecked.tex";

    UIQuestLogEntry();
    // Stores the values, not ticked, and builds the texts.
    UIQuestLogEntry(const std::string& titleTag, const std::string& textTag, const std::string& rewardTag,
                    int32_t gold, int32_t experience, int32_t skillPoints, int32_t attributePoints);
    UIQuestLogEntry(const UIQuestLogEntry& other);
    UIQuestLogEntry& operator=(const UIQuestLogEntry& other);
    virtual ~UIQuestLogEntry();

    // The localized title and text, and the lines before completion: the
    // reward tag's text, then "%d %s" for each nonzero number with its tag.
    void BuildTexts();

    void AddRewardLine(const std::u16string& line) { addedRewardLines.push_back(line); }
    void ClearRewardLines();
    // The added lines when there are any, else the entry's own.
    const std::vector<std::u16string>& GetRewardLines() const;
    bool HasAddedRewardLines() const { return !addedRewardLines.empty(); }
    bool HasReceivedRewards() const { return HasAddedRewardLines(); }

    // The check box with the texture of the done flag.
    UIBitmap* GetCheckBoxBitmap();
    UIBitmap* GetCheckBox() { return GetCheckBoxBitmap(); }
    void SetChecked();
    bool IsChecked() const { return done; }
    // A marker's objective with this cleared is not listed.
    void SetShown(bool value) { shown = value; }
    bool IsShown() const { return shown; }

    const std::u16string& GetText() const { return text; }
    const std::u16string& GetFullText() const { return text; }
    const std::u16string& GetTitle() const { return title; }
    const std::u16string& GetTitleText() const { return title; }
    const std::string& GetTitleTag() const { return titleTag; }
    const std::string& GetTextTag() const { return textTag; }
    const std::string& GetFullTextTag() const { return textTag; }
    const std::string& GetRewardTag() const { return rewardTag; }
    // Title tag and text tag both equal.
    bool IsSameEntry(const UIQuestLogEntry& other) const;
    void SetTextTag(const std::string& tag);
    void SetTitleTag(const std::string& tag);

private:
    bool shown = true;
    std::string titleTag;
    std::string textTag;
    std::string rewardTag;
    int32_t gold = 0;
    int32_t experience = 0;
    int32_t skillPoints = 0;
    int32_t attributePoints = 0;
    bool done = false;
    std::u16string title;
    std::u16string text;
    // Before completion, from the reward numbers.
    std::vector<std::u16string> rewardLines;
    std::vector<std::u16string> addedRewardLines;
    std::unique_ptr<UIBitmap> checkBox;
};

} // namespace GAME
