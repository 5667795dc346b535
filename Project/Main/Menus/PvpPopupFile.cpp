/*
 * Keeps one yes-or-no choice in a small file, with yes as the answer whenever the file gives none.
 * Load finishes an interrupted write, reads the bytes and hands them to Parse; Save takes its
 * bytes from Encode.
 */
#include "Main/Menus/PvpPopupFile.h"

#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"
#include "Engine/Core/Utility.h"
#include "Engine/Files/FileAtomic.h"

namespace GAME {

bool PvpPopupFile::Parse(const uint8_t* bytes, uint32_t size)
{
    if (bytes == nullptr)
        return true;
    BinaryReader reader(bytes, size);
    if (!reader.CanRead(4))
        return true;
    return reader.ReadUInt32() != 0;
}

std::vector<uint8_t> PvpPopupFile::Encode(bool showAgain)
{
    BinaryWriter writer(4u);
    writer.WriteUInt32(showAgain ? 1u : 0u);
    return writer.GetBytes();
}

bool PvpPopupFile::Load(const std::string& path)
{
    // A save cut short by a crash is finished before the file is read.
    FileAtomic(path, 0).Recover();
    BinaryReader file(path);
    if (!file.IsValid())
        return true;
    return Parse(file.GetData(), file.GetSize());
}

bool PvpPopupFile::Save(const std::string& path, bool showAgain)
{
    const std::vector<uint8_t> bytes = Encode(showAgain);
    // Keeps the last '/': "a/b.mnu" gives "a/". Without a '/', npos + 1 wraps to 0 and the folder
    // is empty.
    CreateDirectoryPath(path.substr(0, path.find_last_of('/') + 1));
    return FileAtomic(path, 0).Write(bytes.data(), static_cast<unsigned>(bytes.size()));
}

} // namespace GAME
