#include <algorithm>
#include <limits>

#include "Engine/Math/ABBox.h"
#include "Engine/Net/Packets/NetPacket.h"
#include "Engine/Net/Packets/NetPacketInBuffer.h"
#include "Engine/Net/Packets/NetPacketOutBuffer.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/Region.h"
#include "Engine/World/WorldCoords.h"
#include "Engine/World/WorldVec3.h"
#include "Game/Attributes/CharacterBio.h"
#include "Game/Characters/CharacterActions.h"
#include "Game/Control/ControllerBaseCharacter.h"
#include "Game/Combat/DurationDamageManager.h"
#include "Game/Items/Inventory/InventoryReplica.h"
#include "Game/Items/Item.h"
#include "Game/Items/Player.h"
#include "Game/Items/PlayerReplicaRecord.h"
#include "Game/Items/PlayStats.h"
#include "Game/Items/WeaponArmor.h"
#include "Game/Protocol/SessionPackets.h"

namespace GAME {

namespace {

// The smallest encodings, to bound counts by the bytes left.
constexpr uint32_t kPlayerReplicaMinDamage = 12;
constexpr uint32_t kPlayerReplicaMinFixedDamage = 8;
constexpr uint32_t kPlayerReplicaMinItem = 9;

void PlayerReplicaAddU32(NetPacketOutBuffer& buffer, uint32_t value)
{
    const unsigned word = value;
    buffer.Add(&word);
}

uint32_t PlayerReplicaRemoveU32(NetPacketInBuffer& buffer)
{
    unsigned word = 0;
    buffer.Remove(&word);
    return word;
}

uint32_t PlayerReplicaTruncate(float value)
{
    if (!(value > 0.0f))
        return 0;
    if (value >= static_cast<float>(std::numeric_limits<uint32_t>::max()))
        return std::numeric_limits<uint32_t>::max();
    return static_cast<uint32_t>(value);
}

// A count the bytes left cannot hold marks the data bad.
uint32_t PlayerReplicaRemoveCount(NetPacketInBuffer& buffer, uint32_t entrySize)
{
    const uint32_t count = PlayerReplicaRemoveU32(buffer);
    if (!buffer.IsValid() || count > buffer.GetRemaining() / entrySize) {
        buffer.MarkInvalid();
        return 0;
    }
    return count;
}

void PlayerReplicaAddInfos(NetPacketOutBuffer& buffer, const std::vector<DurationDamageInfo>& infos)
{
    PlayerReplicaAddU32(buffer, static_cast<uint32_t>(infos.size()));
    for (const DurationDamageInfo& info : infos) {
        buffer.Add(&info.first);
        buffer.Add(&info.second);
    }
}

bool PlayerReplicaRemoveInfos(NetPacketInBuffer& buffer, std::vector<DurationDamageInfo>& infos)
{
    const uint32_t count = PlayerReplicaRemoveCount(buffer, 8);
    if (!buffer.IsValid() || count > DurationDamageManager::kMaxReplicaInfos) {
        buffer.MarkInvalid();
        return false;
    }
    infos.resize(count);
    for (DurationDamageInfo& info : infos) {
        buffer.Remove(&info.first);
        buffer.Remove(&info.second);
    }
    return buffer.IsValid();
}

} // namespace

void Player::WriteReplicationData(NetPacketOutBuffer& buffer)
{
    buffer.Add(playerName);
    const WorldCoords coords = GetCoords();
    buffer.Add(&coords);
    const CharacterBio& bio = GetCharacterBio();
    PlayerReplicaAddU32(buffer, PlayerReplicaTruncate(bio.GetCurrentLife()));
    PlayerReplicaAddU32(buffer, PlayerReplicaTruncate(bio.GetCurrentMana()));
    const bool tainted = bio.GetTaintedBio();
    buffer.Add(&tainted);
    CharacterBioReplicaInfo stats;
    bio.GetCurrentBioStats(stats);
    for (uint32_t base : {stats.baseLife, stats.baseMana, stats.baseStrength, stats.baseDexterity,
                          stats.baseIntelligence})
        PlayerReplicaAddU32(buffer, base);
    const Team team = GetTeam();
    PlayerReplicaAddU32(buffer, team.GetTeamMajor());
    PlayerReplicaAddU32(buffer, team.GetTeamMinor());
    PlayerReplicaAddU32(buffer, team.IsInitialized() ? 1u : 0u);
    PlayerReplicaAddU32(buffer, GetCharLevel());
    PlayerReplicaAddU32(buffer, GetExperiencePoints());
    PlayerReplicaAddU32(buffer, GetCurrentMoney());
    buffer.Add(playerTexture);

    std::vector<DurationDamageReplication> damage;
    std::vector<FixedDurationDamageReplication> fixedDamage;
    GetDurationDamageManager().GetDamageReplica(damage);
    GetDurationDamageManager().GetFixedDamageReplica(fixedDamage);
    PlayerReplicaAddU32(buffer, static_cast<uint32_t>(damage.size()));
    for (const DurationDamageReplication& entry : damage) {
        const int type = entry.type;
        buffer.Add(&type);
        PlayerReplicaAddU32(buffer, entry.attacker);
        PlayerReplicaAddInfos(buffer, entry.infos);
    }
    PlayerReplicaAddU32(buffer, static_cast<uint32_t>(fixedDamage.size()));
    for (const FixedDurationDamageReplication& entry : fixedDamage) {
        const int type = entry.type;
        buffer.Add(&type);
        PlayerReplicaAddInfos(buffer, entry.infos);
    }

    SkillReplicaTransfer::Write(buffer, GetSkillManager(), SkillReplicaTransfer::FormPlayer);

    std::vector<InventoryReplica> inventory;
    GetInventoryReplica(inventory);
    PlayerReplicaAddU32(buffer, static_cast<uint32_t>(inventory.size()));
    for (const InventoryReplica& entry : inventory) {
        PlayerReplicaAddU32(buffer, static_cast<uint32_t>(entry.location));
        buffer.AddFileName(entry.info.baseName);
        entry.info.AddToPacketNoBaseName(buffer);
    }

    PlayerReplicaAddU32(buffer, static_cast<uint32_t>(GetActionState()));
    const bool moving = IsMoving();
    buffer.Add(&moving);
    if (moving) {
        const WorldVec3 target = GetPathTarget();
        buffer.Add(&target);
        unsigned targetId = 0;
        unsigned skillId = 0;
        WorldVec3 position;
        GetCurrentAttackTarget(targetId, position, skillId);
        PlayerReplicaAddU32(buffer, targetId);
        PlayerReplicaAddU32(buffer, skillId);
    }
}

void Player::ReadReplicationData(NetPacketInBuffer& buffer)
{
    pendingReplica.reset();
    auto record = std::make_unique<PlayerReplicaRecord>();
    buffer.Remove(record->name);
    buffer.Remove(&record->coords);
    record->bio.currentLife = PlayerReplicaRemoveU32(buffer);
    record->bio.currentMana = PlayerReplicaRemoveU32(buffer);
    buffer.Remove(&record->bio.tainted);
    for (uint32_t* base : {&record->bio.baseLife, &record->bio.baseMana, &record->bio.baseStrength,
                           &record->bio.baseDexterity, &record->bio.baseIntelligence})
        *base = PlayerReplicaRemoveU32(buffer);
    const uint32_t major = PlayerReplicaRemoveU32(buffer);
    const uint32_t minor = PlayerReplicaRemoveU32(buffer);
    if (PlayerReplicaRemoveU32(buffer) != 0)
        record->team.Set(major, minor);
    record->level = PlayerReplicaRemoveU32(buffer);
    record->experience = PlayerReplicaRemoveU32(buffer);
    record->money = PlayerReplicaRemoveU32(buffer);
    buffer.Remove(record->texture);

    record->damage.resize(PlayerReplicaRemoveCount(buffer, kPlayerReplicaMinDamage));
    for (DurationDamageReplication& entry : record->damage) {
        int type = 0;
        buffer.Remove(&type);
        entry.type = static_cast<CombatAttributeType>(type);
        entry.attacker = PlayerReplicaRemoveU32(buffer);
        if (!PlayerReplicaRemoveInfos(buffer, entry.infos))
            return;
    }
    record->fixedDamage.resize(PlayerReplicaRemoveCount(buffer, kPlayerReplicaMinFixedDamage));
    for (FixedDurationDamageReplication& entry : record->fixedDamage) {
        int type = 0;
        buffer.Remove(&type);
        entry.type = static_cast<CombatAttributeType>(type);
        if (!PlayerReplicaRemoveInfos(buffer, entry.infos))
            return;
    }
    if (!buffer.IsValid() || !record->skills.Read(buffer, SkillReplicaTransfer::FormPlayer))
        return;

    record->inventory.resize(PlayerReplicaRemoveCount(buffer, kPlayerReplicaMinItem));
    for (InventoryReplica& entry : record->inventory) {
        const uint32_t location = PlayerReplicaRemoveU32(buffer);
        entry.location = location <= EquipLocations_Artifact ? static_cast<EquipLocations>(location)
                                                             : EquipLocations_None;
        buffer.Remove(entry.info.baseName);
        if (!entry.info.RemoveFromPacketNoBaseName(buffer))
            return;
        // The copy's items must not take over the original's ids.
        if (freshItemIds)
            entry.info.objectId = 0;
    }
    record->actionState = PlayerReplicaRemoveU32(buffer);
    buffer.Remove(&record->moving);
    if (record->moving) {
        buffer.Remove(&record->pathTarget);
        record->targetId = PlayerReplicaRemoveU32(buffer);
        record->targetSkill = PlayerReplicaRemoveU32(buffer);
    }
    // Data that came short is never applied in part.
    if (buffer.IsValid())
        pendingReplica = std::move(record);
}

void Player::ApplyReplicationData()
{
    if (pendingReplica == nullptr)
        return;
    std::unique_ptr<PlayerReplicaRecord> record = std::move(pendingReplica);
    playerName = record->name;
    SetSpawnPoint(record->coords);
    GetCharacterBio().RestoreCurrentBioStats(record->bio, true);
    if (record->team.IsInitialized())
        SetTeam(record->team);
    GetDurationDamageManager().SetDamageReplica(record->damage);
    GetDurationDamageManager().SetFixedDamageReplica(record->fixedDamage);
    record->skills.Apply(GetSkillManager());
    if (equipmentReplication)
        SetInventoryReplica(record->inventory);
    GetLevelControl().SetLevel(record->level);
    GetLevelControl().SetExperience(record->experience);
    SubtractMoney(GetCurrentMoney());
    AddMoney(record->money);
    playerTexture = record->texture;
    ResetPlayerTexture();
    SetInitialStateInfo(static_cast<Character_ActionState>(record->actionState), record->pathTarget, record->targetId,
                        record->targetSkill);
}

// ---- Copies and the paper doll ----

Player* Player::CreateCopy()
{
    ObjectManager* objects = ObjectManager::Get();
    Object* made = objects->CreateObjectFromFile(GetObjectName());
    auto* copy = DynamicCast<Player>(made);
    if (copy == nullptr) {
        if (made != nullptr)
            objects->DestroyObjectEx(made, __FILE__, __LINE__);
        return nullptr;
    }
    NetPacket packet(SpawnPlayerPacket::kType);
    NetPacketOutBuffer out(&packet);
    WriteReplicationData(out);
    std::vector<uint8_t> bytes(NetPacketHeader::kSize, 0);
    bytes.insert(bytes.end(), out.GetPayload(), out.GetPayload() + out.GetPayloadSize());
    NetPacketHeader header;
    NetPacketInBuffer in(&header, bytes.data(), static_cast<int>(bytes.size()));
    copy->SetFreshItemIds(true);
    copy->SetEquipmentReplication(equipmentReplication);
    copy->ReadReplicationData(in);
    copy->ApplyReplicationData();
    copy->SetEquipmentReplication(true);
    copy->SetIsControllingCharacter(false);
    return copy;
}

Entity* Player::CreateCopy(uint32_t entityId)
{
    ObjectManager* objects = ObjectManager::Get();
    Entity* source = objects->GetObject<Entity>(entityId);
    if (source == nullptr)
        return nullptr;
    Object* made = objects->CreateObjectFromFile(source->GetObjectName());
    auto* copy = DynamicCast<Entity>(made);
    if (copy == nullptr) {
        if (made != nullptr)
            objects->DestroyObjectEx(made, __FILE__, __LINE__);
        return nullptr;
    }
    NetPacket packet(SpawnPlayerPacket::kType);
    NetPacketOutBuffer out(&packet);
    source->WriteReplicationData(out);
    std::vector<uint8_t> bytes(NetPacketHeader::kSize, 0);
    bytes.insert(bytes.end(), out.GetPayload(), out.GetPayload() + out.GetPayloadSize());
    NetPacketHeader header;
    NetPacketInBuffer in(&header, bytes.data(), static_cast<int>(bytes.size()));
    copy->ReadReplicationData(in);
    copy->ApplyReplicationData();
    // An item's identity makes the item: the copy is the same item under its own id.
    if (auto* item = DynamicCast<Item>(source); item != nullptr)
        if (auto* copiedItem = DynamicCast<Item>(copy)) {
            ItemReplicaInfo info;
            item->GetItemReplicaInfo(info);
            copiedItem->SetItemReplicaInfo(info);
            copiedItem->InitializeItem();
        }
    return copy;
}

void Player::DestroyPaperDoll()
{
    if (paperDollRegion == nullptr)
        return;
    // The doll was made here: it goes with its region.
    if (paperDoll != nullptr) {
        paperDollRegion->RemoveEntity(paperDoll);
        ObjectManager::Get()->DestroyObjectEx(paperDoll, __FILE__, __LINE__);
    }
    paperDoll = nullptr;
    paperDollItems.clear();
    delete paperDollRegion;
    paperDollRegion = nullptr;
}

void Player::CreatePaperDoll(bool withEquipment)
{
    ++paperDollCount;
    DestroyPaperDoll();
    paperDoll = nullptr;
    paperDollItems.clear();
    paperDollRegion = new Region(ABBox(Vec3(0.0f, 0.0f, 0.0f), Vec3(20.0f, 20.0f, 20.0f)));
    const bool replicateEquipment = equipmentReplication;
    equipmentReplication = withEquipment;
    Player* copy = CreateCopy();
    equipmentReplication = replicateEquipment;
    equipmentReplication = true;
    if (copy == nullptr)
        return;
    paperDoll = copy;
    if (withEquipment) {
        const EquipManager& mine = GetCombatManager().GetEquipManager();
        const EquipManager& dolls = copy->GetCombatManager().GetEquipManager();
        for (const EquipManagerContainer& worn : mine.GetAttachedItems()) {
            if (worn.itemId == 0)
                continue;
            for (const EquipManagerContainer& dressed : dolls.GetAttachedItems())
                if (dressed.location == worn.location && dressed.itemId != 0 &&
                    std::none_of(paperDollItems.begin(), paperDollItems.end(),
                                 [&](const auto& pair) { return pair.second == dressed.itemId; })) {
                    paperDollItems.emplace_back(worn.itemId, dressed.itemId);
                    break;
                }
        }
    }
    paperDollRegion->AddEntity(copy, WorldCoords(paperDollRegion, Coords()), true);
    if (auto* controller = ObjectManager::Get()->GetObject<ControllerBaseCharacter>(copy->GetControllerId()))
        controller->LocalHandleAction(new LongIdleAction(copy->GetObjectId()));
    // Only the hero itself carries a light.
    if (copy->lightId != 0) {
        if (Entity* light = ObjectManager::Get()->GetObject<Entity>(copy->lightId)) {
            if (Entity* parent = light->GetParent())
                parent->Detach(light);
            ObjectManager::Get()->DestroyObjectEx(light, __FILE__, __LINE__);
        }
        copy->lightId = 0;
    }
}

Player* Player::StealPaperDoll()
{
    Player* doll = paperDoll;
    if (doll != nullptr && paperDollRegion != nullptr)
        paperDollRegion->RemoveEntity(doll);
    paperDoll = nullptr;
    paperDollItems.clear();
    return doll;
}

void Player::AttachItemAction(unsigned itemId, EquipLocations location)
{
    Character::AttachItemAction(itemId, location);
    if (paperDoll != nullptr && paperDollRegion != nullptr && itemId != 0) {
        if (Entity* copy = CreateCopy(itemId)) {
            paperDollItems.emplace_back(itemId, copy->GetObjectId());
            paperDoll->GetInventory().AddItemToInventory(copy->GetObjectId(), true);
            paperDoll->AttachItemAction(copy->GetObjectId(), location);
        }
    }
    if (const auto* shield = ObjectManager::Get()->GetObject<WeaponArmor_Shield>(itemId))
        GetPlayStats().SetShieldBlockChance(shield->GetShieldBlockChance());
}

void Player::DetachItemAction(unsigned itemId)
{
    Character::DetachItemAction(itemId);
    if (paperDoll != nullptr && itemId != 0) {
        const auto found = std::find_if(paperDollItems.begin(), paperDollItems.end(),
                                        [&](const auto& pair) { return pair.first == itemId; });
        if (found != paperDollItems.end()) {
            const uint32_t copyId = found->second;
            paperDollItems.erase(found);
            paperDoll->DetachItemAction(copyId);
            paperDoll->GetInventory().RemoveItemFromInventory(copyId);
            if (Object* copy = ObjectManager::Get()->GetObject<Object>(copyId))
                ObjectManager::Get()->DestroyObjectEx(copy, __FILE__, __LINE__);
        }
    }
    if (ObjectManager::Get()->GetObject<WeaponArmor_Shield>(itemId) != nullptr)
        GetPlayStats().DisableShieldBlockChance();
}

} // namespace GAME
