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
                                 const std::string& dialogTag, int32_t gold, int32_t experience,
                                 int32_t skillPoints, int32_t attributePoints)
    : titleTag(titleTag), textTag(textTag), dialogTag(dialogTag), gold(gold), experience(experience),
      skillPoints(skillPoints), attributePoints(attributePoints), checkBox(std::make_unique<UIBitmap>())
{
    Localize();
}

UIQuestLogEntry::UIQuestLogEntry(const UIQuestLogEntry& other) : checkBox(std::make_unique<UIBitmap>())
{
    *this = other;
}

UIQuestLogEntry& UIQuestLogEntry::operator=(const UIQuestLogEntry& other)
{
    if (this == &other)
        return *this;
    titleTag = other.titleTag;
    textTag = other.textTag;
    dialogTag = other.dialogTag;
    gold = other.gold;
    experience = other.experience;
    skillPoints = other.skillPoints;
    attributePoints = other.attributePoints;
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

UIBitmap* UIQuestLogEntry::GetCheckBoxBitmap()
{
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
    Localize();
}

void UIQuestLogEntry::SetTitleTag(const std::string& tag)
{
    titleTag = tag;
    Localize();
}

void UIQuestLogEntry::Localize()
{
    title = LocalizeQuestLogTag(titleTag);
    text = LocalizeQuestLogTag(textTag);
}

} // namespace GAME
