/*
 * Builds small quest files in memory and has the engine read them, so that tests can work on
 * triggers loaded the way a quest loads them. A trigger is written as a header block, a condition
 * block and an action block, and the byte builders fill one of the last two with a single entry.
 * The bytes then go through Trigger::Serialize on a new trigger of the quest's step 0, which is
 * why SetUp has to add that step first. WriteTrigger runs the same Serialize with a writing
 * stream, giving bytes that can be compared or read again.
 */
#include "QuestTriggerFixture.h"

#include "Engine/Files/IOStreamRead.h"
#include "Engine/Files/IOStreamWrite.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Triggers/Trigger.h"
#include "Game/Items/Player.h"
#include "Game/Protocol/PlayerManagerClient.h"
#include "Game/Quests/Quest.h"
#include "Game/Quests/QuestRepository.h"
#include "Game/Quests/QuestStep.h"
#include "Support/EntityTestPeer.h"

namespace GAME {

void QuestTriggerTest::SetUp()
{
    // A fatal failure in the base SetUp would only leave that function, so it is checked here: the
    // lines below dereference rulesOwned.
    ASSERT_NO_FATAL_FAILURE(RulesEngineFixture::SetUp());
    quest = Quest::Spawn(1u << 24);
    quest->SetName("Quests/Demo/Gate.qst");
    quest->SetHandle("quests/demo/gate.qst");
    // Reading a trigger asks for the step at index 0, so the quest must have one before any load.
    quest->AddNewQuestStep();
    me = Make("Player", "Records/Heroes/Me.dbr");
    ASSERT_NE(rulesOwned->GetPlayerManagerClient(), nullptr);
    // The main player is named by id, so the object has to be made first.
    rulesOwned->GetPlayerManagerClient()->SetMainPlayer(me);
    ObjectManager::Get()->GetObject<Player>(me)->SetIsControllingCharacter(true);
}

void QuestTriggerTest::TearDown()
{
    // The quest goes before its repository, and the objects go while the engine still stands. The
    // base fixture comes last because it was set up first.
    Quest::Destroy(quest);
    QuestRepository::Destroy();
    DestroyAllObjects();
    RulesEngineFixture::TearDown();
}

uint32_t QuestTriggerTest::Make(const char* className, const std::string& name)
{
    Object* object = ObjectManager::Get()->CreateObjectFromClassName(className);
    if (object == nullptr) {
        // FAIL() would need a function returning void, so the failure is recorded and 0 returned.
        // The test runs on and must not take 0 for an object's id.
        ADD_FAILURE() << className;
        return 0;
    }
    object->SetObjectName(name);
    return object->GetObjectId();
}

uint32_t QuestTriggerTest::MakeStranger()
{
    const uint32_t id = Make("Player", "Records/Heroes/Stranger.dbr");
    PlayerNetBasicInfo mine;
    mine.heartbeat.playerId = me;
    PlayerNetBasicInfo theirs;
    theirs.heartbeat.playerId = id;
    // The update lists the local player next to the stranger, each entry tied to its object by the
    // heartbeat's player id.
    rulesOwned->GetPlayerManagerClient()->HandlePlayerUpdate({mine, theirs});
    return id;
}

// Each value goes out through the overload for the type the variant holds, so a key meant as a
// float must be given as 1.0f and not as 1. The visitor takes a copy, which leaves the caller's
// keys untouched.
void QuestTriggerTest::WriteKeys(IOStream& stream, const QuestKeys& keys)
{
    for (const QuestKey& entry : keys)
        std::visit([&](auto value) { stream.StreamPropertyEx(entry.key, value); }, entry.value);
}

namespace {

// Copies the buffer out, because the callers' streams end with their functions.
std::vector<uint8_t> QuestTriggerFixtureBytes(const IOStreamWrite& stream)
{
    return std::vector<uint8_t>(stream.GetFileBuffer(), stream.GetFileBuffer() + stream.GetFileLength());
}

void QuestTriggerFixtureHeader(IOStream& stream, bool ratchet)
{
    std::string tag = "Gate";
    std::string empty;
    bool active = false;
    stream.BeginBlock();
    stream.StreamPropertyEx("displayTag", tag);
    stream.StreamPropertyEx("displayBitmap", empty);
    stream.StreamPropertyEx("comments", empty);
    stream.StreamPropertyEx("isActive", active);
    stream.StreamPropertyEx("bRatchet", ratchet);
    stream.EndBlock();
}

// The trigger joins the step before it is read, so each call leaves one more trigger in step 0.
// The stream reads from the caller's bytes, which have to stay alive until Serialize returns.
Trigger* QuestTriggerFixtureRead(Quest& quest, const std::vector<uint8_t>& bytes)
{
    Trigger* trigger = quest.GetQuestStepAtIndx(0)->AddNewTrigger();
    IOStreamRead read(reinterpret_cast<const char*>(bytes.data()), IOStream::IOStreamTypeMemory,
                      static_cast<int>(bytes.size()));
    trigger->Serialize(&read);
    return trigger;
}

} // namespace

Trigger* QuestTriggerTest::LoadConditionTrigger(const std::string& className, const QuestKeys& keys, bool isNot,
                                                bool ratchet)
{
    return ReadTrigger(ConditionTriggerBytes(className, keys, isNot, ratchet));
}

Trigger* QuestTriggerTest::LoadActionTrigger(const std::string& className, const QuestKeys& keys, float delay)
{
    return ReadTrigger(ActionTriggerBytes(className, keys, delay));
}

Trigger* QuestTriggerTest::ReadTrigger(const std::vector<uint8_t>& bytes)
{
    return QuestTriggerFixtureRead(*quest, bytes);
}

// With one key the layout is: header, then a block with count 1, the class name and a nested block
// of five common properties followed by the key, then an action block with count 0.
std::vector<uint8_t> QuestTriggerTest::ConditionTriggerBytes(const std::string& className, const QuestKeys& keys,
                                                             bool isNot, bool ratchet)
{
    IOStreamWrite stream("unwritten", IOStream::IOStreamTypeDiskPath, 0); // kept in memory: never shut down
    QuestTriggerFixtureHeader(stream, ratchet);
    int one = 1;
    int none = 0;
    std::string name = className;
    std::string comments = "from the test";
    bool no = false;
    stream.BeginBlock();
    stream.StreamPropertyEx("conditionCount", one);
    stream.StreamPropertyEx("conditionClassName", name);
    stream.BeginBlock();
    stream.StreamPropertyEx("comments", comments);
    stream.StreamPropertyEx("isNot", isNot);
    stream.StreamPropertyEx("isResettable", no);
    stream.StreamPropertyEx("isQuestCritical", no);
    stream.StreamPropertyEx("isQuestCritical2", no);
    WriteKeys(stream, keys);
    stream.EndBlock();
    stream.EndBlock();
    // The action block is written even when empty: its count of 0 stands alone, with no class name
    // or nested block after it.
    stream.BeginBlock();
    stream.StreamPropertyEx("actionCount", none);
    stream.EndBlock();
    return QuestTriggerFixtureBytes(stream);
}

std::vector<uint8_t> QuestTriggerTest::ActionTriggerBytes(const std::string& className, const QuestKeys& keys,
                                                          float delay)
{
    IOStreamWrite stream("unwritten", IOStream::IOStreamTypeDiskPath, 0); // kept in memory: never shut down
    QuestTriggerFixtureHeader(stream, false);
    int one = 1;
    int none = 0;
    std::string name = className;
    std::string comments = "from the test";
    // Conditions come before actions here too, so the empty condition block leads.
    stream.BeginBlock();
    stream.StreamPropertyEx("conditionCount", none);
    stream.EndBlock();
    stream.BeginBlock();
    stream.StreamPropertyEx("actionCount", one);
    stream.StreamPropertyEx("actionClassName", name);
    stream.BeginBlock();
    stream.StreamPropertyEx("comments", comments);
    stream.StreamPropertyEx("delayTime", delay);
    WriteKeys(stream, keys);
    stream.EndBlock();
    stream.EndBlock();
    return QuestTriggerFixtureBytes(stream);
}

std::vector<uint8_t> QuestTriggerTest::WriteTrigger(Trigger& trigger)
{
    IOStreamWrite stream("unwritten", IOStream::IOStreamTypeDiskPath, 0); // kept in memory: never shut down
    trigger.Serialize(&stream);
    return QuestTriggerFixtureBytes(stream);
}

} // namespace GAME
