/*
 * Writes quest saves to disk on a background thread, so that the caller only streams them into
 * memory and hands them over. Submit leaves a save in the single slot `pending`, and Run moves it
 * out, writes it with the mutex released and posts the outcome to `allWritten` and `unsaved`.
 * WaitDone and TakeUnsaved collect that outcome. One mutex guards the slot, the flags and the
 * list, and one condition variable serves both the thread and those who wait for it.
 */
#include "Game/Quests/QuestStateSaveThread.h"

#include <algorithm>

#include "Engine/Core/LogLine.h"
#include "Engine/Files/IOStreamWrite.h"
#include "Game/Quests/QuestSaveFiles.h"

namespace GAME {

// Defaulted here, where IOStreamWrite is a complete type: the header only declares it, and
// destroying a unique_ptr to it needs the full class.
QuestStateSave::QuestStateSave() = default;
QuestStateSave::~QuestStateSave() = default;
QuestStateSave::QuestStateSave(QuestStateSave&&) noexcept = default;
QuestStateSave& QuestStateSave::operator=(QuestStateSave&&) noexcept = default;

bool QuestStateSave::Write(std::vector<Name>& failed)
{
    bool written = true;
    for (QuestFile& file : quests) {
        // A failure does not end the loop, so one bad file cannot keep the others from the disk.
        if (!files->Write(file.path, *file.stream, true)) {
            LogLine(1, "QuestRepository: unable to write a quest state file in %s", folder.c_str());
            failed.push_back(file.quest);
            written = false;
        }
    }
    if (repository != nullptr && !files->Write(repositoryPath, *repository, !repositoryAlways)) {
        LogLine(1, "QuestRepository: unable to write %s in %s", fileName.c_str(), folder.c_str());
        written = false;
    }
    return written;
}

bool QuestStateSave::DropHeldFiles()
{
    std::erase_if(quests, [this](const QuestFile& file) { return files->Holds(file.path, *file.stream); });
    if (repository != nullptr && !repositoryAlways && files->Holds(repositoryPath, *repository))
        repository.reset();
    return quests.empty() && repository == nullptr;
}

QuestStateSaveThread::QuestStateSaveThread()
{
    Start("QuestRepository");
    SetPriority(0);
}

QuestStateSaveThread::~QuestStateSaveThread()
{
    {
        std::lock_guard<std::mutex> guard(mutex);
        quit = true;
    }
    wake.notify_all();
    // Run uses the mutex, the slot and the flags, which are destroyed after this body, so the
    // thread must have ended first.
    WaitForExit();
}

void QuestStateSaveThread::Submit(QuestStateSave save)
{
    std::lock_guard<std::mutex> guard(mutex);
    if (pending != nullptr) {
        // A forced repository write survives replacement: older true and newer false gives true.
        save.repositoryAlways = save.repositoryAlways || pending->repositoryAlways;
        // The newer save wins; what it does not hold of the older one is kept
        // or, in another folder, reported so the quests are saved again.
        for (QuestStateSave::QuestFile& older : pending->quests) {
            const bool replaced =
                std::any_of(save.quests.begin(), save.quests.end(),
                            [&](const QuestStateSave::QuestFile& newer) { return newer.quest == older.quest; });
            if (replaced)
                continue;
            if (pending->folder == save.folder)
                save.quests.push_back(std::move(older));
            else
                unsaved.push_back(older.quest);
        }
    }
    pending = std::make_unique<QuestStateSave>(std::move(save));
    wake.notify_all();
}

bool QuestStateSaveThread::WaitDone(std::vector<Name>& out)
{
    std::unique_lock<std::mutex> guard(mutex);
    wake.wait(guard, [this] { return pending == nullptr && !busy; });
    // Reading the result also starts a new period: a failure is reported to one call, and the next
    // begins from true.
    const bool result = allWritten;
    allWritten = true;
    out.insert(out.end(), unsaved.begin(), unsaved.end());
    unsaved.clear();
    return result;
}

bool QuestStateSaveThread::IsIdle()
{
    std::lock_guard<std::mutex> guard(mutex);
    return pending == nullptr && !busy;
}

std::vector<Name> QuestStateSaveThread::TakeUnsaved()
{
    std::lock_guard<std::mutex> guard(mutex);
    std::vector<Name> taken;
    taken.swap(unsaved);
    return taken;
}

void QuestStateSaveThread::Run()
{
    SetThreadName("QuestStateSaveThread");
    std::unique_lock<std::mutex> guard(mutex);
    for (;;) {
        wake.wait(guard, [this] { return quit || pending != nullptr; });
        // An empty slot after the wait means quit. With quit set and a save pending, the save is
        // written first and the loop ends on the next pass.
        if (pending == nullptr)
            break;
        std::unique_ptr<QuestStateSave> save = std::move(pending);
        busy = true;
        guard.unlock();
        std::vector<Name> failed;
        const bool written = save->Write(failed);
        // The streams are freed without the lock, and before `busy` clears, so no save is still in
        // use once IsIdle returns true.
        save.reset();
        guard.lock();
        busy = false;
        allWritten = allWritten && written;
        unsaved.insert(unsaved.end(), failed.begin(), failed.end());
        wake.notify_all();
    }
}

} // namespace GAME
