/*
 * Turns the tags and reward numbers of a quest entry into display strings and keeps its tick
 * state. The value constructor and both tag setters run BuildTexts, so the strings follow the
 * tags; assignment copies the finished strings instead. Reward lines live in two lists, and one
 * added line is enough to replace the built ones for the reader. The done flag decides the tick,
 * and the check box texture is derived from it.
 */
#include "Main/Windows/UIQuestLogEntry.h"

#include "Engine/Text/LocalizationManager.h"
#include "Main/Widgets/InGame/UIBitmap.h"

namespace GAME {

namespace {

std::u16string LocalizeQuestLogTag(const std::string& tag)
{
    if (tag.empty())
        return std::u16string();
    LocalizationManager* texts = LocalizationManager::Instance();
    const char16_t* localized = texts != nullptr ? texts->Localize("SimpleStringFormat", tag.c_str()) : nullptr;
    return localized != nullptr ? std::u16string(localized) : std::u16string();
}

} // namespace

UIQuestLogEntry::UIQuestLogEntry() : checkBox(std::make_unique<UIBitmap>()) {}

UIQuestLogEntry::UIQuestLogEntry(const std::string& titleTag, const std::string& textTag,
                                 const std::string& rewardTag, int32_t gold, int32_t experience,
                                 int32_t skillPoints, int32_t attributePoints)
    : titleTag(titleTag), textTag(textTag), rewardTag(rewardTag), gold(gold), experience(experience),
      skillPoints(skillPoints), attributePoints(attributePoints), checkBox(std::make_unique<UIBitmap>())
{
    BuildTexts();
}

// Assignment doesn't touch checkBox, so the initializer has to create it; otherwise
// GetCheckBoxBitmap would dereference null.
UIQuestLogEntry::UIQuestLogEntry(const UIQuestLogEntry& other) : checkBox(std::make_unique<UIBitmap>())
{
    *this = other;
}

UIQuestLogEntry& UIQuestLogEntry::operator=(const UIQuestLogEntry& other)
{
    if (this == &other)
        return *this;
    shown = other.shown;
    titleTag = other.titleTag;
    textTag = other.textTag;
    rewardTag = other.rewardTag;
    gold = other.gold;
    experience = other.experience;
    skillPoints = other.skillPoints;
    attributePoints = other.attributePoints;
    // The check box itself is left out of the copy. Its texture catches up with the copied flag at
    // the next GetCheckBoxBitmap.
    done = other.done;
    title = other.title;
    text = other.text;
    rewardLines = other.rewardLines;
    addedRewardLines = other.addedRewardLines;
    return *this;
}

UIQuestLogEntry::~UIQuestLogEntry() = default;

void UIQuestLogEntry::ClearRewardLines()
{
    rewardLines.clear();
    addedRewardLines.clear();
}

const std::vector<std::u16string>& UIQuestLogEntry::GetRewardLines() const
{
    return addedRewardLines.empty() ? rewardLines : addedRewardLines;
}

void UIQuestLogEntry::SetChecked()
{
    done = true;
    checkBox->SetTexture(kCheckedTexture);
}

UIBitmap* UIQuestLogEntry::GetCheckBoxBitmap()
{
    // Set on each call, because assignment changes done without touching the texture.
    checkBox->SetTexture(done ? kCheckedTexture : kUncheckedTexture);
    return checkBox.get();
}

bool UIQuestLogEntry::IsSameEntry(const UIQuestLogEntry& other) const
{
    return titleTag == other.titleTag && textTag == other.textTag;
}

void UIQuestLogEntry::SetTextTag(const std::string& tag)
{
    textTag = tag;
    BuildTexts();
}

void UIQuestLogEntry::SetTitleTag(const std::string& tag)
{
    titleTag = tag;
    BuildTexts();
}

void UIQuestLogEntry::BuildTexts()
{
    title = LocalizeQuestLogTag(titleTag);
    text = LocalizeQuestLogTag(textTag);
    // BuildTexts runs again after a tag change, so without this clear the reward lines would
    // double. The added lines stay as they are.
    rewardLines.clear();
    if (!rewardTag.empty())
        rewardLines.push_back(LocalizeQuestLogTag(rewardTag));
    const std::pair<int32_t, const char*> numbers[] = {{gold, "tagLogGold"},
                                                       {experience, "tagLogExperience"},
                                                       {skillPoints, "tagLogSkillPoints"},
                                                       {attributePoints, "tagLogAttPoints"}};
    for (const auto& [number, tag] : numbers) {
        // Zero gives no line; a negative number does.
        if (number == 0)
            continue;
        const std::string digits = std::to_string(number);
        // The digits and minus sign are ASCII, so widening char by char is enough. A gold of 250
        // gives "250 " followed by the text of tagLogGold.
        rewardLines.push_back(std::u16string(digits.begin(), digits.end()) + u" " + LocalizeQuestLogTag(tag));
    }
}

} // namespace GAME
