#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace GAME {

class UIBitmap;

// One entry of the quest log: its tags, the four reward numbers, whether the
// quest is done and the reward lines added as the quest went on. Held by
// value; a copy takes the values and gets a check box of its own.
class UIQuestLogEntry
{
public:
    static constexpr const char* kCheckedTexture = "InGameUI/quest/Checked.tex";
    static constexpr const char* kUncheckedTexture = "InGameUI/quest/UnChecked.tex";

    UIQuestLogEntry();
    UIQuestLogEntry(const std::string& titleTag, const std::string& textTag, const std::string& dialogTag,
                    int32_t gold, int32_t experience, int32_t skillPoints, int32_t attributePoints);
    UIQuestLogEntry(const UIQuestLogEntry& other);
    UIQuestLogEntry& operator=(const UIQuestLogEntry& other);
    ~UIQuestLogEntry();

    void AddRewardLine(const std::u16string& line) { addedRewardLines.push_back(line); }
    void ClearRewardLines();
    // The added lines when there are any, else the entry's own.
    const std::vector<std::u16string>& GetRewardLines() const;
    bool HasAddedRewardLines() const { return !addedRewardLines.empty(); }

    // The bitmap showing the done flag's texture.
    UIBitmap* GetCheckBoxBitmap();
    void SetChecked() { done = true; }
    bool IsChecked() const { return done; }

    const std::u16string& GetText() const { return text; }
    const std::u16string& GetTitle() const { return title; }
    const std::string& GetTitleTag() const { return titleTag; }
    const std::string& GetTextTag() const { return textTag; }
    const std::string& GetDialogTag() const { return dialogTag; }
    // Title tag and text tag both equal.
    bool IsSameEntry(const UIQuestLogEntry& other) const;
    void SetTextTag(const std::string& tag);
    void SetTitleTag(const std::string& tag);

private:
    void Localize();

    std::string titleTag;
    std::string textTag;
    std::string dialogTag;
    int32_t gold = 0;
    int32_t experience = 0;
    int32_t skillPoints = 0;
    int32_t attributePoints = 0;
    bool done = false;
    std::u16string title;
    std::u16string text;
    // The quest window fills the entry's own lines from the reward numbers.
    std::vector<std::u16string> rewardLines;
    std::vector<std::u16string> addedRewardLines;
    std::unique_ptr<UIBitmap> checkBox;
};

} // namespace GAME
