#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Engine/Core/Name.h"
#include "Engine/Core/Thread.h"

namespace GAME {

class IOStreamWrite;
class QuestSaveFiles;

// One save of the quest state, already streamed into memory: the state files
// of the quests that changed and the repository file. Writing it touches no
// quest, so it can run on any thread while the game goes on.
struct QuestStateSave
{
    struct QuestFile
    {
        Name quest;
        std::string path;
        std::unique_ptr<IOStreamWrite> stream;
    };

    QuestStateSave();
    ~QuestStateSave();
    QuestStateSave(QuestStateSave&&) noexcept;
    QuestStateSave& operator=(QuestStateSave&&) noexcept;

    std::string folder;
    std::string fileName;
    std::vector<QuestFile> quests;
    // Null when no repository file is wanted.
    std::unique_ptr<IOStreamWrite> repository;
    std::string repositoryPath;
    // The repository file is written even when its bytes are those it holds.
    bool repositoryAlways = true;
    // Where the files go (not owned; outlives the save).
    QuestSaveFiles* files = nullptr;

    // Puts every file on disk through its stream, leaving alone the state
    // files (and, unless repositoryAlways, the repository file) that hold
    // their bytes already; the quests whose file did not reach the disk are
    // appended to `unsaved`. True when every file did.
    bool Write(std::vector<Name>& unsaved);
    // Leaves out the files that hold their bytes already (the repository
    // file only when not repositoryAlways). True when nothing is left to
    // write. Only while no other save is pending or being written: the files
    // then hold what was last written to them.
    bool DropHeldFiles();
};

// Writes the quest state saves handed to it, one at a time, below normal
// priority. A save handed over before the thread took the previous one takes
// its place; the quest files of the replaced save are kept when the new one
// goes to the same folder (they would not be written again, their quests are
// no longer dirty), else their quests are reported unsaved.
class QuestStateSaveThread : public Thread
{
public:
    QuestStateSaveThread();
    // Writes what is still pending, then ends the thread.
    ~QuestStateSaveThread() override;

    void Submit(QuestStateSave save);
    // Returns once nothing is pending or being written. True when every save
    // since the previous call wrote all its files; the quests whose files
    // were not written since then are moved into `unsaved`.
    bool WaitDone(std::vector<Name>& unsaved);
    // The quests whose files failed so far, taken without waiting.
    std::vector<Name> TakeUnsaved();
    // Nothing pending and nothing being written.
    bool IsIdle();

protected:
    void Run() override;

private:
    std::mutex mutex;
    std::condition_variable wake;
    std::unique_ptr<QuestStateSave> pending;
    std::vector<Name> unsaved;
    bool busy = false;
    bool quit = false;
    bool allWritten = true;
};

} // namespace GAME
