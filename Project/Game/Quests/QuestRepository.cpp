#include "Game/Quests/QuestRepository.h"

#include "Engine/Framework/EngineCallTrace.h"

#include <condition_variable>
#include <cstring>
#include <mutex>

#include "Engine/Core/LogLine.h"
#include "Engine/Core/Thread.h"
#include "Engine/Files/Crc32.h"
#include "Engine/Files/IOStreamRead.h"
#include "Engine/Files/IOStreamWrite.h"
#include "Engine/Triggers/StreamEnd.h"
#include "Engine/Triggers/TriggerAction.h"
#include "Game/Quests/Quest.h"

namespace GAME {

// Writes the state files handed to it, one at a time, below normal priority.
// The state was streamed into the writer on the caller's thread, so this
// thread touches no quest.
class QuestStateSaveThread : public Thread
{
public:
    ~QuestStateSaveThread() override { Quit(); }

    void Submit(std::unique_ptr<IOStreamWrite> stream)
    {
        if (!started) {
            Start("QuestRepository");
            SetPriority(0);
            started = true;
        }
        std::lock_guard<std::mutex> guard(mutex);
        // A request the thread has not taken yet is replaced by the newer one.
        pending = std::move(stream);
        wake.notify_all();
    }

    bool WaitDone()
    {
        std::unique_lock<std::mutex> guard(mutex);
        wake.wait(guard, [this] { return pending == nullptr && !busy; });
        const bool result = allWritten;
        allWritten = true;
        return result;
    }

