#pragma once

#include <cstdint>
#include <memory>

#include "Engine/Files/Archive.h"
#include "Engine/Files/File.h"

namespace GAME {

class FileSourceArchive;

// A file inside an archive, read into a buffer of its own. Each file keeps
// its own expanded-block cache, so files of one archive can be read on
// several threads, and sequential locks expand each block once.
class FileArchive : public File
{
public:
    FileArchive(FileSourceArchive* source, const Archive::FileEntry& entry, int index);
    ~FileArchive() override;

    FileArchive(const FileArchive&) = delete;
    FileArchive& operator=(const FileArchive&) = delete;

    FileSource* GetSource() const override;
    // Null for an empty or out-of-range request, a second lock before Unlock,
    // a source without an archive, a failed allocation or a failed read.
    // The bytes stay owned by the file.
    const unsigned char* Lock(uint32_t offset, uint32_t length) override;
    const unsigned char* Lock() override;
    void Unlock() override { locked = false; }
    // Archive files cannot be written.
    bool Write(uint32_t offset, const void* data, uint32_t length) override;
    uint32_t GetLength() const override { return entry.realSize; }

    int GetIndex() const { return index; }
    const Archive::FileEntry& GetEntry() const { return entry; }

private:
    FileSourceArchive* source;
    Archive::FileEntry entry; // a copy: the archive may reload its tables once idle
    int index;
    bool locked = false;
    std::unique_ptr<unsigned char[]> buffer;
    uint32_t capacity = 0;
    Archive::BlockBuffer blocks;
};

} // namespace GAME
