#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "Engine/Files/File.h"

namespace GAME {

// A file of a folder source. Read mode hands out read-only mapped views of
// the file, never copies; write mode writes through a standard-library file.
class FileDirectory : public File
{
public:
    explicit FileDirectory(FileSource* source);
    ~FileDirectory() override;

    FileDirectory(const FileDirectory&) = delete;
    FileDirectory& operator=(const FileDirectory&) = delete;

    // Read: the file must be a regular file below 4 GiB. Write: creates the
    // missing folders of the path and creates or truncates the file. Other
    // modes open nothing and succeed.
    bool Open(const std::string& path, FileMode mode);

    FileSource* GetSource() const override { return source; }
    // Null without a mapping (write mode, an empty file) or for a range past
    // the end. A length of 0 maps from the offset to the end of the file.
    const unsigned char* Lock(uint32_t offset, uint32_t length) override;
    const unsigned char* Lock() override;
    // Releases every view handed out since the last Unlock.
    void Unlock() override;
    bool Write(uint32_t offset, const void* data, uint32_t length) override;
    // The size when opened for reading; 0 in write mode.
    uint32_t GetLength() const override { return size; }

    const std::string& GetPath() const { return path; }
    FileMode GetMode() const { return mode; }

private:
    struct View
    {
        void* base = nullptr;
        size_t length = 0;
    };

    FileSource* source;
    std::string path;
    FileMode mode = FileMode::Read;
    int handle = -1;
    uint32_t size = 0;
    bool mapped = false; // a non-empty file open for reading
    // Views are kept until Unlock, so a second Lock before Unlock neither
    // invalidates the first pointer nor leaks its view.
    std::vector<View> views;
    std::FILE* writeFile = nullptr;
};

} // namespace GAME
