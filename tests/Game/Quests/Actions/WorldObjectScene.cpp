/*
 * Prepares a quest in the repository, a network role, and recording classes for doors, sounds and
 * the network interface. The door and the sound only note what they are told, while the recorder
 * notes its commands and also passes them on to its base class. SetUp ends in the single-player
 * role; a later SetRole changes it and drops what the former recorder had gathered. The announce
 * helpers send the events that waiting actions listen for.
 */
#include "WorldObjectScene.h"

#include "Engine/Framework/Engine.h"
#include "Engine/Triggers/Trigger.h"
#include "Game/Creatures/FixedItem.h"
#include "Game/Quests/Quest.h"
#include "Game/Quests/QuestRepository.h"
#include "Game/Rules/GameEvents.h"
#include "Support/Game/GameEngineTestPeer.h"

namespace GAME {

// Registration lets the door be made from its class name, as LoadDoor does through Make.
GAME_REGISTER_CLASS(WorldObjectSceneDoor, FixedItemDoorBase)
GAME_REGISTER_CLASS(WorldObjectSceneSound, SoundPak)

void WorldObjectSceneDoor::SetFixedItemState(FixedItem_State state, uint32_t, bool, bool doSound)
{
    // The base class is not called, so the door only collects the requests in their order of
    // arrival.
    changes.push_back({state, doSound});
}

void WorldObjectSceneSound::Play2D(bool) { Plays().push_back("2d"); }

void WorldObjectSceneSound::Play3D(const WorldVec3& where, bool, bool)
{
    const Vec3 at = where.GetRegionPosition();
    // Coordinates are cut to whole numbers and the height is left out: a sound at x 3.7 and z -2.5
    // is noted as "3d 3,-2".
    Plays().push_back("3d " + std::to_string(static_cast<int>(at.x)) + "," + std::to_string(static_cast<int>(at.z)));
}

std::vector<std::string>& WorldObjectSceneSound::Plays()
{
    // One list serves all sound objects and outlives them, so SetUp has to clear it for each test.
    static std::vector<std::string> plays;
    return plays;
}

void WorldObjectSceneRecorder::QuestCommandLockFixedItem(uint32_t objectId, bool locked)
{
    // Noted before it is passed on, so a test sees both the command and its effect. Locking object
    // 7 is noted as "lock 7 1", unlocking it as "lock 7 0".
    commands.push_back("lock " + std::to_string(objectId) + (locked ? " 1" : " 0"));
    QuestPacketRecorder::QuestCommandLockFixedItem(objectId, locked);
}

void WorldObjectSceneRecorder::QuestCommandOpenDynGridEntrance(uint32_t objectId, bool open)
{
    commands.push_back((open ? "open " : "close ") + std::to_string(objectId));
    QuestPacketRecorder::QuestCommandOpenDynGridEntrance(objectId, open);
}

void WorldObjectScene::SetUp()
{
    ASSERT_NO_FATAL_FAILURE(QuestTriggerTest::SetUp());
    // The quest of the scene is the repository's first, so the ids of its
    // actions lead back to them.
    Quest::Destroy(quest);
    quest = Quest::Spawn(0);
    quest->SetName("Quests/Demo/Gate.qst");
    quest->SetHandle("quests/demo/gate.qst");
    quest->AddNewQuestStep();
    QuestRepository::Get()->AddQuest(quest);
    WorldObjectSceneSound::Plays().clear();
    SetRole(WorldObjectRole::Single);
}

void WorldObjectScene::TearDown()
{
    // The repository owns the quest now.
    quest = nullptr;
    QuestTriggerTest::TearDown();
    // Released after the base class has finished, because the rules were given a plain pointer to
    // the recorder and do not own it.
    recorder.reset();
}

void WorldObjectScene::SetRole(WorldObjectRole role)
{
    // The engine and the rules each hold a role of their own, so both have to be switched
    // together.
    switch (role) {
    case WorldObjectRole::Single:
        engine->SetAsNetworkStub();
        rulesOwned->SetAsNetworkStub();
        break;
    case WorldObjectRole::Server:
        engine->SetAsNetworkServer();
        rulesOwned->SetAsNetworkServer();
        break;
    case WorldObjectRole::Client:
        engine->SetAsNetworkClient();
        rulesOwned->SetAsNetworkClient();
        break;
    }
    // This frees the former recorder while the rules still point to it, so the new one must be
    // handed over before anything is sent. Pointers into the old lists are no longer valid.
    recorder = std::make_unique<WorldObjectSceneRecorder>();
    recorder->apply = role != WorldObjectRole::Client;
    GameEngineTestPeer::SetNetworkInterface(*rulesOwned, recorder.get());
}

std::vector<std::vector<uint32_t>> WorldObjectScene::SentWords() const
{
    std::vector<std::vector<uint32_t>> words;
    for (const QuestPacketRecorder::Packet& packet : recorder->packets)
        words.push_back(packet.words);
    return words;
}

WorldObjectSceneDoor* WorldObjectScene::LoadDoor(const std::string& name)
{
    const uint32_t id = Make("WorldObjectSceneDoor", name);
    // An action that is already waiting for this name can act on the door before the caller
    // receives it. Actions loaded later need another announcement.
    AnnounceFixedItem(name, id);
    return ObjectManager::Get()->GetObject<WorldObjectSceneDoor>(id);
}

void WorldObjectScene::AnnounceFixedItem(const std::string& name, uint32_t id)
{
    GameEvent_FixedItemSpawn spawn;
    spawn.objectName = name;
    spawn.objectId = id;
    EventManager::Get()->Send(&spawn, spawn.eventId);
}

void WorldObjectScene::AnnounceEntity(const std::string& name, uint32_t id)
{
    GameEvent_GenericEntityInitialUpdate update;
    update.objectName = name;
    update.objectId = id;
    EventManager::Get()->Send(&update, update.eventId);
}

} // namespace GAME
