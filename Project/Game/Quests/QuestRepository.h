#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Engine/Core/CriticalSection.h"
#include "Engine/Core/Singleton.h"

namespace GAME {

class IOStream;
class Quest;
class QuestStateSaveThread;
class TriggerAction;

// Owns the quests of the running game and the quest counters, and saves and
// restores their run-time state.
//
// The state file ("Quest.zev" for the program) is a property stream: the
// block of quests (each in a block of its own, found again by title), the
// block of counters, and last "questStateCrc", the CRC-32 of every byte
// before it. A file whose check fails was cut or damaged and is not read at
// all, so a bad file never leaves half a state behind.
class QuestRepository : public Singleton<QuestRepository>
{
    friend class Singleton<QuestRepository>;

public:
    // Drops every quest for a new game. Counters live as long as the
    // repository; the debug flag stays.
    void Reset();
    // Quest definitions come from the quest files of the world; no reader of
    // them exists yet, so the quests added with AddQuest are all there is.
    bool Load();

    // The repository takes ownership; null is refused (false).
    bool AddQuest(Quest* quest);
    unsigned GetNumQuests() const { return static_cast<unsigned>(quests.size()); }
    // Null beyond the count.
    Quest* GetQuest(unsigned index) const;
    // The first quest with that title, or null.
    Quest* GetQuest(const std::string& title) const;

    // Counters are created at 0 by any of these; a counter never set reads 0.
    void SetCounter(const std::string& name, int value);
    void AdjustCounter(const std::string& name, int delta);
    int GetCounter(const std::string& name);
    // (name, value) in name order.
    std::vector<std::pair<std::string, int>> GetCounterData() const;

    // Where the steps of a quest send the actions of a firing trigger.
    void FireAction(TriggerAction* action, unsigned target);

    // Writes folder + "/" + fileName with the plain stream writer. The state
    // is taken on the calling thread; threaded, the file is written by the
    // save thread and true only means it was handed over (WaitDone tells the
    // outcome). A later request made before the thread took the previous one
    // replaces it. False when the file name is empty or cannot be written.
    bool SaveQuestState(const std::string& folder, const std::string& fileName, bool threaded);
    // Reads a file SaveQuestState wrote: quests found by title get their
    // state, the counters become the file's. False, with nothing changed,
    // when the file is missing, cut short or damaged.
    bool LoadQuestState(const std::string& folder, const std::string& fileName);
    // Returns once no threaded save is pending or running: true when every
    // threaded save since the previous call wrote its file.
    bool WaitDone();

    // A client's quest state comes from the server; the messages that carry
    // it do not exist yet, so the request is only remembered.
    void RequestClientData() { clientDataRequested = true; }
    bool IsClientDataRequested() const { return clientDataRequested; }

    // The per-frame quest update. The trigger, delayed-action and timeout
    // machinery it drives comes with the quest rules; until then a frame
    // changes nothing.
    void Update(int milliseconds);
    // Play begins after a load: the fired triggers of the loaded state fire
    // again, the recorded rewards are announced as simulated, and the
    // animation conditions whose animation cannot finish any more are met.
    // Each waits for the quest rules and does nothing yet.
    void FireTriggers();
    void SimulateRewards();
    void FindZombieAnimationCompleteConditions();
    // Another machine's quest message: a condition that was met, or any other.
    void RecvConditionSet(const std::vector<uint32_t>& data);
    void RecvNetMsg(const std::vector<uint32_t>& data);

    void EnableDebugging(bool enable) { debugging = enable; }
    bool IsDebuggingEnabled() const { return debugging; }
    // Does nothing.
    void DumpQuest(const char*) {}

    static constexpr const char* kCrcKey = "questStateCrc";

private:
    QuestRepository();
    ~QuestRepository();

    void StreamState(IOStream* stream);
    static std::string JoinPath(const std::string& folder, const std::string& fileName);

    // Guards the quests and counters while their state is streamed.
    mutable CriticalSection lock;
    std::vector<Quest*> quests;
    std::map<std::string, int> counters;
    bool debugging = false;
    bool clientDataRequested = false;
    std::unique_ptr<QuestStateSaveThread> saveThread;
};

} // namespace GAME
