// The hero's character file body and its quest-token file: one set of calls
// writes and reads them through a property stream.

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <vector>

#include "Engine/Files/IOStream.h"
#include "Engine/Files/IOStreamRead.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Triggers/StreamEnd.h"
#include "Game/Control/ControllerPlayer.h"
#include "Game/Items/EquipmentCtrl.h"
#include "Game/Items/Inventory/InventorySack.h"
#include "Game/Items/Inventory/PlayerInventoryCtrl.h"
#include "Game/Items/Item.h"
#include "Game/Items/OneShot.h"
#include "Game/Items/Player.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Skills/Skill.h"

namespace GAME {

namespace {

// A count read from a damaged body may be huge: a loop over it ends at the
// first entry whose key is not there (the read consumed nothing).
class PlayerBodyEntryGuard
{
public:
    explicit PlayerBodyEntryGuard(IOStream* stream) : PlayerBodyEntryGuard(dynamic_cast<const IOStreamRead*>(stream)) {}
    // With the stream's reader found once for a loop of entries (null when writing).
    explicit PlayerBodyEntryGuard(const IOStreamRead* reader)
        : reader(reader), before(reader != nullptr ? static_cast<int64_t>(reader->GetPosition()) : -1)
    {
    }
    // Reading: whether the step consumed its key.
    bool Consumed() const { return reader == nullptr || static_cast<int64_t>(reader->GetPosition()) != before; }

private:
    const IOStreamRead* reader;
    int64_t before;
};

// Reading: each block of the body must open with its begin marker where
// one is due and close with its own end marker before the data ends. A
// block that does not is damaged, and the whole file is refused (a missing
// key inside a sound block is only an older body).
class PlayerBodyBlockCheck
{
public:
    explicit PlayerBodyBlockCheck(IOStream* stream) : reader(dynamic_cast<IOStreamRead*>(stream)) {}

    bool Sound() const { return sound; }
    // The next entry must be a begin marker.
    void Opens()
    {
        if (reader != nullptr && sound)
            sound = KeyAt(reader->GetPosition(), kBeginKey);
    }
    // The entry just read must be an end marker.
    void Closed()
    {
        if (reader == nullptr || !sound)
            return;
        const uint32_t entry = static_cast<uint32_t>(4 + std::char_traits<char>::length(kEndKey) + 4);
        const uint32_t at = reader->GetPosition();
        sound = at >= entry && at <= reader->GetFileLength() && KeyAt(at - entry, kEndKey) &&
                Word(at - 4) == static_cast<uint32_t>(IOStream::kEndBlockValue);
    }
    // Reading: nothing is left, or the file's signature follows.
    bool BodyIsOver() const
    {
        return reader != nullptr &&
               (reader->GetPosition() >= reader->GetFileLength() || KeyAt(reader->GetPosition(), "description"));
    }
    // Whether the next entry is this bool key holding true.
    bool NextIsTrue(const char* key) const
    {
        if (reader == nullptr || !KeyAt(reader->GetPosition(), key))
            return false;
        const uint32_t value = reader->GetPosition() + 4 + static_cast<uint32_t>(std::char_traits<char>::length(key));
        return value + 4 <= reader->GetFileLength() && Word(value) != 0;
    }

private:
    static constexpr const char* kBeginKey = "begin_block";
    static constexpr const char* kEndKey = "end_block";

    uint32_t Word(uint32_t at) const
    {
        const uint8_t* bytes = reader->GetFileBuffer() + at;
        return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
    }
    bool KeyAt(uint32_t at, const char* key) const
    {
        const uint32_t size = static_cast<uint32_t>(std::char_traits<char>::length(key));
        const uint32_t length = reader->GetFileLength();
        if (at > length || length - at < 4 + size || Word(at) != size)
            return false;
        return std::equal(key, key + size, reader->GetFileBuffer() + at + 4);
    }