    // Writes what is still pending, then ends the thread.
    void Quit()
    {
        if (!started)
            return;
        {
            std::lock_guard<std::mutex> guard(mutex);
            quit = true;
            wake.notify_all();
        }
        WaitForExit();
        started = false;
    }

protected:
    void Run() override
    {
        SetThreadName("QuestStateSaveThread");
        std::unique_lock<std::mutex> guard(mutex);
        for (;;) {
            wake.wait(guard, [this] { return quit || pending != nullptr; });
            if (pending == nullptr)
                break;
            std::unique_ptr<IOStreamWrite> stream = std::move(pending);
            busy = true;
            guard.unlock();
            const bool written = stream->Shutdown() == 1;
            if (!written)
                LogLine(1, "QuestRepository: unable to write the quest state");
            stream.reset();
            guard.lock();
            busy = false;
            allWritten = allWritten && written;
            wake.notify_all();
        }
    }

private:
    std::mutex mutex;
    std::condition_variable wake;
    std::unique_ptr<IOStreamWrite> pending;
    bool busy = false;
    bool quit = false;
    bool allWritten = true;
    bool started = false;
};

QuestRepository::QuestRepository() : saveThread(std::make_unique<QuestStateSaveThread>()) {}

QuestRepository::~QuestRepository()
{
    // The thread finishes its last file before the quests go.
    saveThread.reset();
    for (Quest* quest : quests)
        Quest::Destroy(quest);
}

void QuestRepository::Reset()
{
    CriticalSectionLock guard(lock);
    for (Quest* quest : quests)
        Quest::Destroy(quest);
    quests.clear();
    clientDataRequested = false;
}

bool QuestRepository::Load()
{
    return true;
}

bool QuestRepository::AddQuest(Quest* quest)
{
    if (quest == nullptr)
        return false;
    CriticalSectionLock guard(lock);
    quests.push_back(quest);
    return true;
}

Quest* QuestRepository::GetQuest(unsigned index) const
{
    return index < quests.size() ? quests[index] : nullptr;
}

Quest* QuestRepository::GetQuest(const std::string& title) const
{
    for (Quest* quest : quests)
        if (quest->GetName() == title)
            return quest;
    return nullptr;
}

void QuestRepository::SetCounter(const std::string& name, int value)
{
    CriticalSectionLock guard(lock);
    counters[name] = value;
}

void QuestRepository::AdjustCounter(const std::string& name, int delta)
{
    CriticalSectionLock guard(lock);
    counters[name] += delta;
}

int QuestRepository::GetCounter(const std::string& name)
{
    CriticalSectionLock guard(lock);
    return counters[name];
}

std::vector<std::pair<std::string, int>> QuestRepository::GetCounterData() const
{
    CriticalSectionLock guard(lock);
    return {counters.begin(), counters.end()};
}

void QuestRepository::FireAction(TriggerAction* action, unsigned target)
{
    if (action == nullptr)
        return;
    LogLine(0, "Fired action 0x%08x : %s", action->GetId(), action->GetDescription());
    action->Fire(target, false);
}

std::string QuestRepository::JoinPath(const std::string& folder, const std::string& fileName)
{
    if (folder.empty() || folder.back() == '/' || folder.back() == '\\')
        return folder + fileName;
    return folder + "/" + fileName;
}

void QuestRepository::StreamState(IOStream* stream)
{
    CriticalSectionLock guard(lock);
    const bool reading = stream->IsReading();

    stream->BeginBlock();
    int questCount = static_cast<int>(quests.size());
    stream->StreamPropertyEx("questCount", questCount);
    // A count in a damaged file may be huge: reading stops where the data end
    // or an entry takes nothing.
    for (int index = 0; index < questCount && !(reading && NothingLeftToRead(stream)); ++index) {
        const int64_t start = ReadPosition(stream);
        stream->BeginBlock();
        Quest* quest = reading ? nullptr : quests[static_cast<size_t>(index)];
        std::string title = quest != nullptr ? quest->GetName() : std::string();
        stream->StreamPropertyEx("questName", title);
        if (reading)
            quest = GetQuest(title); // a quest no longer loaded is skipped by the block's end
        if (quest != nullptr)
            quest->StreamProperties(stream);
        stream->EndBlock();
        if (reading && ReadPosition(stream) == start)
            break;
    }
    stream->EndBlock();

    stream->BeginBlock();
    int counterCount = static_cast<int>(counters.size());
    stream->StreamPropertyEx("counterCount", counterCount);
    if (reading) {
        counters.clear();
        for (int index = 0; index < counterCount && !NothingLeftToRead(stream); ++index) {
            const int64_t start = ReadPosition(stream);
            std::string name;
            int value = 0;
            stream->StreamPropertyEx("counterName", name);
            stream->StreamPropertyEx("counterValue", value);
            if (ReadPosition(stream) == start)
                break;
            counters[name] = value;
        }
    } else {
        for (auto& [name, value] : counters) {
            std::string key = name;
            stream->StreamPropertyEx("counterName", key);
            stream->StreamPropertyEx("counterValue", value);
        }
    }
    stream->EndBlock();
}

bool QuestRepository::SaveQuestState(const std::string& folder, const std::string& fileName, bool threaded)
{
    if (fileName.empty())
        return false;
    const std::string path = JoinPath(folder, fileName);
    auto stream = std::make_unique<IOStreamWrite>(path.c_str(), IOStream::IOStreamTypeDiskPath, 0);
    StreamState(stream.get());
    unsigned crc = Crc32(stream->GetFileBuffer(), static_cast<int>(stream->GetFileLength()));
    stream->StreamPropertyEx(kCrcKey, crc);
    if (threaded) {
        saveThread->Submit(std::move(stream));
        return true;
    }
    return stream->Shutdown() == 1;
}

bool QuestRepository::LoadQuestState(const std::string& folder, const std::string& fileName)
{
    if (fileName.empty())
        return false;
    const std::string path = JoinPath(folder, fileName);
    IOStreamRead stream(path.c_str(), IOStream::IOStreamTypeDiskPath, 0);
    if (!stream.IsValid())
        return false;

    // The file ends with the check key and the CRC-32 of everything before it.
    const uint8_t* bytes = stream.GetFileBuffer();
    const uint32_t length = stream.GetFileLength();
    const uint32_t keyLength = static_cast<uint32_t>(std::strlen(kCrcKey));
    const uint32_t trailer = 4 + keyLength + 4;
    if (bytes == nullptr || length < trailer)
        return false;
    const uint8_t* tail = bytes + (length - trailer);
    auto word = [](const uint8_t* p) {
        return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
               (static_cast<uint32_t>(p[3]) << 24);
    };
    if (word(tail) != keyLength || std::memcmp(tail + 4, kCrcKey, keyLength) != 0)
        return false;
    const unsigned stored = word(tail + 4 + keyLength);
    if (Crc32(bytes, static_cast<int>(length - trailer)) != stored)
        return false;

    StreamState(&stream);
    stream.Shutdown();
    return true;
}

bool QuestRepository::WaitDone()
{
    return saveThread->WaitDone();
}

void QuestRepository::Update(int /*milliseconds*/)
{
    TraceEngineCall("QuestRepository::Update");
    CriticalSectionLock guard(lock);
}

void QuestRepository::RecvConditionSet(const std::vector<uint32_t>& /*data*/)
{
    // The quests' conditions come with the quest definitions.
    TraceEngineCall("QuestRepository::RecvConditionSet");
}

void QuestRepository::RecvNetMsg(const std::vector<uint32_t>& /*data*/)
{
    TraceEngineCall("QuestRepository::RecvNetMsg");
}

void QuestRepository::FireTriggers()
{
    TraceEngineCall("QuestRepository::FireTriggers");
    CriticalSectionLock guard(lock);
}

void QuestRepository::SimulateRewards()
{
    TraceEngineCall("QuestRepository::SimulateRewards");
    CriticalSectionLock guard(lock);
}

void QuestRepository::FindZombieAnimationCompleteConditions()
{
    TraceEngineCall("QuestRepository::FindZombieAnimationCompleteConditions");
}

} // namespace GAME
