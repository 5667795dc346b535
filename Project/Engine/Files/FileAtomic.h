#pragma once

#include <string>
#include <vector>

namespace GAME {

// Replaces a file on disk so that at every moment either its old or its new
// complete content can be found, and completes an interrupted replacement the
// next time the file is read. Lives on the stack for one Write or one Recover.
//
// Companions in the target's folder, for a target base + extension (extension
// from the last '.', empty when there is none):
//   base + "Tmp" + four lower-case hex digits + extension: the new content;
//   base + "Alt" + four lower-case hex digits + extension: the old content.
// A new companion is numbered above every existing one of its tag. Names made
// elsewhere are read whole whatever their length and case ("Tmp0FFFF" is
// 0xffff); a name whose number part is not all hex digits is no companion.
// Numbers never wrap: when a tag has reached 0xffff the write first removes the
// stale companions, as a successful write would.
//
// Write(data, length), with the target = folder + name:
//   first Recover, so an earlier interrupted replacement is complete;
//   W1 make sure the target can be opened (for a first save, that its
//      folder exists: no empty target is made, it would stand for content
//      that never existed; a lone Tmp or Alt companion left beside no
//      target goes);
//   W2 copy the target to a new Tmp file (never over an existing one; an
//      empty one for a first save);
//   W3 write the bytes into the Tmp file;
//   W4 flush the Tmp file to disk and close it;
//   W5 rename the target to a new Alt file (for a first save, create an
//      empty one: the old content was nothing);
//   W6 rename the Tmp file to the target;
//   W7 delete the Alt file;
//   then delete every Alt and Tmp companion that earlier failed writes left.
// Renames never replace an existing file, and the folder is flushed after each
// rename so the new names survive a power cut. A failed step ends the write:
// until W5 the target still holds the old content (a first save: there is
// none); after W5 and before W6 there is no target, the newest Tmp file holds
// the new content and the newest Alt file the old, and Recover finishes the
// job.
class FileAtomic
{
public:
    static constexpr int kStepCount = 7;

    // folder ends with '/' or '\' or is empty (the current folder). A stop step
    // from 1 to 7 ends Write right after that step, as a crash there would;
    // 0 runs the whole sequence.
    FileAtomic(const std::string& folder, const std::string& name, int stopStep);
    // The folder is the path up to and including its last '/' or '\'.
    FileAtomic(const std::string& path, int stopStep);
    virtual ~FileAtomic();

    FileAtomic(const FileAtomic&) = delete;
    FileAtomic& operator=(const FileAtomic&) = delete;

    // When the target is missing but both a Tmp and an Alt companion exist,
    // renames the newest Tmp file to the target and removes the companions.
    // True when it did so.
    virtual bool Recover();
    // Replaces the target with the bytes. True when the target holds them on
    // return (step W6 done, even if a later step failed or was the stop step);
    // false when a step before it failed or was the stop step.
    virtual bool Write(const void* data, unsigned length);
    // A companion of the tag numbered one above the highest existing one (0
    // when there is none). False, with `out` empty, when that number would
    // pass 0xffff.
    virtual bool GetNextFileName(const std::string& tag, std::string& out);
    // The real name of the companion of the tag with the highest number; false,
    // with the name numbered 0 in `out`, when there is none.
    bool GetLastFileName(const std::string& tag, std::string& out);
    // Deletes every companion of the tag.
    void DeleteFiles(const std::string& tag);

    // The folder with '/' separators, ending with '/' or empty.
    const std::string& GetFolder() const { return folder; }
    const std::string& GetName() const { return name; }
    std::string GetTargetPath() const { return folder + name; }

protected:
    // W5, then W6 and W7. False when a step failed or the stop step came.
    bool StepW5ToW7(const std::string& tmp, bool firstSave);
    // W6 and W7.
    bool StepW6ToW7(const std::string& tmp, const std::string& target, const std::string& alt);

private:
    struct Companion
    {
        std::string fileName;  // without folder
        std::string number;    // lower-case hex digits without leading zeros ("" is 0)
    };
    // The companions of the tag, in listing order.
    std::vector<Companion> FindFiles(const std::string& tag) const;
    // The companion with the highest number; null when there is none.
    static const Companion* FindHighest(const std::vector<Companion>& companions);
    // Names for this write's Tmp and Alt companions, clearing stale ones
    // first when a tag has used up its numbers. False when none can be had.
    bool ReserveCompanionNames(std::string& tmp);
    std::string MakeFileName(const std::string& tag, unsigned number) const;
    std::string GetBase() const;
    std::string GetExtension() const;
    bool StopsAfter(int step) const { return stopStep == step; }
    void SyncFolder() const;

    std::string folder;
    std::string name;
    int stopStep = 0;
    bool replaced = false;  // W6 done
};

} // namespace GAME
