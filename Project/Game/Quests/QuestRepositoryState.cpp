// The quest repository's saved state: the repository file and one state file
// per quest, written directly or by the save thread, and read back.
#include <algorithm>
#include <cstdio>

#include "Engine/Core/EventManager.h"
#include "Engine/Core/LogLine.h"
#include "Engine/Files/IOAtomicRead.h"
#include "Engine/Files/IOStreamWrite.h"
#include "Engine/Triggers/StreamEnd.h"
#include "Engine/Triggers/Trigger.h"
#include "Game/Quests/Quest.h"
#include "Game/Quests/QuestRepository.h"
#include "Game/Quests/QuestSaveFiles.h"
#include "Game/Quests/QuestStateSaveThread.h"

namespace GAME {

namespace {

// Reads or writes a list of records under a count key. Reading stops where
// the data end or a record takes nothing: a damaged count cannot run on.
template <class Record, class StreamRecord>
void QuestRepositoryStreamRecords(IOStream* stream, const char* countKey, std::vector<Record>& records,
                                  StreamRecord streamRecord)
{
    int count = static_cast<int>(records.size());
    stream->StreamPropertyEx(countKey, count);
    if (!stream->IsReading()) {
        for (Record& record : records)
            streamRecord(record);
        return;
    }
    records.clear();
    for (int index = 0; index < count && !NothingLeftToRead(stream); ++index) {
        const int64_t start = ReadPosition(stream);
        Record record;
        streamRecord(record);
        if (ReadPosition(stream) == start)
            break;
        records.push_back(std::move(record));
    }
}

} // namespace

std::string QuestRepository::GetQuestStatePath(const std::string& folder, const Name& handle)
{
    const uint32_t* words = handle.GetDigest();
    char name[48];
    std::snprintf(name, sizeof name, "/%08x%08x%08x%08x.que", words[0], words[1], words[2], words[3]);
    // The program's folders end with a separator already.
    const bool separated = !folder.empty() && (folder.back() == '/' || folder.back() == '\\');
    return folder + (separated ? name + 1 : name);
}

void QuestRepository::BadQuestState(Quest* quest)
{
    if (quest == nullptr)
        return;
    {
        CriticalSectionLock guard(lock);
        quest->SetDirty(true);
        badQuests.push_back(quest->GetHandle());
    }
    LogLine(1, "Quest: the saved state of %s cannot be used; the quest starts afresh", quest->GetName().c_str());
    GameEvent_QuestUpdate event;
    event.flag = true;
    EventManager::Get()->Send(&event, kQuestUpdateEventId);
}

void QuestRepository::StreamQuestState(IOStream* stream, Quest* quest)
{
    if (quest == nullptr)
        return;
    if (stream == nullptr || !stream->IsValid()) {
        BadQuestState(quest);
        return;
    }
    stream->BeginBlock();
    unsigned crc = quest->GetCRC();
    stream->StreamPropertyEx("crcFile", crc);
    if (crc != quest->GetCRC()) {
        // Written for another version of the quest file: none of it fits.
        BadQuestState(quest);
        return;
    }
    quest->StreamProperties(stream);
    stream->EndBlock();
}

void QuestRepository::StreamProperties(IOStream* stream)
{
    CriticalSectionLock guard(lock);
    const bool reading = stream->IsReading();
    auto isBad = [this](const Name& quest) {
        return std::find(badQuests.begin(), badQuests.end(), quest) != badQuests.end();
    };

    stream->BeginBlock();
    QuestRepositoryStreamRecords(stream, "numberOfTriggers", firedTriggers, [stream](FiredTrigger& record) {
        stream->StreamPropertyEx("questName", record.questName);
        stream->StreamPropertyEx("stepIdx", record.stepIdx);
        stream->StreamPropertyEx("triggerIdx", record.triggerIdx);
        stream->StreamPropertyEx("target", record.target);
    });
    if (reading) {
        std::erase_if(firedTriggers, [&](const FiredTrigger& record) { return isBad(record.questName); });
        IndexFiredTriggers();
    }
    stream->EndBlock();

    stream->BeginBlock();
    QuestRepositoryStreamRecords(stream, "numRewards", rewards, [stream](Reward& record) {
        stream->StreamPropertyEx("questName", record.quest);
        stream->StreamPropertyEx("region", record.region);
        stream->StreamPropertyEx("locationTag", record.locationTag);
        stream->StreamPropertyEx("titleTag", record.titleTag);
        stream->StreamPropertyEx("text", record.text);
    });
    if (reading)
        std::erase_if(rewards, [&](const Reward& record) { return isBad(record.quest); });
    stream->EndBlock();

    // The counters follow in a block of their own; a file written without it
    // reads as no counters.
    std::vector<std::pair<std::string, int>> counterList(counters.begin(), counters.end());
    if (reading)
        counterList.clear();
    stream->BeginBlock();
    QuestRepositoryStreamRecords(stream, "numCounters", counterList, [stream](std::pair<std::string, int>& counter) {
        stream->StreamPropertyEx("counterName", counter.first);
        stream->StreamPropertyEx("counterValue", counter.second);
    });
    stream->EndBlock();

    if (reading) {
        counters = {counterList.begin(), counterList.end()};
        RebuildActiveTriggers();
    }
}

bool QuestRepository::StreamQuestProperties(const std::string& folder, ReadWrite direction)
{
    if (direction == Write) {
        QuestStateSave save = TakeStateSave(folder, std::string(), true);
        std::vector<Name> unsaved;
        const bool written = save.Write(unsaved);
        MarkUnsaved(unsaved);
        return written;
    }
    for (Quest* quest : quests) {
        IOAtomicRead stream(GetQuestStatePath(folder, quest->GetHandle()).c_str(), IOStream::IOStreamTypeDiskPath, 0);
        StreamQuestState(&stream, quest);
        stream.Shutdown();
    }
    return true;
}

QuestStateSave QuestRepository::TakeStateSave(const std::string& folder, const std::string& fileName,
                                              bool repositoryAlways)
{
    QuestStateSave save;
    save.folder = folder;
    save.fileName = fileName;
    save.files = saveFiles.get();
    save.repositoryAlways = repositoryAlways;
    // One copy under the quest lock: the writer never sees a state the main
    // thread is half way through changing.
    CriticalSectionLock guard(lock);
    // A folder other than the last one (the backup's, a first save after a
    // load) gets every quest: it may hold none of their files yet.
    const bool everyQuest = folder != lastStateFolder;
    if (!folder.empty()) {
        lastStateFolder = folder;
        for (Quest* quest : quests) {
            if (!quest->IsDirty() && !everyQuest)
                continue;
            std::string path = GetQuestStatePath(folder, quest->GetHandle());
            std::unique_ptr<IOStreamWrite> stream = QuestSaveFiles::OpenStream(path);
            StreamQuestState(stream.get(), quest);
            save.quests.push_back({quest->GetHandle(), std::move(path), std::move(stream)});
        }
    }
    if (!fileName.empty()) {
        save.repositoryPath = JoinPath(folder, fileName);
        save.repository = QuestSaveFiles::OpenStream(save.repositoryPath);
        StreamProperties(save.repository.get());
    }
    return save;
}

void QuestRepository::MarkUnsaved(const std::vector<Name>& unsaved)
{
    CriticalSectionLock guard(lock);
    for (const Name& handle : unsaved) {
        if (Quest* quest = GetQuest(handle))
            quest->SetDirty(true);
    }
}

bool QuestRepository::SaveQuestState(const std::string& folder, const std::string& fileName, bool threaded)
{
    return SaveQuestState(folder, fileName, threaded, true);
}

bool QuestRepository::SaveChangedQuestState(const std::string& folder, const std::string& fileName, bool threaded)
{
    return SaveQuestState(folder, fileName, threaded, false);
}

bool QuestRepository::SaveQuestState(const std::string& folder, const std::string& fileName, bool threaded,
                                     bool repositoryAlways)
{
    // Quests the thread failed to write are written again by this save.
    MarkUnsaved(saveThread->TakeUnsaved());
    if (threaded) {
        QuestStateSave save = TakeStateSave(folder, fileName, repositoryAlways);
        // Most saves asked for change nothing: the thread is not woken for them.
        if (!repositoryAlways && saveThread->IsIdle() && save.DropHeldFiles())
            return true;
        saveThread->Submit(std::move(save));
        return true;
    }
    // A threaded save still pending would later put older state over this one.
    std::vector<Name> unsaved;
    threadedSaveFailed = !saveThread->WaitDone(unsaved) || threadedSaveFailed;
    MarkUnsaved(unsaved);
    QuestStateSave save = TakeStateSave(folder, fileName, repositoryAlways);
    const bool written = save.Write(unsaved);
    MarkUnsaved(unsaved);
    return written;
}

bool QuestRepository::LoadQuestState(const std::string& folder, const std::string& fileName)
{
    {
        CriticalSectionLock guard(lock);
        badQuests.clear();
        lastStateFolder.clear();
    }
    // What is on disk now may be another game's: every file is written again.
    saveFiles->Clear();
    StreamQuestProperties(folder, Read);
    if (fileName.empty())
        return false;
    IOAtomicRead stream(JoinPath(folder, fileName).c_str(), IOStream::IOStreamTypeDiskPath, 0);
    if (!stream.IsValid())
        return false;
    StreamProperties(&stream);
    stream.Shutdown();
    return true;
}

bool QuestRepository::WaitDone()
{
    std::vector<Name> unsaved;
    const bool written = saveThread->WaitDone(unsaved) && !threadedSaveFailed;
    threadedSaveFailed = false;
    MarkUnsaved(unsaved);
    return written;
}

} // namespace GAME