    IOStreamRead* reader;
    bool sound = true;
};

// One item entry of a sack: the item's identity and its grid cell, or
// (-1, -1) for a potion hidden under the visible one before it.
struct PlayerBodySackEntry
{
    ItemReplicaInfo info;
    int x = 0;
    int y = 0;
};

int PlayerBodyRound(float value)
{
    const double rounded = std::floor(static_cast<double>(value) + 0.5);
    return rounded < -2147483648.0 || rounded > 2147483647.0 ? 0 : static_cast<int>(rounded);
}

ItemReplicaInfo PlayerBodyIdentityOf(uint32_t itemId)
{
    ItemReplicaInfo info;
    if (Item* item = ObjectManager::Get()->GetObject<Item>(itemId); item != nullptr)
        item->GetItemReplicaInfo(info);
    info.objectId = 0;
    return info;
}

// ---- Inventory control block ----

void PlayerBodyCollectSack(const PlayerInventoryCtrl& bags, const InventorySack& sack,
                           std::vector<PlayerBodySackEntry>& entries)
{
    for (const auto& [id, rect] : sack.GetInventory()) {
        Item* item = ObjectManager::Get()->GetObject<Item>(id);
        if (item == nullptr)
            continue;
        const Vec2 cell = sack.PixelsToGrid(Vec2(rect.x, rect.y));
        PlayerBodySackEntry entry;
        entry.info = PlayerBodyIdentityOf(id);
        entry.x = PlayerBodyRound(cell.x);
        entry.y = PlayerBodyRound(cell.y);
        entries.push_back(entry);
        if (DynamicCast<OneShot_Potion>(item) == nullptr)
            continue;
        std::vector<uint32_t> hidden;
        bags.GetPotionsInStack(entry.info.baseName, id, hidden);
        for (uint32_t hiddenId : hidden) {
            PlayerBodySackEntry under;
            under.info = PlayerBodyIdentityOf(hiddenId);
            under.x = -1;
            under.y = -1;
            entries.push_back(under);
        }
    }
}

void PlayerBodyPlaceEntry(PlayerInventoryCtrl& bags, Character& owner, InventorySack* sack,
                          PlayerBodySackEntry& entry, bool gridCoords, uint32_t& visiblePotion,
                          std::string& visibleName)
{
    // The entry is read for this item alone: its identity is used in place.
    ItemReplicaInfo& info = entry.info;
    info.objectId = 0;
    Item* item = Item::CreateItem(info);
    if (item == nullptr)
        return;
    const uint32_t id = item->GetObjectId();
    owner.GetInventory().AddItemToInventory(id, true);
    if (sack == nullptr)
        return;
    if ((entry.x == -1 || entry.y == -1) && visiblePotion != 0) {
        bags.AddToPotionStack(visibleName, visiblePotion, id);
        return;
    }
    // A hidden potion with no visible one before it lies in the sack on its
    // own rather than being lost; so does an item whose cell is taken.
    bool placed = false;
    if (entry.x != -1 && entry.y != -1) {
        const Vec2 cell(static_cast<float>(entry.x), static_cast<float>(entry.y));
        placed = sack->AddItem(gridCoords ? sack->GridToPixels(cell) : cell, item, true);
    }
    if (!placed)
        placed = sack->AddItem(item, true);
    auto* potion = DynamicCast<OneShot_Potion>(item);
    if (placed && potion != nullptr) {
        visiblePotion = id;
        visibleName = info.baseName;
        bags.AddToOneShotMap(info.baseName, potion);
    }
}

void PlayerBodyStreamInventoryCtrl(PlayerInventoryCtrl& bags, Character& owner, IOStream* stream)
{
    const bool reading = stream->IsReading();
    stream->BeginBlock();
    bool gridCoords = !reading;
    stream->StreamPropertyEx("itemPositionsSavedAsGridCoords", gridCoords);
    unsigned sackCount = reading ? 0 : bags.GetNumberOfSacks();
    unsigned focused = reading ? 0 : bags.GetFocusSackNumber();
    unsigned selected = reading ? 0 : bags.GetSelectedSackNumber();
    stream->StreamPropertyEx("numberOfSacks", sackCount);
    stream->StreamPropertyEx("currentlyFocusedSackNumber", focused);
    stream->StreamPropertyEx("currentlySelectedSackNumber", selected);
    if (reading) {
        bags.RestoreNumberOfSacks(std::min(sackCount, PlayerInventoryCtrl::kMaxSacks));
        bags.SetFocusSackNumber(focused);
        bags.SetSelectedSackNumber(selected);
    }
    const IOStreamRead* reader = dynamic_cast<const IOStreamRead*>(stream);
    for (unsigned index = 0; index < sackCount; ++index) {
        InventorySack* sack = bags.GetSack(static_cast<int>(index));
        const PlayerBodyEntryGuard sackGuard(reader);
        stream->BeginBlock();
        if (reading && !sackGuard.Consumed())
            break;
        bool marker = !reading && sack != nullptr && sack->IsItemAddedWhileNotTheCurrentlySelectedInventoryTab();
        stream->StreamPropertyEx("tempBool", marker);
        std::vector<PlayerBodySackEntry> entries;
        if (!reading && sack != nullptr)
            PlayerBodyCollectSack(bags, *sack, entries);
        unsigned size = static_cast<unsigned>(entries.size());
        stream->StreamPropertyEx("size", size);
        if (reading && sack != nullptr)
            sack->SetItemAddedWhileNotTheCurrentlySelectedInventoryTab(marker);
        uint32_t visiblePotion = 0;
        std::string visibleName;
        static const std::string kPointX = "pointX", kPointY = "pointY";
        // One entry read into again and again: assigning the blank one keeps the names' buffers.
        static const PlayerBodySackEntry kBlankEntry;
        PlayerBodySackEntry entry;
        for (unsigned entryIndex = 0; entryIndex < size; ++entryIndex) {
            entry = reading ? kBlankEntry : entries[entryIndex];
            const PlayerBodyEntryGuard entryGuard(reader);
            stream->BeginBlock();
            if (reading && !entryGuard.Consumed())
                break;
            entry.info.StreamProperties(stream);
            stream->StreamPropertyEx(kPointX, entry.x);
            stream->StreamPropertyEx(kPointY, entry.y);
            stream->EndBlock();
            if (reading && !entry.info.baseName.empty())
                PlayerBodyPlaceEntry(bags, owner, sack, entry, gridCoords, visiblePotion, visibleName);
        }
        stream->EndBlock();
    }
    stream->EndBlock();
}

// ---- Hot-slot block ----

// A slot's option is set on the bar as a copy; the bar owns its options.
void PlayerBodyPlaceOption(Player& player, unsigned slot, HotSlotOption& option)
{
    option.SetPlayer(&player);
    player.GetPlayerHotSlotCtrl().SetHotSlot(slot, &option);
}

void PlayerBodyStreamHotSlot(Player& player, unsigned slot, IOStream* stream)
{
    PlayerHotSlotCtrl& bar = player.GetPlayerHotSlotCtrl();
    const bool reading = stream->IsReading();
    const HotSlotOption* option = reading ? nullptr : bar.GetHotSlotOption(slot);
    int type = option != nullptr ? static_cast<int>(option->GetType()) : HotSlotOption::SLOT_TYPE_NONE;
    std::string skillName;
    if (!reading && type == HotSlotOption::SLOT_TYPE_SKILL) {
        const Skill* skill = ObjectManager::Get()->GetObject<Skill>(option->GetSkillId());
        if (skill == nullptr)
            type = HotSlotOption::SLOT_TYPE_NONE;
        else
            skillName = skill->GetObjectName();
    }
    const PlayerBodyEntryGuard guard(stream);
    stream->StreamPropertyEx("storedType", type);
    // The saved bar replaces the one the hero was made with, empty slots
    // too; a body cut short leaves the slots it does not hold.
    if (reading && guard.Consumed())
        bar.SetHotSlot(slot, nullptr);
    switch (type) {
    case HotSlotOption::SLOT_TYPE_SKILL: {
        bool isItemSkill = false;
        std::string itemName;
        stream->StreamPropertyEx("skillName", skillName);
        stream->StreamPropertyEx("isItemSkill", isItemSkill);
        stream->StreamPropertyEx("itemName", itemName);
        if (reading) {
            const uint32_t skillId = player.GetSkillManager().FindSkillId(skillName);
            if (skillId != 0) {
                HotSlotOptionSkill skillOption(skillId);
                PlayerBodyPlaceOption(player, slot, skillOption);
            }
        }
        break;
    }
    case HotSlotOption::SLOT_TYPE_HEALTH_POTION:
    case HotSlotOption::SLOT_TYPE_MANA_POTION:
        if (reading) {
            HotSlotOptionPotion potionOption(static_cast<HotSlotOption::SLOT_TYPE>(type));
            PlayerBodyPlaceOption(player, slot, potionOption);
        }
        break;
    case HotSlotOption::SLOT_TYPE_SCROLL: {
        std::string scrollName;
        std::string bitmapUp;
        std::string bitmapDown;
        std::u16string text;
        if (!reading) {
            const auto* scroll = static_cast<const HotSlotOptionScroll*>(option);
            scrollName = scroll->GetScrollName();
            bitmapUp = scroll->GetBitmapNameUp();
            bitmapDown = scroll->GetBitmapNameDown();
            scroll->GetDisplayName(text);
        }
        stream->StreamPropertyEx("scrollName", scrollName);
        stream->StreamPropertyEx("bitmapUpName", bitmapUp);
        stream->StreamPropertyEx("bitmapDownName", bitmapDown);
        stream->StreamPropertyEx("defaultText", text);
        if (reading) {
            HotSlotOptionScroll scrollOption(scrollName);
            scrollOption.SetInfo(bitmapUp, bitmapDown, text);
            PlayerBodyPlaceOption(player, slot, scrollOption);
        }
        break;
    }
    case 1: {
        // An older file's potion slot: 0 health, 1 mana, anything else none.
        int defaultType = 0;
        stream->StreamPropertyEx("storedDefaultType", defaultType);
        if (reading && (defaultType == 0 || defaultType == 1)) {
            HotSlotOptionPotion potionOption(defaultType == 0 ? HotSlotOption::SLOT_TYPE_HEALTH_POTION
                                                              : HotSlotOption::SLOT_TYPE_MANA_POTION);
            PlayerBodyPlaceOption(player, slot, potionOption);
        }
        break;
    }
    default:
        break;
    }
}

} // namespace

void Player::StreamDiscoveredIds(IOStream* stream, const char* versionKey, const char* sizeKey, const char* idKey,
                                 std::vector<UniqueId> (&ids)[3])
{
    const bool reading = stream->IsReading();
    int check = reading ? 0 : 1;
    stream->StreamPropertyEx(versionKey, check);
    if (check != 1)
        return;
    for (std::vector<UniqueId>& list : ids) {
        unsigned size = reading ? 0 : static_cast<unsigned>(list.size());
        stream->StreamPropertyEx(sizeKey, size);
        if (!reading) {
            for (UniqueId& id : list)
                stream->StreamPropertyEx(idKey, id);
            continue;
        }
        // Read ids are appended: a hero that knows some keeps them first.
        for (unsigned index = 0; index < size; ++index) {
            UniqueId id;
            const PlayerBodyEntryGuard guard(stream);
            stream->StreamPropertyEx(idKey, id);
            if (!guard.Consumed())
                break;
            list.push_back(id);
        }
    }
}

void Player::StreamPlayerBlock(IOStream* stream)
{
    const bool reading = stream->IsReading();
    unsigned version = kStreamVersion;
    stream->StreamPropertyEx("playerVersion", version);
    if (reading)
        streamVersion = version;
    else
        version = kStreamVersion;

    stream->BeginBlock();
    std::u16string name = playerName;
    stream->StreamPropertyEx("myPlayerName", name);
    if (reading)
        SetPlayerName(name);
    if (version > 4)
        stream->StreamPropertyEx("isInMainQuest", inMainQuest);

    // Tutorial pages in the order they were unlocked; read ones wait until
    // the whole body is read.
    bool disableAutoPop = gGameEngine != nullptr && gGameEngine->GetDisableTutorialAutoPop();
    stream->StreamPropertyEx("disableAutoPopV2", disableAutoPop);
    if (reading) {
        readTutorial.read = true;
        readTutorial.disableAutoPop = disableAutoPop;
    }
    unsigned pageCount = reading ? 0 : kSavedTutorialPages;
    stream->StreamPropertyEx("numTutorialPagesV2", pageCount);
    int page = 0;
    if (!reading) {
        static const std::vector<int> kNoPages;
        const std::vector<int>& unlocked = gGameEngine != nullptr ? gGameEngine->GetTutorialUnlockList() : kNoPages;
        for (unsigned index = 0; index < kSavedTutorialPages; ++index) {
            page = index < unlocked.size() ? unlocked[index] : -1;
            stream->StreamPropertyEx("currentPageV2", page);
        }
    } else {
        // More pages than the game has are read past and ignored.
        const bool apply = pageCount <= kSavedTutorialPages;
        for (unsigned index = 0; index < pageCount; ++index) {
            const PlayerBodyEntryGuard guard(stream);
            stream->StreamPropertyEx("currentPageV2", page);
            if (!guard.Consumed())
                break;
            if (apply && page >= 0)
                readTutorial.pages.push_back(page);
        }
    }

    StreamDiscoveredIds(stream, "versionCheckTeleportInfo", "teleportUIDsSize", "teleportUID", teleportIds);
    StreamDiscoveredIds(stream, "versionCheckMovementInfo", "markerUIDsSize", "markerUID", markerIds);
    StreamDiscoveredIds(stream, "versionCheckRespawnInfo", "respawnUIDsSize", "respawnUID", respawnIds);
    int respawnVersion = reading ? 0 : 1;
    stream->StreamPropertyEx("versionRespawnPoint", respawnVersion);
    if (respawnVersion == 1) {
        // One literal key, once per difficulty.
        for (UniqueId& point : respawnPoint)
            stream->StreamPropertyEx("strategicMovementRespawnPoint[i]", point);
    }

    unsigned currentMoney = GetCurrentMoney();
    stream->StreamPropertyEx("money", currentMoney);
    if (reading) {
        SubtractMoney(GetCurrentMoney());
        AddMoney(currentMoney);
    }
    stream->StreamPropertyEx("compassState", compassState);
    stream->StreamPropertyEx("skillWindowShowHelp", skillWindowShowHelp);
    stream->StreamPropertyEx("alternateConfig", alternateConfig);
    stream->StreamPropertyEx("alternateConfigEnabled", alternateConfigEnabled);
    stream->StreamPropertyEx("playerTexture", playerTexture);
    stream->StreamPropertyEx("itemsFoundOverLifetimeUniqueTotal", itemsFoundUnique);
    stream->StreamPropertyEx("itemsFoundOverLifetimeRandomizedTotal", itemsFoundRandomized);
    if (version > 2)
        stream->StreamPropertyEx("temp", greatestDifficultyCompleted);
    if (version > 3)
        stream->StreamPropertyEx("hasBeenInGame", hasBeenInGame);
    stream->EndBlock();
}

void Player::StreamPropertiesUI(IOStream* stream)
{
    PlayerSave_UISetting settings;
    GetUISettings(settings);
    stream->BeginBlock();
    stream->BeginBlock();
    stream->StreamPropertyEx("equipmentSelection", settings.equipmentSelection);
    stream->StreamPropertyEx("skillWindowSelection", settings.skillWindowSelection);
    stream->StreamPropertyEx("skillSettingValid", settings.skillSettingValid);
    for (unsigned index = 0; index < 5; ++index) {
        const std::string number = std::to_string(index + 1);
        PlayerSave_UISetting::SkillEntry& entry = settings.skills[index];
        stream->StreamPropertyEx("primarySkill" + number, entry.primarySkill);
        stream->StreamPropertyEx("secondarySkill" + number, entry.secondarySkill);
        stream->StreamPropertyEx("skillActive" + number, entry.skillActive);
    }
    stream->EndBlock();
    stream->EndBlock();
    if (stream->IsReading())
        RestoreUISettings(settings);
}

void Player::StreamPropertiesInventory(IOStream* stream)
{
    ObjectManager* objects = ObjectManager::Get();
    ControllerPlayer* controller = objects != nullptr ? objects->GetObject<ControllerPlayer>(GetControllerId()) : nullptr;
    bool streamed = controller != nullptr;
    stream->StreamPropertyEx("controllerStreamed", streamed);
    if (!streamed)
        return;
    if (controller == nullptr) {
        // A file with bags read into a hero without them: the three blocks
        // are passed over so the hot slots after them still read.
        for (int block = 0; block < 3; ++block) {
            stream->BeginBlock();
            stream->EndBlock();
        }
        return;
    }
    PlayerBodyStreamInventoryCtrl(controller->GetInventoryCtrl(), *this, stream);
    stream->BeginBlock();
    stream->EndBlock();
    controller->GetEquipmentCtrl().StreamProperties(stream);
}

bool Player::StreamProperties(IOStream* stream)
{
    if (stream == nullptr)
        return false;
    PlayerBodyBlockCheck check(stream);
    readTutorial = ReadTutorialState();
    StreamPlayerBlock(stream);
    check.Closed();
    if (!check.Sound() || !GetSkillManager().StreamProperties(stream))
        return false;
    // The blocks after the skills, each read unless the body is over: a
    // file saved before it kept them goes on with its signature.
    const std::function<void()> blocks[] = {
            [&] { StreamPropertiesUI(stream); },
            [&] { GetLevelControl().StreamProperties(stream); },
            [&] { GetCharacterBio().StreamProperties(*stream); },
            [&] { GetPlayStats().StreamProperties(stream); },
            [&] { StreamPropertiesInventory(stream); },
            [&] {
                stream->BeginBlock();
                for (unsigned slot = 0; slot < PlayerHotSlotCtrl::kNumSlots; ++slot)
                    PlayerBodyStreamHotSlot(*this, slot, stream);
                stream->EndBlock();
            },
    };
    constexpr std::size_t kInventoryBlock = 4;
    for (std::size_t index = 0; index < std::size(blocks) && check.Sound(); ++index) {
        if (check.BodyIsOver())
            break;
        // Without bags the inventory block is the one flag.
        const bool delimited = index != kInventoryBlock || check.NextIsTrue("controllerStreamed");
        if (delimited && index != kInventoryBlock)
            check.Opens();
        if (!check.Sound())
            break;
        blocks[index]();
        if (delimited)
            check.Closed();
    }
    if (!check.Sound())
        return false;
    // The game's tutorial state is the game's, not the hero's: it changes
    // only once the whole body has read soundly.
    if (readTutorial.read && gGameEngine != nullptr) {
        gGameEngine->ResetTutorialState();
        gGameEngine->SetDisableTutorialAutoPop(readTutorial.disableAutoPop);
        for (int page : readTutorial.pages)
            gGameEngine->UnlockTutorialPage(static_cast<unsigned>(page), false);
    }
    readTutorial = ReadTutorialState();
    return true;
}

bool Player::StreamPropertiesQuestTokens(IOStream* stream)
{
    if (stream == nullptr)
        return false;
    int versionNumber = 1;
    stream->StreamPropertyEx("versionNumber", versionNumber);
    stream->BeginBlock();
    if (stream->IsReading()) {
        int count = 0;
        stream->StreamPropertyEx("numberOfTriggerTokens", count);
        for (int index = 0; index < count && !NothingLeftToRead(stream); ++index) {
            const int64_t before = ReadPosition(stream);
            TriggerToken token;
            token.StreamProperties(stream);
            // A count larger than the tokens there ends at the first entry
            // that held no token.
            if (ReadPosition(stream) == before || token.GetName().empty())
                break;
            pendingTokens.push_back(std::move(token));
        }
    } else {
        // Tokens granted since the last update are held too: a save right
        // after a load must not drop them.
        int count = static_cast<int>(triggerTokens.size() + pendingTokens.size());
        stream->StreamPropertyEx("numberOfTriggerTokens", count);
        for (TriggerToken& token : triggerTokens)
            token.StreamProperties(stream);
        for (TriggerToken& token : pendingTokens)
            token.StreamProperties(stream);
    }
    stream->EndBlock();
    return true;
}

} // namespace GAME
