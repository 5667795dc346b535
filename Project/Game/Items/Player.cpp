#include "Game/Items/Player.h"

#include "Game/Protocol/SessionPackets.h"

#include <algorithm>

#include "Engine/Core/EventManager.h"
#include "Engine/Core/Utility.h"
#include "Engine/Files/IOStream.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Levels/InstanceGroupManager.h"
#include "Engine/World/World.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Text/LocalizationManager.h"
#include "Engine/Triggers/StreamEnd.h"
#include "Game/Control/ControllerPlayer.h"
#include "Game/Rules/TeamManager.h"
#include "Game/Protocol/PlayerNetInfo.h"
#include "Game/Rules/GameEngine.h"

namespace GAME {

GAME_REGISTER_CLASS(Player, Character)

Player::Player()
{
    hotSlotCtrl.SetPlayer(this);
}

namespace {

constexpr const char* kPlayerControllerRecord = "Records/Controllers/Player/PlayerController.dbr";
constexpr const char* kPlayerStubControllerRecord = "Records/Controllers/Player/CharacterControllerStub.dbr";
// Each skill tree record lists up to this many skills.
constexpr unsigned kPlayerSkillTreeSize = 25;

} // namespace

void Player::SetIsControllingCharacter(bool value)
{
    Character::SetIsControllingCharacter(value);
    ObjectManager* objects = ObjectManager::Get();
    if (objects == nullptr)
        return;
    if (Object* old = objects->GetObject(GetControllerId()); old != nullptr)
        objects->DestroyObjectEx(old, __FILE__, __LINE__);
    SetControllerId(0);
    Object* made = objects->CreateObjectFromFile(value ? kPlayerControllerRecord : kPlayerStubControllerRecord);
    // A record of another class cannot drive the hero.
    auto* controller = DynamicCast<Controller>(made);
    if (controller == nullptr) {
        if (made != nullptr)
            objects->DestroyObjectEx(made, __FILE__, __LINE__);
    } else {
        SetControllerId(controller->GetObjectId());
        controller->AttachParent(GetObjectId());
    }
    if (value)
        GetSkillManager().SetAsControllingManager();
}

void Player::ClearTarget()
{
    if (ObjectManager::Get() == nullptr)
        return;
    if (auto* controller = ObjectManager::Get()->GetObject<ControllerPlayer>(GetControllerId()); controller != nullptr)
        controller->ClearTarget();
}

void Player::PlaySkillCooldownVox(uint32_t skillId)
{
    if (skillId == 0 || voicedSkill == skillId)
        return;
    voicedSkill = skillId;
    ++skillVoxCount;
}

void Player::PlayNotEnoughManaVox(uint32_t skillId)
{
    PlaySkillCooldownVox(skillId);
}

Player::~Player() = default;

namespace {

// The game's difficulty as an index of the per-difficulty lists.
unsigned PlayerDifficultyIndex()
{
    const int difficulty = gGameEngine != nullptr ? static_cast<int>(gGameEngine->GetGameDifficulty()) : 0;
    return difficulty >= 0 && difficulty < 3 ? static_cast<unsigned>(difficulty) : 0u;
}

} // namespace

WorldCoords Player::GetClosestRespawnPoint() const
{
    WorldCoords coords = GetSpawnPoint();
    const UniqueId& id = respawnPoint[PlayerDifficultyIndex()];
    InstanceGroupManager* groups = InstanceGroupManager::Get();
    const InstanceGroup::EntityData* data = !id.IsNull() && groups != nullptr ? groups->GetEntityData(id) : nullptr;
    World* world = World::GetCurrent();
    Region* region = data != nullptr && world != nullptr ? world->GetRegionById(data->region) : nullptr;
    if (region != nullptr)
        coords.SetOrigin(WorldVec3(region, data->position));
    return coords;
}

void Player::AddRespawnUID(const UniqueId& id)
{
    const unsigned difficulty = PlayerDifficultyIndex();
    std::vector<UniqueId>& known = respawnIds[difficulty];
    if (std::find(known.begin(), known.end(), id) == known.end())
        known.push_back(id);
    respawnPoint[difficulty] = id;
}

bool Player::IsCurrentRespawnPoint(const UniqueId& id) const
{
    return respawnPoint[PlayerDifficultyIndex()] == id;
}

void Player::ClearRespawnLocation()
{
    respawnPoint[PlayerDifficultyIndex()] = UniqueId();
}

std::string Player::GetPlayerNameInChar() const
{
    return Utf16ToUtf8(playerName);
}

void Player::SetPlayerCharacterClass(const std::string& text)
{
    characterClass = EnumConverter::GetStringAsEnum<PlayerCharacterClassType>(text);
}

std::string Player::GetClassTag() const
{
    return std::string();
}

GameDifficulty Player::GetGreatestDifficultyCompleted() const
{
    if (greatestDifficultyCompleted < GameDifficultyNormal || greatestDifficultyCompleted > GameDifficultyLegendary)
        return GameDifficultyNormal;
    return static_cast<GameDifficulty>(greatestDifficultyCompleted);
}

void Player::CreatePaperDoll(bool /*withEquipment*/)
{
    ++paperDollCount;
}

void Player::SendCameraShakeEvent(int durationMs, float amplitude)
{
    GameEvent_CameraShake event;
    event.durationMs = static_cast<float>(durationMs);
    event.amplitude = amplitude;
    event.position = GetCoords().GetOrigin();
    event.sourceId = GetObjectId();
    EventManager::Get()->Send(&event, kCameraShakeEventId);
}

std::u16string Player::GetGameDescription(bool, bool) const
{
    const std::string classTag = GetClassTag();
    return playerName + u" - " + Utf8ToUtf16(classTag) + u" (" + Utf8ToUtf16(IntToString(static_cast<int>(GetCharLevel()))) +
           u")";
}

void Player::GetPlayerNetHeartbeatInfo(PlayerNetHeartbeatInfo& out) const
{
    out = PlayerNetHeartbeatInfo();
    out.playerId = GetObjectId();
    out.level = static_cast<int32_t>(GetCharLevel());
    out.position = GetCoords().GetOrigin();
    if (gEngine != nullptr)
        out.cinematicTag = gEngine->GetCinematicText();
    out.classTag = GetClassTag();
}

NetPacket* Player::CreateSpawnNetPacket()
{
    auto* packet = new SpawnPlayerPacket();
    packet->player = GetObjectId();
    return packet;
}

void Player::GetPlayerNetBasicInfo(PlayerNetBasicInfo& out) const
{
    out.attachedItems.clear();
    GetPlayerNetHeartbeatInfo(out.heartbeat);
    out.name = playerName;
    if (gEngine != nullptr)
        out.heartbeat.level = static_cast<int32_t>(gEngine->GetGameInfo().GetPlayerLevel());
    out.texture = playerTexture;
    out.flagIndex = LocalizationManager::Instance()->GetCurrentLanguage();
    out.isMale = characterClass != PlayerCharacterClassSorceress;
}

bool Player::HasToken(const char* name) const
{
    if (name == nullptr)
        return false;
    return std::any_of(triggerTokens.begin(), triggerTokens.end(),
                       [&](const TriggerToken& token) { return token.GetName() == name; });
}

void Player::RemoveToken(const TriggerToken& token)
{
    const auto found = std::find(triggerTokens.begin(), triggerTokens.end(), token);
    if (found != triggerTokens.end())
        triggerTokens.erase(found);
}

std::vector<std::string> Player::GetTriggerTokensAsString() const
{
    std::vector<std::string> names;
    for (const TriggerToken& token : triggerTokens)
        names.push_back(token.GetName());
    return names;
}

std::vector<std::string> Player::GetPendingTriggerTokensAsString() const
{
    std::vector<std::string> names;
    for (const TriggerToken& token : pendingTokens)
        names.push_back(token.GetName());
    return names;
}

void Player::Load(const LoadTable& table)
{
    // A hero of no team is no one's foe: monsters would never see it.
    if (!GetTeam().IsInitialized())
        SetTeam(TeamManager::DefaultPlayerTeam());
    Character::Load(table);
    SkillManager& skills = GetSkillManager();
    skills.LoadDefaultSkills();
    for (int tree = 1; tree <= 10; ++tree)
        skills.LoadSkills(table.GetValue("skillTree" + std::to_string(tree), ""), kPlayerSkillTreeSize);
    skills.SetHideSkillsFromUI(true);
    skills.SetAsStaticSkills(true);
    skills.LoadSkills(table.GetValue("questTree", ""), kPlayerSkillTreeSize);
    skills.SetAsItemSkills(true);
    skills.LoadSkills(table.GetValue("potionTree", ""), kPlayerSkillTreeSize);
    skills.LoadSkills(table.GetValue("potionTree2", ""), kPlayerSkillTreeSize);
    skills.SetAsStaticSkills(false);
    skills.SetHideSkillsFromUI(false);
}

void Player::UpdateSelf(int elapsedMs)
{
    Character::UpdateSelf(elapsedMs);
    if (gGameEngine != nullptr && gGameEngine->GetMainPlayer() == this) {
        GameEngine::TutorialCounters& counters = gGameEngine->GetTutorialCounters();
        counters.regularSkillPoints = static_cast<int>(GetSkillManager().GetNumRegularSkillPoints());
        counters.masteryPoints = static_cast<int>(GetSkillManager().GetNumMasteryPoints());
    }
    for (TriggerToken& token : pendingTokens)
        triggerTokens.push_back(std::move(token));
    pendingTokens.clear();
}

bool Player::StreamProperties(IOStream* stream)
{
    if (stream == nullptr)
        return false;
    unsigned version = kStreamVersion;
    stream->StreamPropertyEx("playerVersion", version);
    if (stream->IsReading())
        streamVersion = version;
    else
        version = kStreamVersion;

    stream->BeginBlock();
    stream->StreamPropertyEx("myPlayerName", playerName);
    if (version > 4)
        stream->StreamPropertyEx("isInMainQuest", inMainQuest);
    unsigned currentMoney = GetCurrentMoney();
    stream->StreamPropertyEx("money", currentMoney);
    if (stream->IsReading()) {
        SubtractMoney(GetCurrentMoney());
        AddMoney(currentMoney);
    }
    stream->StreamPropertyEx("playerTexture", playerTexture);
    if (version > 2)
        stream->StreamPropertyEx("temp", greatestDifficultyCompleted);
    if (version > 3)
        stream->StreamPropertyEx("hasBeenInGame", hasBeenInGame);
    stream->EndBlock();
    return GetSkillManager().StreamProperties(stream);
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

void Player::WriteReplicationData(NetPacketOutBuffer& buffer)
{
    Character::WriteReplicationData(buffer);
    SkillReplicaTransfer::Write(buffer, GetSkillManager(), SkillReplicaTransfer::FormPlayer);
}

void Player::ReadReplicationData(NetPacketInBuffer& buffer)
{
    Character::ReadReplicationData(buffer);
    skillTransfer.Read(buffer, SkillReplicaTransfer::FormPlayer);
}

void Player::ApplyReplicationData()
{
    Character::ApplyReplicationData();
    skillTransfer.Apply(GetSkillManager());
}


} // namespace GAME
