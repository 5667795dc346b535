/*
 * Saves quest progress and loads it back through real files in a temporary folder. Progress is
 * split in two: a state file per quest holds the fired flags and conditions, while the repository
 * file holds the fired-trigger records, rewards and counters. A typical test loads two quests,
 * flips switches to make progress, saves, rebuilds the repository with LoadQuests as a new game
 * would, loads the state and compares. Others damage or remove files between the two halves, or
 * use the stop hook of QuestSaveFiles to interrupt a write or hold the save thread.
 */
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/EventManager.h"
#include "Engine/Core/Thread.h"
#include "Engine/Files/IOAtomicWrite.h"
#include "Engine/Files/IOStreamWrite.h"
#include "Engine/Triggers/Trigger.h"
#include "Engine/Triggers/TriggerAction.h"
#include "Engine/Triggers/TriggerCondition.h"
#include "Engine/World/World.h"
#include "Game/Quests/Quest.h"
#include "Game/Quests/QuestRepository.h"
#include "Game/Quests/QuestSaveFiles.h"
#include "Game/Quests/QuestStep.h"
#include "Support/EngineFixture.h"
#include "Support/Game/QuestTestTriggers.h"
#include "Writers/QuestFileWriter.h"

namespace GAME {

namespace fs = std::filesystem;

namespace {

// The quest files' digests as the save folder names them.
constexpr const char* kRingState = "68a11216550ebc2f6004561f95381a6b.que"; // quests\ring.qst
// The mill has the same steps as the ring but another title and label, so a test can change one
// quest and check that the other is left alone.
constexpr const char* kMillState = "879af189f7d603b44bc3486e6c45e42d.que"; // quests\mill.qst

// Builds a condition that is met by flipping the switch of this name. The members are filled by
// position, so a change to the order in QuestFileCondition has to be followed here; the fourth is
// the resettable flag.
QuestFileCondition StateSwitch(const std::string& name, bool resettable = false)
{
    return {"TestCondition_Switch", "", false, resettable, false, false, {{"switchName", name}}};
}

// Step 0: trigger 0 fires on switch "go" and records "<label>"; trigger 1
// waits for the resettable switch "again" and switch "wait". Step 1: a
// ratchet waiting for "tick" and "tock".
QuestFile StateQuestFile(const std::string& title, const std::string& label)
{
    QuestFile file;
    file.title = title;
    QuestFileStep first;
    QuestFileTrigger go;
    go.isActive = true;
    go.conditions = {StateSwitch("go")};
    go.actions = {{"TestAction_Record", "", 0.0f, {{"label", label}, {"canReFire", true}, {"waitForDialog", false}}}};
    QuestFileTrigger again;
    again.conditions = {StateSwitch("again", true), StateSwitch("wait")};
    first.triggers = {go, again};
    QuestFileStep second;
    QuestFileTrigger ratchet;
    ratchet.bRatchet = true;
    ratchet.conditions = {StateSwitch("tick"), StateSwitch("tock")};
    second.triggers = {ratchet};
    file.steps = {first, second};
    return file;
}

// The cast is unchecked. It holds because the conditions of these quests come from StateSwitch.
// The indices must exist too, since a lookup out of range gives null and the chain dereferences
// it.
TestSwitchCondition* StateSwitchAt(Quest* quest, int step, int trigger, unsigned condition)
{
    return static_cast<TestSwitchCondition*>(
        quest->GetQuestStepAtIndx(step)->GetTriggerOfIdx(trigger)->GetConditionAtIdx(condition));
}

Trigger* StateTriggerAt(Quest* quest, int step, int trigger)
{
    return quest->GetQuestStepAtIndx(step)->GetTriggerOfIdx(trigger);
}

// Keeps the flags of the quest-update events (40) it hears.
class QuestUpdateFlags : public EventHandlerInterface
{
public:
    // The event manager is given a bare pointer to this object, so the destructor has to take it
    // back. Tests create the listener as a local after LoadQuests, which limits what it hears to
    // the state load and what follows.
    QuestUpdateFlags() { EventManager::Get()->Register(kQuestUpdateEventId, this); }
    ~QuestUpdateFlags() override { EventManager::Get()->UnRegister(kQuestUpdateEventId, this); }
    void HandleEvent(const GameEvent* event) override
    {
        // The downcast relies on the constructor registering for this one event id.
        flags.push_back(static_cast<const GameEvent_QuestUpdate*>(event)->flag);
    }
    const char* GetHandlerTypeName() const override { return "QuestUpdateFlags"; }
    std::vector<bool> flags;
};

class QuestStateFileTest : public InitializedEngineFixture
{
protected:
    void SetUp() override
    {
        InitializedEngineFixture::SetUp();
        // The condition and action types must be known before LoadQuests reads quest files that
        // name them, and the base SetUp must have run before either.
        RegisterQuestTestTriggers();
        WriteData("quests/ring.qst", WriteQuestFile(StateQuestFile("Lost Ring", "ring")));
        WriteData("quests/mill.qst", WriteQuestFile(StateQuestFile("Old Mill", "mill")));
        // A save does not create its target folder; without this line the saves would fail as they
        // do for "no/such/folder" below.
        fs::create_directories(SaveFolder());
        // The ring is listed here in another case than the file written above. Its state file
        // still gets the name in kRingState, because the name does not depend on the spelling of
        // the path.
        LoadQuests({"Quests/Ring.qst", "quests/mill.qst"});
    }
    void TearDown() override
    {
        // The hook is cleared first because destroying the repository writes a save that is still
        // pending, and that write would call the hook again.
        QuestSaveFiles::SetStopHook(nullptr);
        QuestRepository::Destroy();
        InitializedEngineFixture::TearDown();
    }

