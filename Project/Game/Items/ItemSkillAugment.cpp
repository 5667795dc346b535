/*
 * Turns the augment and item skill entries of records into level bonuses and granted skills on a
 * character, and into tooltip lines. Load only gathers the data; CreateSkills then makes the skill
 * objects, and has to run before InstallOnCharacter because granted entries without an object are
 * passed over. The skills are held by id and destroyed by Clear or the destructor. Removal hands
 * back the levels stored here, so the data must not change between installing and removing.
 */
#include "Game/Items/ItemSkillAugment.h"

#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectLookup.h"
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

// Reads two numbered key pairs, such as "augmentSkillLevel1" with "augmentSkillName1". A pair
// lacking its level or name is skipped without ending the loop, so the second may be filled alone.
// The sums run on across calls: levels 2 and 3 add 5 to total and 2 to count.
void LoadPairs(const LoadTable& table, const char* levelKey, const char* nameKey,
               std::vector<std::pair<std::string, int>>& out, int& total, int& count)
{
    for (int index = 1; index <= 2; ++index) {
        const int level = table.GetInt(levelKey + std::to_string(index), 0);
        std::string name = table.GetValue(nameKey + std::to_string(index), "");
        if (level == 0 || name.empty())
            continue;
        // Normalised once here, so installing, removing and the tooltip all use the same spelling
        // of the record.
        NormalizePath(name);
        out.emplace_back(std::move(name), level);
        total += level;
        ++count;
    }
}

// The format with the level and, when given, the name tag, which the format
// localizes.
std::u16string LocalizeLine(const char* tag, int level, const std::string& nameTag)
{
    LocalizationManager* localization = LocalizationManager::Instance();
    if (localization == nullptr)
        return std::u16string();
    // The all-skills line passes no name tag and so takes the form with the level alone.
    const char16_t* text = nameTag.empty() ? localization->Localize(tag, level) : localization->Localize(tag, level, nameTag);
    return text != nullptr ? std::u16string(text) : std::u16string();
}

// The skill's display name tag. A skill nobody has loaded yet has no profile
// in the game engine, so its record is read here rather than showing the
// engine's stand-in profile.
std::string SkillNameTag(const std::string& record)
{
    if (gGameEngine == nullptr)
        return std::string();
    ObjectManager* objects = Singleton<ObjectManager>::HasInstantiated() ? ObjectManager::Get() : nullptr;
    const LoadTable* table = objects != nullptr ? objects->LoadTableFile(record) : nullptr;
    const Name name = Skill::RecordNameDigest(record);
    const SkillProfile* profile =
        table != nullptr ? gGameEngine->LoadSkillResource(name, *table) : gGameEngine->GetSkillResource(name);
    return profile != nullptr ? profile->GetDisplayNameTag() : std::string();
}

} // namespace

Skill* ItemSkillAugment::GrantedItemSkill::GetSkill() const
{
    // Looked up on each call, so no pointer is kept that could outlive the skill. Callers must
    // test for null.
    return FindObject<Skill>(skillId);
}

ItemSkillAugment::~ItemSkillAugment()
{
    DestroySkills();
}

