/*
 * Gives this machine's hero gold, experience, attribute points, skill points or items when a
 * trigger fires. Each action holds three values, and Fire picks one by the game difficulty,
 * applies it, announces it through NotifyRewardOf and ends with PostFire, which runs even when
 * there is no player or nothing to give. GetDescription lists all three values, while
 * GetRewardDescription gives localised text for the current difficulty. Items differ: a loot table
 * is rolled once for the whole gift, and the reward text is the one Fire stored from the last
 * sample item.
 */
#include <algorithm>
#include <string>

#include "Engine/Audio/SoundManager.h"
#include "Engine/Core/EventManager.h"
#include "Engine/Files/IOStream.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Characters/Character.h"
#include "Game/Items/Item.h"
#include "Game/Items/ItemReplicaInfo.h"
#include "Game/Items/LootBase.h"
#include "Game/Items/LootLoader.h"
#include "Game/Quests/Triggers/QuestRewardActions.h"
#include "Game/Quests/Triggers/TriggerSupport.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/GameEvents.h"

namespace GAME {

namespace {

// The default constructors have no id to pass on, so they hand this one to the constructor that
// takes an id.
constexpr unsigned kRewardActionPrototypeId = 0xFFFFFFFFu;

// Values 100, 200 and 300 become "100,200,300", in difficulty order.
std::string RewardActionsTriple(const int (&values)[3])
{
    return std::to_string(values[0]) + "," + std::to_string(values[1]) + "," + std::to_string(values[2]);
}

int RewardActionsDifficulty()
{
    // The result indexes arrays of three, so the clamp keeps any other difficulty value within
    // bounds. Without a game engine it is 0, the first entry.
    const int difficulty = gGameEngine != nullptr ? static_cast<int>(gGameEngine->GetGameDifficulty()) : 0;
    return std::clamp(difficulty, 0, 2);
}

// A negative amount in a quest file gives nothing rather than wrapping round
// to a huge unsigned gift.
unsigned RewardActionsAmount(int amount) { return amount > 0 ? static_cast<unsigned>(amount) : 0u; }

// Rewards go to this machine's own hero.
Character* RewardActionsLocalPlayer()
{
    // Id 0 means there is no local player. The lookup can come back null as well, so callers test
    // the pointer before use.
    const uint32_t id = TriggerLocalPlayerId();
    return id != 0 ? ObjectManager::Get()->GetObject<Character>(id) : nullptr;
}

std::u16string RewardActionsLocalized(const std::string& tag)
{
    // A tag without text gives an empty string, because building a u16string from a null pointer
    // is undefined.
    const char16_t* text = LocalizationManager::Instance()->Localize("SimpleStringFormat", tag.c_str());
    return text != nullptr ? std::u16string(text) : std::u16string();
}

// "%d %s": the amount and the localised word for it.
std::u16string RewardActionsAmountText(int amount, const char* tag)
{
    const std::string number = std::to_string(amount);
    // Copying char by char into UTF-16 works because to_string yields only ASCII digits and a
    // minus sign.
    std::u16string text(number.begin(), number.end());
    text += u" ";
    text += RewardActionsLocalized(tag);
    return text;
}

bool RewardActionsIsLootTableClass(const std::string& className)
{
    // The match is exact. A record of any other class is taken to be an item record and used as it
    // stands.
    return className == "LootMasterTable" || className == "LootItemTable_FixedWeight" ||
           className == "LootItemTable_DynWeight";
}

// Sounds stay off while a silent reward hands out its items, and come back
// however the firing ends.
class RewardActionsSilence
{
public:
    // The manager is looked up only for a silent reward; otherwise the pointer stays null and both
    // constructor and destructor do nothing.
    explicit RewardActionsSilence(bool silent)
        : sounds(silent && gEngine != nullptr ? gEngine->GetSoundManager() : nullptr)
    {
        if (sounds != nullptr) {
            sounds->Disable2D();
            sounds->Disable3D();
        }
    }
    ~RewardActionsSilence()
    {
        if (sounds != nullptr) {
            sounds->Enable2D();
            sounds->Enable3D();
        }
    }
    // A copy would switch the sounds back on when it died, while the original was still meant to
    // keep them off.
    RewardActionsSilence(const RewardActionsSilence&) = delete;
    RewardActionsSilence& operator=(const RewardActionsSilence&) = delete;

private:
    SoundManager* sounds;
};

} // namespace

// ---- Gold ----

Action_GiveMoney::Action_GiveMoney() : Action_GiveMoney(kRewardActionPrototypeId) {}

Action_GiveMoney::Action_GiveMoney(unsigned id, Trigger* parent) : TriggerAction(id, parent) {}

void Action_GiveMoney::SerializeChildProperties(IOStream* stream)
{
    // The quoted keys name the values in the quest data, so they must stay the same even if the
    // member is renamed.
    stream->StreamPropertyEx("moneyAmount[0]", moneyAmount[0]);
    stream->StreamPropertyEx("moneyAmount[1]", moneyAmount[1]);
    stream->StreamPropertyEx("moneyAmount[2]", moneyAmount[2]);
    ActionRewardInterface::SerializeChildProperties(stream);
}

// Ignores both arguments, so a repeated firing pays out just like a first one.
void Action_GiveMoney::Fire(unsigned, bool)
{
    if (Character* player = RewardActionsLocalPlayer(); player != nullptr) {
        // With amounts 100, 200, 300 and difficulty 1 the player gets 200; an entry of -5 gives 0.
        player->AddMoney(RewardActionsAmount(moneyAmount[RewardActionsDifficulty()]));
        NotifyRewardOf(*this);
    }
    // Outside the player test on purpose: the firing is completed even when there is nobody to
    // reward.
    PostFire();
}

const char* Action_GiveMoney::GetDescription() const
{
    // One static buffer serves all instances, so the text outlives the call, but a pointer from an
    // earlier call should not be relied on after the next.
    static std::string buffer;
    return TriggerKeepText(buffer, "Give Player {B" + RewardActionsTriple(moneyAmount) + "} gold");
}

std::u16string Action_GiveMoney::GetRewardDescription()
{
    // Uses the same index as Fire, so the text and the gift agree as long as the difficulty does
    // not change in between.
    return RewardActionsAmountText(moneyAmount[RewardActionsDifficulty()], "tagRewardGold");
}

// ---- Experience ----

Action_GiveExp::Action_GiveExp() : Action_GiveExp(kRewardActionPrototypeId) {}

Action_GiveExp::Action_GiveExp(unsigned id, Trigger* parent) : TriggerAction(id, parent) {}

void Action_GiveExp::SerializeChildProperties(IOStream* stream)
{
    stream->StreamPropertyEx("experiencePts[0]", experiencePts[0]);
    stream->StreamPropertyEx("experiencePts[1]", experiencePts[1]);
    stream->StreamPropertyEx("experiencePts[2]", experiencePts[2]);
    ActionRewardInterface::SerializeChildProperties(stream);
}

void Action_GiveExp::Fire(unsigned, bool)
{
    if (Character* player = RewardActionsLocalPlayer(); player != nullptr) {
        player->ReceiveExperience(RewardActionsAmount(experiencePts[RewardActionsDifficulty()]), false);
        NotifyRewardOf(*this);
    }
    PostFire();
}

const char* Action_GiveExp::GetDescription() const
{
    static std::string buffer;
    return TriggerKeepText(buffer, "Give Player {B" + RewardActionsTriple(experiencePts) + "} Experience");
}

std::u16string Action_GiveExp::GetRewardDescription()
{
    return RewardActionsAmountText(experiencePts[RewardActionsDifficulty()], "tagRewardExperience");
}

// ---- Attribute points ----

Action_GiveAttributePoints::Action_GiveAttributePoints() : Action_GiveAttributePoints(kRewardActionPrototypeId) {}

Action_GiveAttributePoints::Action_GiveAttributePoints(unsigned id, Trigger* parent) : TriggerAction(id, parent) {}

void Action_GiveAttributePoints::SerializeChildProperties(IOStream* stream)
{
    stream->StreamPropertyEx("attributeAmount[0]", attributeAmount[0]);
    stream->StreamPropertyEx("attributeAmount[1]", attributeAmount[1]);
    stream->StreamPropertyEx("attributeAmount[2]", attributeAmount[2]);
    ActionRewardInterface::SerializeChildProperties(stream);
}

void Action_GiveAttributePoints::Fire(unsigned, bool)
{
    if (Character* player = RewardActionsLocalPlayer(); player != nullptr) {
        player->AddModifierPoints(RewardActionsAmount(attributeAmount[RewardActionsDifficulty()]));
        NotifyRewardOf(*this);
    }
    PostFire();
}

const char* Action_GiveAttributePoints::GetDescription() const
{
    static std::string buffer;
    return TriggerKeepText(buffer, "Give Player {B" + RewardActionsTriple(attributeAmount) + "} attribute points");
}

std::u16string Action_GiveAttributePoints::GetRewardDescription()
{
    return RewardActionsAmountText(attributeAmount[RewardActionsDifficulty()], "tagRewardAttribute");
}

// ---- Skill points ----

Action_GiveSkillPoints::Action_GiveSkillPoints() : Action_GiveSkillPoints(kRewardActionPrototypeId) {}

Action_GiveSkillPoints::Action_GiveSkillPoints(unsigned id, Trigger* parent) : TriggerAction(id, parent) {}

void Action_GiveSkillPoints::SerializeChildProperties(IOStream* stream)
{
    stream->StreamPropertyEx("skillAmount[0]", skillAmount[0]);
    stream->StreamPropertyEx("skillAmount[1]", skillAmount[1]);
    stream->StreamPropertyEx("skillAmount[2]", skillAmount[2]);
    stream->StreamPropertyEx("skill", skill);
    ActionRewardInterface::SerializeChildProperties(stream);
}

void Action_GiveSkillPoints::Fire(unsigned, bool)
{
    const unsigned amount = RewardActionsAmount(skillAmount[RewardActionsDifficulty()]);
    Character* player = RewardActionsLocalPlayer();
    // Unlike gold, experience and attribute points, a zero amount is not announced as a reward
    // here.
    if (player != nullptr && amount != 0) {
        // An empty name adds to the general skill points; a named skill is raised directly. Only
        // the general case sends the event.
        if (skill.empty()) {
            player->AddSkillPoints(amount);
            // The interface lights up its skills button.
            GameEvent_SkillPointsChanged changed;
            changed.objectId = player->GetObjectId();
            EventManager::Get()->Send(&changed, changed.eventId);
        } else {
            SkillManager& skills = player->GetSkillManager();
            // The record name has to be turned into the id this player's skill manager uses, as
            // IncrementSkill works on ids.
            skills.IncrementSkill(skills.FindSkillId(skill), amount);
        }
        NotifyRewardOf(*this);
    }
    PostFire();
}

const char* Action_GiveSkillPoints::GetDescription() const
{
    static std::string buffer;
    std::string text = "Give Player {B" + RewardActionsTriple(skillAmount) + "} skill points";
    if (!skill.empty())
        text += " to {B" + TriggerShortName(skill) + "}";
    return TriggerKeepText(buffer, std::move(text));
}

std::u16string Action_GiveSkillPoints::GetRewardDescription()
{
    if (skill.empty())
        return RewardActionsAmountText(skillAmount[RewardActionsDifficulty()], "tagRewardSkill");
    // A named skill shows only its name, not the count.
    const LoadTable* record = ObjectManager::Get()->LoadTableFile(skill);
    // The tag is stored in the member and overwritten by each call. A skill record that cannot be
    // loaded leaves it empty rather than keeping the previous one.
    displayNameTag = record != nullptr ? record->GetValue("skillDisplayName", "") : std::string();
    return RewardActionsLocalized(displayNameTag);
}

// ---- Items ----

Action_GiveItem::Action_GiveItem() : Action_GiveItem(kRewardActionPrototypeId) {}

Action_GiveItem::Action_GiveItem(unsigned id, Trigger* parent) : TriggerAction(id, parent) {}

void Action_GiveItem::SerializeChildProperties(IOStream* stream)
{
    stream->StreamPropertyEx("item[0]", item[0]);
    stream->StreamPropertyEx("item[1]", item[1]);
    stream->StreamPropertyEx("item[2]", item[2]);
    stream->StreamPropertyEx("num[0]", num[0]);
    stream->StreamPropertyEx("num[1]", num[1]);
    stream->StreamPropertyEx("num[2]", num[2]);
    ActionRewardInterface::SerializeChildProperties(stream);
}

// Splits a record into base, prefix and suffix. An item record comes back as the base with empty
// affixes; a loot table is rolled and gives all three. The outputs must not be the same string as
// record, which is read again after they are cleared.
void Action_GiveItem::ResolveItemRecord(const std::string& record, std::string& base, std::string& prefix,
                                        std::string& suffix)
{
    base = record;
    prefix.clear();
    suffix.clear();
    ObjectManager* objects = ObjectManager::Get();
    const LoadTable* table = objects->LoadTableFile(record);
    // Returning here keeps the record itself as the base. That also happens when the record cannot
    // be loaded or there is no game engine to supply the random generator.
    if (table == nullptr || gGameEngine == nullptr || !RewardActionsIsLootTableClass(table->GetValue("Class", "")))
        return;
    // From here on the record is known to be a table, not an item, so its name must not be left as
    // the base. If the table object cannot be created, the base stays empty.
    base.clear();
    LootBase* loot = objects->CreateObjectFromFile<LootBase>(record);
    if (loot == nullptr)
        return;
    int depth = LootLoader::kMaxDepth;
    loot->GetLootName(base, prefix, suffix, gGameEngine->GetRandomGen(), depth);
    // The table object exists only for this roll, so it is destroyed as soon as the names are out.
    objects->DestroyObjectEx(loot, __FILE__, __LINE__);
}

void Action_GiveItem::Fire(unsigned, bool)
{
    const int difficulty = RewardActionsDifficulty();
    Character* player = RewardActionsLocalPlayer();
    // Tested before anything is rolled or muted, so an action with no item for this difficulty
    // still completes without side effects.
    if (player == nullptr || item[difficulty].empty() || gGameEngine == nullptr) {
        PostFire();
        return;
    }
    // One roll for the whole gift: every item shares its base and affixes.
    std::string base;
    std::string prefix;
    std::string suffix;
    ResolveItemRecord(item[difficulty], base, prefix, suffix);
    // Region 0 is the silent case. The guard lives until the function returns, so PostFire below
    // runs while the sounds are still off.
    RewardActionsSilence silence(GetRegion() == 0);
    // Each pass makes and announces one item, so a count of 3 gives three items and three notices,
    // and zero or less gives none. The names are shared, but every item gets its own seed.
    for (int count = 0; count < num[difficulty]; ++count) {
        ItemReplicaInfo info;
        info.objectId = 0;
        info.baseName = base;
        info.prefixName = prefix;
        info.suffixName = suffix;
        // Never 0: the item's own generator would roll its minimum forever.
        info.seed = gGameEngine->GetRandomSeed();
        // The sample is made only to read its description and is destroyed at once; the player's
        // item is created separately below from the same info. If no sample can be made, the
        // earlier description stays.
        if (Item* sample = Item::CreateItem(info); sample != nullptr) {
            lastItemDescription = sample->GetGameDescription(false, false);
            ObjectManager::Get()->DestroyObjectEx(sample, __FILE__, __LINE__);
        }
        gGameEngine->CreateItemForCharacter(player->GetObjectId(), player->GetCoords(), info, nullptr);
        // Has to follow the description update above, because GetRewardDescription only returns
        // what was stored there.
        NotifyRewardOf(*this);
    }
    PostFire();
}

const char* Action_GiveItem::GetDescription() const
{
    static std::string buffer;
    std::string text = "Give Player Item {B";
    for (int entry = 0; entry < 3; ++entry) {
        if (entry > 0)
            text += ",";
        // With short names a, b, c and counts 1, 2, 3 the full text is "Give Player Item
        // {Ba(x1),b(x2),c(x3)}".
        text += TriggerShortNameOrEmpty(item[entry]) + "(x" + std::to_string(num[entry]) + ")";
    }
    return TriggerKeepText(buffer, text + "}");
}

std::u16string Action_GiveItem::GetRewardDescription() { return lastItemDescription; }

} // namespace GAME