    std::string SaveFolder() const { return folder.Path("save"); }
    bool SavedFileExists(const std::string& name) const { return fs::exists(fs::path(SaveFolder()) / name); }
    void RemoveSavedFiles() const
    {
        for (const auto& entry : fs::directory_iterator(SaveFolder()))
            fs::remove(entry.path());
    }

    // A new game: a fresh repository over the world's quest list.
    void LoadQuests(const std::vector<std::string>& files)
    {
        // This ends the old repository and its quests, so Quest pointers taken earlier are stale.
        // The ring and mill members are looked up again below; a test holding another quest must
        // do the same.
        QuestRepository::Destroy();
        World* world = engine->GetWorld();
        world->SetNumQuestFiles(static_cast<unsigned>(files.size()));
        for (size_t i = 0; i < files.size(); ++i)
            world->SetQuestFile(static_cast<unsigned>(i), files[i]);
        repository = QuestRepository::Get();
        repository->Load();
        ring = repository->GetQuest("Lost Ring");
        mill = repository->GetQuest("Old Mill");
        // ASSERT returns from this helper alone. A test that calls it carries on after a failure
        // here.
        ASSERT_NE(ring, nullptr);
        ASSERT_NE(mill, nullptr);
    }

    // The ring's first trigger fires; its resettable condition and the
    // ratchet's first condition are met without firing; a reward and counters.
    void MakeRingProgress()
    {
        // Flipping "go" meets the sole condition of trigger 0, so it fires. The next two flips
        // each meet one condition of a pair, so those triggers stay unfired.
        StateSwitchAt(ring, 0, 0, 0)->Flip(true);
        StateSwitchAt(ring, 0, 1, 0)->Flip(true);
        StateSwitchAt(ring, 1, 0, 0)->Flip(true);
        GameEvent_Reward reward;
        reward.quest = ring->GetHandle();
        reward.region = 3;
        reward.locationTag = "tagWell";
        reward.titleTag = "tagRing";
        reward.text = u"A ring";
        // The reward goes through the event manager, not straight into the repository, so the
        // tests also cover the repository's listening for it.
        EventManager::Get()->Send(&reward, kRewardEventId);
        repository->SetCounter("wolves", 7);
        // The counter does not exist yet, so the adjustment starts from 0 and leaves -2. This also
        // covers a negative value in the file.
        repository->AdjustCounter("bandits", -2);
    }

