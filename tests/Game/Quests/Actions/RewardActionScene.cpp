/*
 * Gives the quest action tests a game whose effects can be observed: events are collected by a
 * log, outgoing calls by a recording interface, and packets by a recording connection manager.
 * SetUp builds on the base scene, adds the reward words and puts the recorder into the rules;
 * TearDown takes these away before the base scene goes. Tests make characters, report their
 * arrival to the repository, choose a network role and then read back what was recorded. Two
 * helpers pass an action's state through a byte buffer for save and load checks.
 */
#include "RewardActionScene.h"

#include "Engine/Files/IOStreamRead.h"
#include "Engine/Files/IOStreamWrite.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Net/Packets/NetPacket.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Text/LocalizationManager.h"
#include "Engine/Triggers/TriggerAction.h"
#include "Game/Characters/Character.h"
#include "Game/Quests/QuestRepository.h"
#include "Game/Quests/Triggers/QuestActions.h"
#include "Game/Rules/GameEvents.h"
#include "Game/Rules/GameStrings.h"
#include "Game/Rules/TriggerEvents.h"
#include "Support/Game/GameEngineTestPeer.h"
#include "Support/Game/RecordingControllers.h"
#include "Support/RecordingConnectionManager.h"

namespace GAME {

RewardActionEventLog::RewardActionEventLog()
{
    // The event manager now refers to this object, so the destructor has to take back each of
    // these three registrations.
    EventManager::Get()->Register(kRewardNoticeEventId, this);
    EventManager::Get()->Register(kRewardEventId, this);
    EventManager::Get()->Register(kSkillPointsChangedEventId, this);
}

RewardActionEventLog::~RewardActionEventLog()
{
    // The log may be destroyed after the event manager; there is then nothing left to unregister
    // from.
    if (!EventManager::HasInstantiated())
        return;
    EventManager::Get()->UnRegister(kRewardNoticeEventId, this);
    EventManager::Get()->UnRegister(kRewardEventId, this);
    EventManager::Get()->UnRegister(kSkillPointsChangedEventId, this);
}

void RewardActionEventLog::HandleEvent(const GameEvent* event)
{
    // The event id decides the cast, so each id must be paired with its own event type. Journal
    // records are only counted, as their content is not kept.
    if (event->eventId == kRewardNoticeEventId)
        notices.push_back(static_cast<const GameEvent_RewardNotice*>(event)->text);
    else if (event->eventId == kRewardEventId)
        ++records;
    else if (event->eventId == kSkillPointsChangedEventId)
        skillPointHolders.push_back(static_cast<const GameEvent_SkillPointsChanged*>(event)->objectId);
}

void RewardActionScene::SetUp()
{
    ASSERT_NO_FATAL_FAILURE(QuestTriggerTest::SetUp());
    // Each line is a tag and its text joined by an equals sign, in the form AddTagToMap takes. The
    // words are added after the base scene is up and removed again in TearDown.
    for (const char* line : {"SimpleStringFormat=%s0", "tagRewardGold=Gold", "tagRewardExperience=Experience",
                             "tagRewardAttribute=Attribute Points", "tagRewardSkill=Skill Points",
                             "tagSkillWhirl=Whirlwind"})
        LocalizationManager::Instance()->AddTagToMap(line, "test", false);
    GameEngineTestPeer::SetNetworkInterface(Rules(), &calls);
}

void RewardActionScene::TearDown()
{
    // The recorder is a member of this scene, so the rules let go of it before the base scene
    // takes the game down.
    GameEngineTestPeer::SetNetworkInterface(Rules(), nullptr);
    LocalizationManager::Destroy();
    QuestTriggerTest::TearDown();
}

// Requires that the id in me still belongs to a live Character; the result is not checked for
// null.
Character& RewardActionScene::Hero() { return *ObjectManager::Get()->GetObject<Character>(me); }

uint32_t RewardActionScene::MakeDriven(const char* className, const std::string& name)
{
    const uint32_t id = Make(className, name);
    // An object that is not a Character gets no controller, but its id is returned all the same.
    if (auto* character = ObjectManager::Get()->GetObject<Character>(id); character != nullptr)
        RecordingControllerAI::AttachTo(*character);
    return id;
}

RecordingControllerAI* RewardActionScene::ControllerOf(uint32_t character)
{
    const auto* owner = ObjectManager::Get()->GetObject<Character>(character);
    // Null both for an id that is no Character and for a character whose controller is not a
    // recording one.
    return owner != nullptr ? ObjectManager::Get()->GetObject<RecordingControllerAI>(owner->GetControllerId()) : nullptr;
}

void RewardActionScene::CreatureAppears(const std::string& name, uint32_t id)
{
    GameEvent_CreatureInitialUpdate event;
    event.objectName = name;
    event.objectId = id;
    // Calls the repository directly instead of sending the event through the event manager, so
    // other listeners do not hear it.
    QuestRepository::Get()->OnCreatureInitialUpdate(event);
}

void RewardActionScene::EntityAppears(const std::string& name, uint32_t id)
{
    GameEvent_GenericEntityInitialUpdate event;
    event.objectName = name;
    event.objectId = id;
    QuestRepository::Get()->OnGenericEntityInitialUpdate(event);
}

void RewardActionScene::BeClient()
{
    // The recording connection manager goes in before the role changes, and the engine and rules
    // must be given the same role.
    RecordingConnectionManager::Install(*engine);
    engine->SetAsNetworkClient();
    Rules().SetAsNetworkClient();
}

void RewardActionScene::BeServer()
{
    RecordingConnectionManager::Install(*engine);
    engine->SetAsNetworkServer();
    Rules().SetAsNetworkServer();
}

std::vector<std::vector<uint8_t>> RewardActionScene::TakeSent(int type)
{
    std::vector<std::vector<uint8_t>> sent;
    RecordingConnectionManager* connection = RecordingConnectionManager::Active(*engine);
    // With no recording connection manager active, as in plain single play, the answer is an empty
    // list.
    if (connection == nullptr)
        return sent;
    // Packets of other types are passed over here and then lost when the queue is emptied, so only
    // one type can be read per firing.
    for (const std::vector<uint8_t>& packet : connection->GetOutgoingPackets()) {
        NetPacketHeader header;
        header.Deserialize(packet.data());
        if (static_cast<int>(header.type) == type)
            sent.push_back(packet);
    }
    connection->Update(0); // the send step empties the queue
    return sent;
}

std::vector<uint8_t> RewardActionScene::SaveState(TriggerAction& action)
{
    IOStreamWrite write("unwritten", IOStream::IOStreamTypeDiskPath, 0); // kept in memory: never shut down
    // Saving and loading go through the same StreamProperties call; the kind of stream decides the
    // direction.
    action.StreamProperties(&write);
    // The bytes are copied out because the buffer belongs to the local stream, which ends with
    // this function.
    return std::vector<uint8_t>(write.GetFileBuffer(), write.GetFileBuffer() + write.GetFileLength());
}

void RewardActionScene::LoadState(TriggerAction& action, const std::vector<uint8_t>& bytes)
{
    IOStreamRead read(reinterpret_cast<const char*>(bytes.data()), IOStream::IOStreamTypeMemory,
                      static_cast<int>(bytes.size()));
    // Overwrites the state of the action given, which should be of the same class as the one
    // saved, since the bytes are read in the order that class wrote them.
    action.StreamProperties(&read);
}

} // namespace GAME
