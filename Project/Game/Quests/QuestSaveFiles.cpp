#include "Game/Quests/QuestSaveFiles.h"

#include <sys/stat.h>

#include <atomic>
#include <cstdio>
#include <cstring>

#include "Engine/Files/IOStream.h"
#include "Engine/Files/IOStreamWrite.h"

namespace GAME {

namespace {

std::atomic<QuestSaveFiles::StopHook> gQuestSaveStopHook{nullptr};

// Saved paths may be written with either separator, as the streams take them.
std::string QuestSaveDiskPath(const std::string& path)
{
    std::string disk = path;
    for (char& c : disk)
        if (c == '\\')
            c = '/';
    return disk;
}

// A crash halfway through the plain write: the first half of the bytes.
void WriteHalf(const std::string& path, const IOStreamWrite& stream)
{
    std::FILE* file = std::fopen(QuestSaveDiskPath(path).c_str(), "wb");
    if (file == nullptr)
        return;
    std::fwrite(stream.GetFileBuffer(), 1, stream.GetFileLength() / 2, file);
    std::fclose(file);
}

} // namespace

void QuestSaveFiles::SetStopHook(StopHook hook)
{
    gQuestSaveStopHook.store(hook);
}

std::string QuestSaveFiles::BesidePath(const std::string& target)
{
    return target + ".part";
}

std::unique_ptr<IOStreamWrite> QuestSaveFiles::OpenStream(const std::string& target)
{
    return std::make_unique<IOStreamWrite>(BesidePath(target).c_str(), IOStream::IOStreamTypeDiskPath, 0);
}

bool QuestSaveFiles::Holds(const std::string& target, const IOStreamWrite& stream)
{
    {
        std::lock_guard<std::mutex> guard(mutex);
        const auto found = written.find(target);
        if (found == written.end() || found->second.size() != stream.GetFileLength() ||
            (!found->second.empty() &&
             std::memcmp(found->second.data(), stream.GetFileBuffer(), found->second.size()) != 0))
            return false;
    }
    // A file deleted since (the character deleted and made again) is no
    // longer there to hold them.
    struct stat status {};
    return ::stat(QuestSaveDiskPath(target).c_str(), &status) == 0 &&
           static_cast<uint64_t>(status.st_size) == stream.GetFileLength();
}

void QuestSaveFiles::Remember(const std::string& target, const IOStreamWrite& stream)
{
    std::lock_guard<std::mutex> guard(mutex);
    written[target].assign(stream.GetFileBuffer(), stream.GetFileBuffer() + stream.GetFileLength());
}

void QuestSaveFiles::Forget(const std::string& target)
{
    std::lock_guard<std::mutex> guard(mutex);
    written.erase(target);
}

void QuestSaveFiles::Clear()
{
    std::lock_guard<std::mutex> guard(mutex);
    written.clear();
}

bool QuestSaveFiles::Write(const std::string& target, IOStreamWrite& stream, bool onlyWhenChanged)
{
    if (onlyWhenChanged && Holds(target, stream))
        return true;
    // Until the rename the target keeps what it held: the content on record
    // no longer stands for it once a write was tried.
    Forget(target);
    const StopHook hook = gQuestSaveStopHook.load();
    const int stop = hook != nullptr ? hook(target) : 0;
    if (stop < 0)
        return false;
    const std::string beside = BesidePath(target);
    if (stop == 1) {
        WriteHalf(beside, stream);
        return false;
    }
    if (stream.Shutdown() != 1)
        return false;
    if (stop == 2)
        return false;
    if (std::rename(QuestSaveDiskPath(beside).c_str(), QuestSaveDiskPath(target).c_str()) != 0) {
        std::remove(QuestSaveDiskPath(beside).c_str());
        return false;
    }
    Remember(target, stream);
    return true;
}

} // namespace GAME