    QuestRepository* repository = nullptr;
    Quest* ring = nullptr;
    Quest* mill = nullptr;
};

std::vector<uint8_t> StreamBytes(const IOStreamWrite& stream)
{
    return {stream.GetFileBuffer(), stream.GetFileBuffer() + stream.GetFileLength()};
}

} // namespace

// The expected files are built with the same stream class that writes the real ones. The
// comparison therefore pins the keys, their order and the nesting of blocks, not how a single
// value is encoded.
TEST_F(QuestStateFileTest, BothFilesHoldTheirKeysInOrder)
{
    MakeRingProgress();
    ASSERT_TRUE(repository->SaveQuestState(SaveFolder(), "Quest.zev", false));

    // The repository file, key by key.
    IOStreamWrite zev(nullptr, IOStream::IOStreamTypeDiskPath, 0);
    Name handle = ring->GetHandle();
    // The values mirror MakeRingProgress: one fired trigger at step 0, trigger 0, one reward in
    // region 3, and two counters. Bandits come before wolves although wolves were set first,
    // because counters are written in name order.
    int count = 1, step = 0, trigger = 0, region = 3, counters = 2, bandits = -2, wolves = 7;
    unsigned target = 0;
    std::string location = "tagWell", title = "tagRing", first = "bandits", second = "wolves";
    std::u16string text = u"A ring";
    zev.BeginBlock();
    zev.StreamPropertyEx("numberOfTriggers", count);
    zev.StreamPropertyEx("questName", handle);
    zev.StreamPropertyEx("stepIdx", step);
    zev.StreamPropertyEx("triggerIdx", trigger);
    zev.StreamPropertyEx("target", target);
    zev.EndBlock();
    zev.BeginBlock();
    zev.StreamPropertyEx("numRewards", count);
    zev.StreamPropertyEx("questName", handle);
    zev.StreamPropertyEx("region", region);
    zev.StreamPropertyEx("locationTag", location);
    zev.StreamPropertyEx("titleTag", title);
    zev.StreamPropertyEx("text", text);
    zev.EndBlock();
    zev.BeginBlock();
    zev.StreamPropertyEx("numCounters", counters);
    zev.StreamPropertyEx("counterName", first);
    zev.StreamPropertyEx("counterValue", bandits);
    zev.StreamPropertyEx("counterName", second);
    zev.StreamPropertyEx("counterValue", wolves);
    zev.EndBlock();
    EXPECT_EQ(folder.ReadFile("save/Quest.zev"), StreamBytes(zev));

    // The ring's state file: its crc, then the quest, its steps and triggers
    // with no counts but the conditions' and actions'.
    IOStreamWrite que(nullptr, IOStream::IOStreamTypeDiskPath, 0);
    unsigned crc = ring->GetCRC();
    std::string empty;
    bool yes = true;
    // Writes one trigger as three sibling blocks: the fired flag, the conditions, then the
    // actions. The sizes of the two lists come first inside their blocks, and each entry has a
    // block of its own.
    auto triggerState = [&](bool fired, const std::vector<bool>& satisfied, int actions) {
        que.BeginBlock();
        que.StreamPropertyEx("hasFired", fired);
        que.EndBlock();
        que.BeginBlock();
        int conditions = static_cast<int>(satisfied.size());
        que.StreamPropertyEx("conditionCount", conditions);
        for (bool value : satisfied) {
            que.BeginBlock();
            que.StreamPropertyEx("isSatisfied", value);
            que.StreamPropertyEx("comments", empty);
            que.EndBlock();
        }
        que.EndBlock();
        que.BeginBlock();
        que.StreamPropertyEx("actionCount", actions);
        for (int index = 0; index < actions; ++index) {
            que.BeginBlock();
            que.StreamPropertyEx("comments", empty);
            que.EndBlock();
        }
        que.EndBlock();
    };
    que.BeginBlock();
    // The checksum ties the state to one version of the quest file. A quest file edited after the
    // save makes the load reset that quest, as a later test shows.
    que.StreamPropertyEx("crcFile", crc);
    que.BeginBlock();
    que.BeginBlock();
    que.StreamPropertyEx("comments", empty);
    // The ring counts as active because one of its triggers fired. The untouched mill loads as
    // inactive in the next test.
    que.StreamPropertyEx("active", yes);
    que.EndBlock();
    que.BeginBlock();
    que.BeginBlock(); // step 0
    que.BeginBlock();
    que.StreamPropertyEx("comments", empty);
    que.EndBlock();
    que.BeginBlock();
    triggerState(true, {true}, 1);
    // The first true is the resettable condition. It is saved as met, just like the ratchet's
    // first condition in step 1; both are dropped when the file is loaded, not when it is written.
    triggerState(false, {true, false}, 0);
    que.EndBlock();
    que.EndBlock();
    que.BeginBlock(); // step 1
    que.BeginBlock();
    que.StreamPropertyEx("comments", empty);
    que.EndBlock();
    que.BeginBlock();
    triggerState(false, {true, false}, 0);
    que.EndBlock();
    que.EndBlock();
    // These three close the list of steps, the quest and the block opened before the checksum.
    que.EndBlock();
    que.EndBlock();
    que.EndBlock();
    EXPECT_EQ(folder.ReadFile(std::string("save/") + kRingState), StreamBytes(que));
    // The mill made no progress, yet the first save into a folder writes it too.
    EXPECT_TRUE(SavedFileExists(kMillState));
}

TEST_F(QuestStateFileTest, ProgressComesBackWithResettableAndRatchetConditionsUnmet)
{
    for (bool threaded : {false, true}) {
        SCOPED_TRACE(threaded ? "threaded" : "direct");
        LoadQuests({"quests/ring.qst", "quests/mill.qst"});
        MakeRingProgress();
        ASSERT_TRUE(repository->SaveQuestState(SaveFolder(), "Quest.zev", threaded));
        // A threaded save returns before its files are written, so this wait must come before
        // anything reads them.
        ASSERT_TRUE(repository->WaitDone());
        // These are copies, not references, because LoadQuests destroys the repository they come
        // from.
        const auto fired = repository->GetFiredTriggers();
        const auto rewards = repository->GetRewards();

        // The world lists the files in another spelling: same handles, same
        // state file names.
        LoadQuests({"QUESTS\\RING.QST", "Quests/Mill.qst"});
        ASSERT_TRUE(repository->LoadQuestState(SaveFolder(), "Quest.zev"));
        EXPECT_TRUE(repository->GetBadQuests().empty());
        EXPECT_TRUE(ring->IsActive());
        EXPECT_FALSE(mill->IsActive());
        // What was just loaded matches its file, so there is nothing to write again.
        EXPECT_FALSE(ring->IsDirty());
        EXPECT_TRUE(StateTriggerAt(ring, 0, 0)->HasFired());
        EXPECT_TRUE(StateSwitchAt(ring, 0, 0, 0)->IsSatisfied());
        // In memory the condition was met before the save and the file says so, but a resettable
        // condition has to be met anew after a load. The ratchet's condition below follows the
        // same rule.
        EXPECT_FALSE(StateSwitchAt(ring, 0, 1, 0)->IsSatisfied()) << "resettable";
        EXPECT_FALSE(StateSwitchAt(ring, 1, 0, 0)->IsSatisfied()) << "ratchet";
        EXPECT_EQ(repository->GetFiredTriggers(), fired);
        // The loaded records count as kept: firing them again adds none.
        for (const QuestRepository::FiredTrigger& record : fired)
            repository->AddTrigger(record.questName, record.stepIdx, record.triggerIdx, record.target);
        EXPECT_EQ(repository->GetFiredTriggers(), fired);
        ASSERT_EQ(repository->GetRewards().size(), 1u);
        EXPECT_EQ(repository->GetRewards()[0].text, rewards[0].text);
        EXPECT_EQ(repository->GetCounterData(), (std::vector<std::pair<std::string, int>>{{"bandits", -2}, {"wolves", 7}}));

        // The first firing, in MakeRingProgress, is already in the log. Clearing it leaves the one
        // entry that FireTriggers adds by running the recorded trigger's action again.
        TestRecordAction::Log().clear();
        repository->FireTriggers();
        EXPECT_EQ(TestRecordAction::Log(), (std::vector<TestRecordAction::Firing>{{"ring", 0, true}}));
        // Without this the second pass could succeed on the files of the first.
        RemoveSavedFiles();
    }
}

TEST_F(QuestStateFileTest, OnlyChangedQuestsAreWrittenAgainButTheRepositoryFileAlways)
{
    // The first save writes both quests and clears their dirty flags, which is the starting point
    // for the cases below.
    ASSERT_TRUE(repository->SaveQuestState(SaveFolder(), "Quest.zev", false));
    EXPECT_TRUE(SavedFileExists(kRingState));
    EXPECT_TRUE(SavedFileExists(kMillState));
    EXPECT_FALSE(ring->IsDirty());

    struct Case
    {
        const char* name;
        void (*progress)(Quest* ring, Quest* mill);
        bool ringWritten, millWritten;
    } cases[] = {
        {"no progress", [](Quest*, Quest*) {}, false, false},
        {"the mill's trigger fired", [](Quest*, Quest* mill) { StateSwitchAt(mill, 0, 0, 0)->Flip(true); }, false, true},
        {"a condition of the ring met", [](Quest* ring, Quest*) { StateSwitchAt(ring, 0, 1, 1)->Flip(true); }, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // With the folder emptied, a file that exists after the save was written by that save.
        RemoveSavedFiles();
        c.progress(ring, mill);
        ASSERT_TRUE(repository->SaveQuestState(SaveFolder(), "Quest.zev", false));
        EXPECT_TRUE(SavedFileExists("Quest.zev"));
        EXPECT_EQ(SavedFileExists(kRingState), c.ringWritten);
        EXPECT_EQ(SavedFileExists(kMillState), c.millWritten);
    }

    // Another folder (a backup) gets every quest, and so does the first save
    // after a load.
    fs::create_directories(folder.Path("backup"));
    // Both quests are clean at this point. The change of folder alone makes the save write them.
    ASSERT_TRUE(repository->SaveQuestState(folder.Path("backup"), "Quest.zev", false));
    EXPECT_TRUE(fs::exists(folder.Path(std::string("backup/") + kRingState)));
    EXPECT_TRUE(fs::exists(folder.Path(std::string("backup/") + kMillState)));
    repository->LoadQuestState(folder.Path("backup"), "Quest.zev");
    ASSERT_TRUE(repository->SaveQuestState(SaveFolder(), "Quest.zev", false));
    EXPECT_TRUE(SavedFileExists(kRingState));
    // The last case emptied the folder and did not write the mill, so its file can only come from
    // this save, which follows a load and must write clean quests as well.
    EXPECT_TRUE(SavedFileExists(kMillState));
}

TEST_F(QuestStateFileTest, AMissingOrOutdatedStateFileResetsThatQuestOnly)
{
    // The state file is gone, holds no bytes, or is intact but belongs to an earlier version of
    // the quest file.
    enum Damage { Missing, Empty, OtherQuestFile };
    for (Damage damage : {Missing, Empty, OtherQuestFile}) {
        SCOPED_TRACE(damage);
        LoadQuests({"quests/ring.qst", "quests/mill.qst"});
        MakeRingProgress();
        // The mill makes progress as well, so the checks below can show that the ring's reset
        // leaves it alone.
        StateSwitchAt(mill, 0, 0, 0)->Flip(true);
        ASSERT_TRUE(repository->SaveQuestState(SaveFolder(), "Quest.zev", false));
        if (damage == Missing)
            fs::remove(fs::path(SaveFolder()) / kRingState);
        if (damage == Empty)
            folder.WriteFile(std::string("save/") + kRingState, std::vector<uint8_t>{});
        if (damage == OtherQuestFile) {
            QuestFile edited = StateQuestFile("Lost Ring", "ring");
            // Only a step's name differs. The path is unchanged, so the old state file is still
            // found under the same name, and its content must be what rejects it.
            edited.steps[0].name = "Edited";
            WriteData("quests/ring.qst", WriteQuestFile(edited));
        }

        LoadQuests({"quests/ring.qst", "quests/mill.qst"});
        QuestUpdateFlags events;
        // The result stays true although one quest is bad. It goes by the repository file; bad
        // quests are reported through GetBadQuests and the update event.
        ASSERT_TRUE(repository->LoadQuestState(SaveFolder(), "Quest.zev"));
        EXPECT_EQ(events.flags, std::vector<bool>{true});
        EXPECT_EQ(repository->GetBadQuests(), std::vector<Name>{ring->GetHandle()});
        // A reset quest is dirty, so the next save replaces its bad file.
        EXPECT_TRUE(ring->IsDirty());
        EXPECT_FALSE(ring->IsActive());
        EXPECT_FALSE(StateTriggerAt(ring, 0, 0)->HasFired());
        EXPECT_FALSE(StateSwitchAt(ring, 0, 0, 0)->IsSatisfied());
        // Its records go although its step and trigger still exist.
        ASSERT_EQ(repository->GetFiredTriggers().size(), 1u);
        EXPECT_EQ(repository->GetFiredTriggers()[0].questName, mill->GetHandle());
        EXPECT_TRUE(repository->GetRewards().empty());
        EXPECT_TRUE(mill->IsActive());
        EXPECT_TRUE(StateTriggerAt(mill, 0, 0)->HasFired());

        // The next save writes it afresh, for the quest file as it is now.
        RemoveSavedFiles();
        ASSERT_TRUE(repository->SaveQuestState(SaveFolder(), "Quest.zev", false));
        LoadQuests({"quests/ring.qst", "quests/mill.qst"});
        ASSERT_TRUE(repository->LoadQuestState(SaveFolder(), "Quest.zev"));
        EXPECT_TRUE(repository->GetBadQuests().empty());
        // Puts the unedited quest file back, so a case added after the edited one starts from the
        // same content.
        WriteData("quests/ring.qst", WriteQuestFile(StateQuestFile("Lost Ring", "ring")));
        RemoveSavedFiles();
    }
}

TEST_F(QuestStateFileTest, WithoutTheRepositoryFileTheQuestsKeepTheirStateButNothingFiresAgain)
{
    MakeRingProgress();
    ASSERT_TRUE(repository->SaveQuestState(SaveFolder(), "Quest.zev", false));
    fs::remove(fs::path(SaveFolder()) / "Quest.zev");
    LoadQuests({"quests/ring.qst", "quests/mill.qst"});
    // False reports the missing repository file, but the quests' own state files have been read
    // all the same, as the next two checks show.
    EXPECT_FALSE(repository->LoadQuestState(SaveFolder(), "Quest.zev"));
    EXPECT_TRUE(ring->IsActive());
    EXPECT_TRUE(StateTriggerAt(ring, 0, 0)->HasFired());
    EXPECT_TRUE(repository->GetFiredTriggers().empty());
    EXPECT_TRUE(repository->GetRewards().empty());
    EXPECT_TRUE(repository->GetCounterData().empty());
    TestRecordAction::Log().clear();
    // Firing again works from the records in the repository file, not from the fired flags of the
    // triggers. With no records nothing runs, although the ring's trigger is still marked as
    // fired.
    repository->FireTriggers();
    EXPECT_TRUE(TestRecordAction::Log().empty());
}

TEST_F(QuestStateFileTest, ARepositoryFileWithoutCountersReadsAsNone)
{
    // This file ends after the rewards, with no block for counters. Given a path, the stream has
    // to be shut down before the load below reads the file.
    IOStreamWrite zev(folder.Path("save/Quest.zev").c_str(), IOStream::IOStreamTypeDiskPath, 0);
    int none = 0;
    zev.BeginBlock();
    zev.StreamPropertyEx("numberOfTriggers", none);
    zev.EndBlock();
    zev.BeginBlock();
    zev.StreamPropertyEx("numRewards", none);
    zev.EndBlock();
    ASSERT_EQ(zev.Shutdown(), 1);
    // A counter set before the load shows that loading replaces the counters: "wolves" must be
    // gone afterwards, not still 3.
    repository->SetCounter("wolves", 3);
    ASSERT_TRUE(repository->LoadQuestState(SaveFolder(), "Quest.zev"));
    EXPECT_TRUE(repository->GetCounterData().empty());
}

TEST_F(QuestStateFileTest, ASaveThatCannotWriteKeepsTheQuestsDirtyAndSaysSo)
{
    const std::string missing = folder.Path("no/such/folder");
    for (bool threaded : {false, true}) {
        SCOPED_TRACE(threaded ? "threaded" : "direct");
        LoadQuests({"quests/ring.qst", "quests/mill.qst"});
        MakeRingProgress();
        const bool handedOver = repository->SaveQuestState(missing, "Quest.zev", threaded);
        // The two modes report the failure in different places. A direct save returns false itself
        // and leaves WaitDone nothing to tell; a threaded one returns true for the handover, and
        // the next WaitDone returns false.
        EXPECT_EQ(handedOver, threaded);
        EXPECT_EQ(repository->WaitDone(), !threaded);
        // The quests must stay dirty after the failure, or the next save would skip them and their
        // progress would be lost.
        EXPECT_TRUE(ring->IsDirty());
        EXPECT_TRUE(mill->IsDirty());
        // Told once; the next save into a folder that exists writes them.
        EXPECT_TRUE(repository->WaitDone());
        ASSERT_TRUE(repository->SaveQuestState(SaveFolder(), "Quest.zev", threaded));
        ASSERT_TRUE(repository->WaitDone());
        EXPECT_TRUE(SavedFileExists(kRingState));
        EXPECT_FALSE(ring->IsDirty());
        RemoveSavedFiles();
    }
}

namespace {

std::atomic<int> gQuestStateStopStep{0};
// How many more writes the hook may stop. Two covers the ring's state file and the repository file
// of one save.
std::atomic<int> gQuestStateStopsLeft{0};

// Stops the replacement of the ring's state file and of the repository file
// after the step the test names, as a crash there would.
int QuestStateStopHook(const std::string& path)
{
    const bool stopped = path.find(kRingState) != std::string::npos || path.find("Quest.zev") != std::string::npos;
    // The path is tested first, so other files do not use up the count. fetch_sub returns the
    // value before the subtraction: starting from 2, the first two matching writes see 2 and 1 and
    // are stopped, and a third sees 0 and goes through.
    if (!stopped || gQuestStateStopsLeft.fetch_sub(1) <= 0)
        return 0;
    // A result of 0 lets the write run to its end; the other values pick the point where it stops,
    // as the table in the test names them.
    return gQuestStateStopStep.load();
}

} // namespace

TEST_F(QuestStateFileTest, AnInterruptedSaveLeavesTheOldFilesOrTheNewOnesWhole)
{
    // Where the write of the ring's state file and of the repository file
    // stops, as a crash there would, and whether the new state made it.
    const struct
    {
        const char* name;
        int step;
        bool renewed;
    } cases[] = {
        {"before the file beside is made", -1, false},
        {"the file beside cut halfway", 1, false},
        {"the file beside whole, not renamed", 2, false},
        {"renamed", 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LoadQuests({"quests/ring.qst", "quests/mill.qst"});
        // Saves the state without progress first. These are the old files that an interrupted save
        // must leave in place.
        ASSERT_TRUE(repository->SaveQuestState(SaveFolder(), "Quest.zev", false));
        MakeRingProgress();
        gQuestStateStopStep = c.step;
        gQuestStateStopsLeft = 2;
        QuestSaveFiles::SetStopHook(QuestStateStopHook);
        // The result is not checked, since three of the four cases stop the save on purpose. What
        // counts is what a later load finds.
        repository->SaveQuestState(SaveFolder(), "Quest.zev", false);
        QuestSaveFiles::SetStopHook(nullptr);

        LoadQuests({"quests/ring.qst", "quests/mill.qst"});
        QuestUpdateFlags events;
        repository->LoadQuestState(SaveFolder(), "Quest.zev");
        EXPECT_TRUE(events.flags.empty()) << "no state file was damaged";
        // The fired flag comes from the ring's state file, the records and counters from the
        // repository file. Comparing all three with the same value shows that both files are old
        // or both are new.
        EXPECT_EQ(StateTriggerAt(ring, 0, 0)->HasFired(), c.renewed);
        EXPECT_EQ(repository->GetFiredTriggers().size(), c.renewed ? 1u : 0u);
        EXPECT_EQ(repository->GetCounter("wolves"), c.renewed ? 7 : 0);
        // Empties the whole folder, so a partial file left beside the real one does not reach the
        // next case.
        RemoveSavedFiles();
    }
}

namespace {

// Holds the save thread inside its first write until the test lets it go,
// and notes what the writing thread was.
struct QuestStateGate
{
    std::mutex mutex;
    std::condition_variable changed;
    bool entered = false;
    bool open = false;
    std::string threadName;
    int niceness = 0;
    std::vector<std::string> paths;
};
// The hook is a plain function and cannot capture, so it reaches the test's local gate through
// this pointer. It must be set before the hook is installed.
QuestStateGate* gQuestStateGate = nullptr;

int QuestStateGateHook(const std::string& path)
{
    std::unique_lock<std::mutex> lock(gQuestStateGate->mutex);
    gQuestStateGate->paths.push_back(fs::path(path).filename().string());
    // Only the first write stops here. Later calls record their path and pass straight through.
    if (!gQuestStateGate->entered) {
        gQuestStateGate->entered = true;
        gQuestStateGate->threadName = GetThreadName();
        errno = 0;
        // On Linux niceness belongs to a thread, so passing the thread id gives the value of the
        // save thread and not that of the main thread.
        gQuestStateGate->niceness = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
        gQuestStateGate->changed.notify_all();
        // Waiting releases the mutex, so the test can take it to look at entered and later to set
        // open. The predicate guards against waking up early.
        gQuestStateGate->changed.wait(lock, [] { return gQuestStateGate->open; });
    }
    return 0;
}

} // namespace

TEST_F(QuestStateFileTest, TheSaveThreadWritesBelowNormalAndTheLatestRequestWins)
{
    QuestStateGate gate;
    gQuestStateGate = &gate;
    QuestSaveFiles::SetStopHook(QuestStateGateHook);

    ASSERT_TRUE(repository->SaveQuestState(SaveFolder(), "First.zev", true));
    {
        std::unique_lock<std::mutex> lock(gate.mutex);
        // The predicate also covers a thread that reached the hook before this wait began. The
        // time limit turns a save thread that does not start into a failure instead of a hang.
        ASSERT_TRUE(gate.changed.wait_for(lock, std::chrono::seconds(20), [&] { return gate.entered; }));
    }
    // While the thread writes, two more requests: the second replaces the
    // first, and the ring's state of the replaced one is still written.
    StateSwitchAt(ring, 0, 0, 0)->Flip(true);
    ASSERT_TRUE(repository->SaveQuestState(SaveFolder(), "Second.zev", true));
    ASSERT_TRUE(repository->SaveQuestState(SaveFolder(), "Third.zev", true));
    {
        std::lock_guard<std::mutex> lock(gate.mutex);
        // The gate must open before WaitDone, which would otherwise wait for a thread that is
        // itself waiting here.
        gate.open = true;
        gate.changed.notify_all();
    }
    EXPECT_TRUE(repository->WaitDone());
    // WaitDone has let the thread finish its writes, so the hook and then the pointer it uses can
    // go, and the gate can be read below without its lock.
    QuestSaveFiles::SetStopHook(nullptr);
    gQuestStateGate = nullptr;

    EXPECT_EQ(gate.threadName, "QuestStateSaveThread");
    // A higher niceness means a lower priority, and 0 is the normal value.
    EXPECT_GT(gate.niceness, 0) << "below normal priority";
    EXPECT_TRUE(SavedFileExists("First.zev"));
    EXPECT_FALSE(SavedFileExists("Second.zev"));
    EXPECT_TRUE(SavedFileExists("Third.zev"));
    // The first request writes both quests and its repository file. The second changed only the
    // ring and was replaced before it was written, so the ring's state is carried over to the
    // third, whose own repository file comes last.
    const std::vector<std::string> expected = {kRingState, kMillState, "First.zev", kRingState, "Third.zev"};
    EXPECT_EQ(gate.paths, expected);
}

TEST_F(QuestStateFileTest, APendingThreadedSaveIsWrittenBeforeTheRepositoryGoes)
{
    MakeRingProgress();
    ASSERT_TRUE(repository->SaveQuestState(SaveFolder(), "Quest.zev", true));
    // There is deliberately no WaitDone before this. Destroying the repository inside LoadQuests
    // has to finish the pending save, or the load below would find no files.
    LoadQuests({"quests/ring.qst", "quests/mill.qst"});
    ASSERT_TRUE(repository->LoadQuestState(SaveFolder(), "Quest.zev"));
    EXPECT_TRUE(ring->IsActive());
    EXPECT_EQ(repository->GetCounter("wolves"), 7);
}

// Counts the quest-complete events (39) it hears, by quest.
class QuestCompletions : public EventHandlerInterface
{
public:
    QuestCompletions() { EventManager::Get()->Register(kQuestCompleteEventId, this); }
    ~QuestCompletions() override { EventManager::Get()->UnRegister(kQuestCompleteEventId, this); }
    void HandleEvent(const GameEvent* event) override
    {
        // Keeps the handle and not a pointer, so it can be compared with the handle of the
        // reloaded quest.
        quests.push_back(static_cast<const GameEvent_QuestComplete*>(event)->quest);
    }
    const char* GetHandlerTypeName() const override { return "QuestCompletions"; }
    std::vector<Name> quests;
};

TEST_F(QuestStateFileTest, StepsFinishedBeforeTheSaveStayFinishedSoTheQuestCompletesAfterALoad)
{
    // Two steps of one trigger each, on switches "first" and "second".
    QuestFile wellFile;
    wellFile.title = "Dry Well";
    for (const char* name : {"first", "second"}) {
        QuestFileStep step;
        QuestFileTrigger trigger;
        // Each step has one active trigger with one condition, so a single flip finishes a step.
        trigger.isActive = true;
        trigger.conditions = {StateSwitch(name)};
        step.triggers = {trigger};
        wellFile.steps.push_back(step);
    }
    WriteData("quests/well.qst", WriteQuestFile(wellFile));
    const std::vector<std::string> files = {"quests/ring.qst", "quests/mill.qst", "quests/well.qst"};

    struct Case
    {
        const char* name;
        int stepsBeforeSave;
    } cases[] = {{"one step finished", 1}, {"both steps finished", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadQuests(files);
        Quest* well = repository->GetQuest("Dry Well");
        ASSERT_NE(well, nullptr);
        for (int step = 0; step < c.stepsBeforeSave; ++step)
            StateSwitchAt(well, step, 0, 0)->Flip(true);
        // With one step finished the quest is still open; with both it is complete before the
        // save, and it announced that before the listener below exists.
        ASSERT_EQ(well->IsComplete(), c.stepsBeforeSave == 2);
        ASSERT_TRUE(repository->SaveQuestState(SaveFolder(), "Quest.zev", false));

        LoadQuests(files);
        well = repository->GetQuest("Dry Well");
        ASSERT_NE(well, nullptr);
        // Registered after the quests are loaded but before their state is, so an announcement
        // made by LoadQuestState would be counted.
        QuestCompletions completions;
        ASSERT_TRUE(repository->LoadQuestState(SaveFolder(), "Quest.zev"));
        for (int step = 0; step < c.stepsBeforeSave; ++step)
            EXPECT_TRUE(well->GetQuestStepAtIndx(step)->IsComplete()) << "step " << step;
        EXPECT_EQ(well->IsComplete(), c.stepsBeforeSave == 2);
        EXPECT_TRUE(completions.quests.empty()) << "a load announces nothing";

        if (c.stepsBeforeSave == 1) {
            // The last step finished after the load completes the quest.
            StateSwitchAt(well, 1, 0, 0)->Flip(true);
            EXPECT_TRUE(well->IsComplete());
            // Exactly one event, for this quest. The step finished before the save must still
            // count, or the second step alone would not complete the quest.
            EXPECT_EQ(completions.quests, std::vector<Name>{well->GetHandle()});
        }
        RemoveSavedFiles();
    }
}

} // namespace GAME
