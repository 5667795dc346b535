// The file system over an archive: mount the bytes as an archive source, then
// open, lock whole and in ranges, and stream every file it lists. A lock hands
// back the file's length and a range lock agrees with the whole.
#include "Engine/Files/File.h"
#include "Engine/Files/FileStream.h"
#include "Engine/Files/FileSystem.h"
#include "FuzzSupport.h"

#include <algorithm>

using namespace GAME;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const Fuzz::ScratchFolder& folder = Fuzz::ScratchFolder::Get();
    folder.Clear();
    folder.Write("input.arc", data, size);

    FileSystem files;
    if (!files.AddSourceArchive(FileSystem::PartitionBase, folder.Path("input.arc"), "mount", false))
        return 0;
    std::vector<std::string> names;
    files.GetFileList(names);
    for (const std::string& name : names) {
        files.DoesFileExist(name.c_str());
        File* file = files.OpenFile(name.c_str(), FileMode::Read);
        if (file == nullptr)
            continue;
        const uint32_t length = file->GetLength();
        const unsigned char* whole = file->Lock();
        std::vector<unsigned char> copy;
        if (whole != nullptr)
            copy.assign(whole, whole + length);
        file->Unlock();
        const uint32_t offset = length / 3;
        const uint32_t count = std::min<uint32_t>(length - offset, 100);
        const unsigned char* range = file->Lock(offset, count);
        if (range != nullptr && whole != nullptr)
            FUZZ_CHECK(std::memcmp(range, copy.data() + offset, count) == 0);
        file->Unlock();
        files.CloseFile(file);

        if (FileStream* stream = files.OpenFileStream(name.c_str())) {
            for (uint32_t chunk = 0; chunk <= length / 4096 + 2; ++chunk) {
                const int result = stream->ReadNext(4096);
                if (result == FileStream::Done || result == FileStream::Failed)
                    break;
            }
            files.CloseFileStream(stream);
        }
    }
    return 0;
}
