#include "Game/Items/ItemSkillAugment.h"

#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Characters/Character.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/GameStrings.h"
#include "Game/Skills/AutoCast/SkillAutoCastController.h"
#include "Game/Skills/Skill.h"
#include "Game/Skills/SkillProfile.h"

namespace GAME {

namespace {

void LoadPairs(const LoadTable& table, const char* levelKey, const char* nameKey,
               std::vector<std::pair<std::string, int>>& out, int& total, int& count)
{
    for (int index = 1; index <= 2; ++index) {
        const int level = table.GetInt(levelKey + std::to_string(index), 0);
        std::string name = table.GetValue(nameKey + std::to_string(index), "");
        if (level == 0 || name.empty())
            continue;
        NormalizePath(name);
        out.emplace_back(std::move(name), level);
        total += level;
        ++count;
    }
}

std::u16string LocalizeLine(const char* tag, int level, const std::string& nameTag)
{
    LocalizationManager* localization = LocalizationManager::Instance();
    if (localization == nullptr)
        return std::u16string();
    std::u16string name;
    if (!nameTag.empty())
        if (const char16_t* text = localization->Localize("SimpleStringFormat", nameTag.c_str()); text != nullptr)
            name = text;
    const char16_t* text = nameTag.empty() ? localization->Localize(tag, level) : localization->Localize(tag, level, name);
    return text != nullptr ? std::u16string(text) : std::u16string();
}

std::string SkillNameTag(const std::string& record)
{
    if (gGameEngine == nullptr)
        return std::string();
    const SkillProfile* profile = gGameEngine->GetSkillResource(Name::Create(record.c_str()));
    return profile != nullptr ? profile->GetDisplayNameTag() : std::string();
}

} // namespace

ItemSkillAugment::~ItemSkillAugment()
{
    DestroySkills();
}

void ItemSkillAugment::Load(const LoadTable& table)
{
    LoadPairs(table, "augmentSkillLevel", "augmentSkillName", skillAugments, augmentTotal, augmentCount);
    LoadPairs(table, "augmentMasteryLevel", "augmentMasteryName", masteryAugments, augmentTotal, augmentCount);
    if (const int all = table.GetInt("augmentAllLevel", 0); all != 0) {
        allSkillsLevel += all;
        augmentTotal += all;
        ++augmentCount;
    }
    const std::string skill = table.GetValue("itemSkillName", "");
    if (!skill.empty()) {
        GrantedItemSkill granted;
        granted.skillName = skill;
        granted.level = static_cast<unsigned>(std::max(0, table.GetInt("itemSkillLevel", 0)));
        granted.autoController = table.GetValue("itemSkillAutoController", "");
        grantedSkills.push_back(std::move(granted));
    }
}

void ItemSkillAugment::LoadFromRecord(const std::string& record)
{
    ObjectManager* objects = Singleton<ObjectManager>::HasInstantiated() ? ObjectManager::Get() : nullptr;
    if (const LoadTable* table = objects != nullptr ? objects->LoadTableFile(record) : nullptr)
        Load(*table);
}

void ItemSkillAugment::CreateSkills()
{
    if (!Singleton<ObjectManager>::HasInstantiated())
        return;
    for (GrantedItemSkill& granted : grantedSkills) {
        if (granted.skill != nullptr)
            continue;
        granted.skill = ObjectManager::Get()->CreateObjectFromFile<Skill>(granted.skillName);
        if (granted.skill == nullptr)
            continue;
        granted.skill->SetAsItemSkill();
        if (!granted.autoController.empty()) {
            granted.skill->SetAsItemSkillAuto();
            const char* tag = SkillAutoCastController::GetDisplayActivationTag(granted.autoController);
            granted.activationTag = std::make_shared<const std::string>(tag != nullptr ? tag : "");
            granted.skill->SetAutoActivationDisplayTag(granted.activationTag.get());
        }
        granted.skill->SetAsTempSkill();
        granted.skill->SetSkillLevel(granted.level);
    }
}

void ItemSkillAugment::InstallOnCharacter(Character& character) const
{
    ApplyAugments(character);
    AddItemSkills(character);
}

void ItemSkillAugment::RemoveFromCharacter(Character& character) const
{
    RemoveAugments(character);
    RemoveItemSkills(character);
}

void ItemSkillAugment::ApplyAugments(Character& character) const
{
    for (const auto& [skill, level] : skillAugments)
        character.SetSkillLevelAugment(skill, static_cast<unsigned>(level));
    for (const auto& [mastery, level] : masteryAugments)
        character.SetMasteryLevelAugment(mastery, static_cast<unsigned>(level));
    if (allSkillsLevel != 0)
        character.SetAllSkillLevelAugment(static_cast<unsigned>(allSkillsLevel), std::string());
}

void ItemSkillAugment::RemoveAugments(Character& character) const
{
    for (const auto& [skill, level] : skillAugments)
        character.RemoveSkillLevelAugment(skill, static_cast<unsigned>(level));
    for (const auto& [mastery, level] : masteryAugments)
        character.RemoveMasteryLevelAugment(mastery, static_cast<unsigned>(level));
    if (allSkillsLevel != 0)
        character.RemoveAllSkillLevelAugment(static_cast<unsigned>(allSkillsLevel), std::string());
}

void ItemSkillAugment::AddItemSkills(Character& character) const
{
    for (const GrantedItemSkill& granted : grantedSkills)
        if (granted.skill != nullptr && granted.level != 0)
            character.GetSkillManager().AddItemSkill(granted.skill->GetObjectId(), granted.level,
                                                     granted.autoController, owner);
}

void ItemSkillAugment::RemoveItemSkills(Character& character) const
{
    for (const GrantedItemSkill& granted : grantedSkills)
        if (granted.skill != nullptr)
            character.GetSkillManager().RemoveItemSkill(granted.skill->GetObjectId());
}

void ItemSkillAugment::GetUIDisplayText(GameTextClass textClass, std::vector<GameTextLine>& lines) const
{
    for (const auto& [skill, level] : skillAugments)
        lines.emplace_back(textClass, LocalizeLine("ItemSkillIncrement", level, SkillNameTag(skill)), false);
    for (const auto& [mastery, level] : masteryAugments)
        lines.emplace_back(textClass, LocalizeLine("ItemMasteryIncrement", level, SkillNameTag(mastery)), false);
    if (allSkillsLevel != 0)
        lines.emplace_back(textClass, LocalizeLine("ItemAllSkillIncrement", allSkillsLevel, std::string()), false);
    if (grantedSkills.empty())
        return;
    AppendBlankTextLine(lines);
    LocalizationManager* localization = LocalizationManager::Instance();
    const char16_t* heading =
        localization != nullptr ? localization->Localize("SimpleStringFormat", "tagItemGrantSkill") : nullptr;
    lines.emplace_back(GameTextClassItemSkillHeading, heading != nullptr ? std::u16string(heading) : std::u16string(),
                       false);
    for (const GrantedItemSkill& granted : grantedSkills) {
        if (granted.skill == nullptr)
            continue;
        if (granted.autoController.empty())
            granted.skill->CreateUISkillName(GameTextClassItemSkillName, lines);
        else
            GameEngine::GenerateUISkillText(granted.skill, lines, nullptr, true, false, 0);
    }
}

void ItemSkillAugment::DestroySkills()
{
    for (GrantedItemSkill& granted : grantedSkills) {
        if (granted.skill == nullptr)
            continue;
        granted.skill->OnDestroy();
        if (Singleton<ObjectManager>::HasInstantiated())
            ObjectManager::Get()->DestroyObjectEx(granted.skill, __FILE__, __LINE__);
        granted.skill = nullptr;
    }
}

void ItemSkillAugment::Clear()
{
    DestroySkills();
    skillAugments.clear();
    masteryAugments.clear();
    allSkillsLevel = 0;
    augmentTotal = 0;
    augmentCount = 0;
    grantedSkills.clear();
}

} // namespace GAME