void ItemSkillAugment::Load(const LoadTable& table)
{
    // Everything here is added to what is already held, so a second table, as through
    // LoadFromRecord, joins the first. Call Clear to start over.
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
        // Raised to 0 before the cast, since -1 would otherwise become 4294967295. At level 0 the
        // skill is still created, but AddItemSkills leaves it out.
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
        // Entries that have their skill are kept, so a call after a further Load creates only the
        // new ones.
        if (granted.GetSkill() != nullptr)
            continue;
        Skill* skill = ObjectManager::Get()->CreateObjectFromFile<Skill>(granted.skillName);
        if (skill == nullptr)
            continue;
        granted.skillId = skill->GetObjectId();
        skill->SetAsItemSkill();
        if (!granted.autoController.empty()) {
            skill->SetAsItemSkillAuto();
            const char* tag = SkillAutoCastController::GetDisplayActivationTag(granted.autoController);
            // The skill is handed a bare pointer to this text. Held on the heap, the string keeps
            // its address when grantedSkills grows and moves its entries.
            granted.activationTag = std::make_shared<const std::string>(tag != nullptr ? tag : "");
            skill->SetAutoActivationDisplayTag(granted.activationTag.get());
        }
        skill->SetAsTempSkill();
        skill->SetSkillLevel(granted.level);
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
    // Mirrors ApplyAugments entry by entry with the same levels, so a change to one needs the
    // matching change in the other.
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
        if (granted.GetSkill() != nullptr && granted.level != 0)
            character.GetSkillManager().AddItemSkill(granted.skillId, granted.level, granted.autoController, owner);
}

void ItemSkillAugment::RemoveItemSkills(Character& character) const
{
    // The level is not tested here, unlike in AddItemSkills; a skill of level 0 is also passed for
    // removal.
    for (const GrantedItemSkill& granted : grantedSkills)
        if (granted.GetSkill() != nullptr)
            character.GetSkillManager().RemoveItemSkill(granted.skillId);
}

void ItemSkillAugment::GetUIDisplayText(GameTextClass textClass, std::vector<GameTextLine>& lines) const
{
    for (const auto& [skill, level] : skillAugments)
        lines.emplace_back(textClass, LocalizeLine("ItemSkillIncrement", level, SkillNameTag(skill)), false);
    for (const auto& [mastery, level] : masteryAugments)
        lines.emplace_back(textClass, LocalizeLine("ItemMasteryIncrement", level, SkillNameTag(mastery)), false);
    if (allSkillsLevel != 0)
        lines.emplace_back(textClass, LocalizeLine("ItemAllSkillIncrement", allSkillsLevel, std::string()), false);
    // Leaves before the blank line and heading, so an item with augments alone shows no empty
    // skill section.
    if (grantedSkills.empty())
        return;
    AppendBlankTextLine(lines);
    LocalizationManager* localization = LocalizationManager::Instance();
    const char16_t* heading =
        localization != nullptr ? localization->Localize("SimpleStringFormat", "tagItemGrantSkill") : nullptr;
    lines.emplace_back(GameTextClassItemSkillHeading, heading != nullptr ? std::u16string(heading) : std::u16string(),
                       false);
    for (const GrantedItemSkill& granted : grantedSkills) {
        Skill* skill = granted.GetSkill();
        // An entry whose skill has not been created adds no line, although the heading is already
        // in place.
        if (skill == nullptr)
            continue;
        // A skill without an auto controller shows its name; one with a controller gets the text
        // the engine generates.
        if (granted.autoController.empty())
            skill->CreateUISkillName(GameTextClassItemSkillName, lines);
        else
            GameEngine::GenerateUISkillText(skill, lines, nullptr, true, false, 0);
    }
}

void ItemSkillAugment::DestroySkills()
{
    for (GrantedItemSkill& granted : grantedSkills) {
        if (Skill* skill = granted.GetSkill(); skill != nullptr) {
            skill->OnDestroy();
            ObjectManager::Get()->DestroyObjectEx(skill, __FILE__, __LINE__);
        }
        // The entry itself stays, so CreateSkills can build the skill again, and no id of a
        // destroyed object is left for a later call, such as the destructor's after Clear.
        granted.skillId = 0;
    }
}

void ItemSkillAugment::Clear()
{
    // Must come before grantedSkills is emptied: the entries hold the ids needed to find the
    // skills, and the activation texts the skills were given pointers to.
    DestroySkills();
    skillAugments.clear();
    masteryAugments.clear();
    allSkillsLevel = 0;
    augmentTotal = 0;
    augmentCount = 0;
    grantedSkills.clear();
}

} // namespace GAME
