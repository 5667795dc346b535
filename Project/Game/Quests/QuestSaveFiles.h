#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace GAME {

class IOStreamWrite;

// The quest save files on disk. A file is written by the plain stream writer
// beside its target and then renamed over it, so that a program killed in the
// middle of a save leaves the old file or the new one whole, never a cut one.
// Nothing is flushed to the disk: a power cut may lose the latest save, which
// the next save writes again. What each target last received is kept, so a
// save whose bytes are the same ones can leave the disk alone.
class QuestSaveFiles
{
public:
    // Tests stand for a crash in the middle of a save: for each write the hook
    // names where it stops, 1: the file beside is cut halfway, 2: the file
    // beside is whole but not renamed; 0 for the whole write, a negative value
    // for none of it. Null (the default) runs every write whole.
    using StopHook = int (*)(const std::string& path);
    static void SetStopHook(StopHook hook);

    // A writing stream for the target: the plain writer on the file beside it.
    static std::unique_ptr<IOStreamWrite> OpenStream(const std::string& target);
    static std::string BesidePath(const std::string& target);

    // Puts the stream (from OpenStream) on disk as the target. With
    // `onlyWhenChanged`, bytes the target already received from this object
    // are not written again. True when the target holds the bytes.
    bool Write(const std::string& target, IOStreamWrite& stream, bool onlyWhenChanged);
    // Whether the target last received exactly these bytes from this object
    // and is still there with their length.
    bool Holds(const std::string& target, const IOStreamWrite& stream);
    // Forgets what was written: the next write of each file goes to disk.
    void Clear();

private:
    void Remember(const std::string& target, const IOStreamWrite& stream);
    void Forget(const std::string& target);

    std::mutex mutex;
    std::unordered_map<std::string, std::vector<uint8_t>> written;
};

} // namespace GAME
