/*
 * Turns the advanced search's settings into a fixed-size byte record and back. Save encodes them
 * and hands the bytes to FileAtomic, while Load reads the file and leaves the checking of its
 * contents to Parse. Parse and Encode must go through the fields in the same order, as nothing in
 * the record names them.
 */
#include "Main/Menus/AdvancedSearchFile.h"

#include <algorithm>

#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"
#include "Engine/Core/Utility.h"
#include "Engine/Files/FileAtomic.h"

namespace GAME {

std::string AdvancedSearchFile::GetPath(const std::string& saveDataFolder)
{
    return saveDataFolder + "Main/AdvancedSearch.mnu";
}

bool AdvancedSearchFile::Parse(const uint8_t* bytes, uint32_t size, AdvancedSearchSettings& settings)
{
    if (bytes == nullptr || size < kSize)
        return false;
    BinaryReader reader(bytes, size);
    // Filled apart from the caller's settings, which are replaced only once the reads have
    // succeeded.
    AdvancedSearchSettings read;
    // A stored 12000 becomes 9999 and a stored -5 becomes 0.
    read.pingLimit = std::clamp(reader.ReadInt32(), 0, kMaxPingLimit);
    read.maxPlayersLimit = std::clamp(reader.ReadInt32(), 0, kMaxPlayersLimit);
    for (bool& hidden : read.hidden)
        hidden = reader.ReadUInt32() != 0;
    if (!reader.IsValid())
        return false;
    settings = read;
    return true;
}

bool AdvancedSearchFile::Load(const std::string& path, AdvancedSearchSettings& settings)
{
    // An interrupted save is finished before the file is read.
    FileAtomic(path, 0).Recover();
    BinaryReader file(path);
    return file.IsValid() && Parse(file.GetData(), file.GetSize(), settings);
}

std::vector<uint8_t> AdvancedSearchFile::Encode(const AdvancedSearchSettings& settings)
{
    BinaryWriter writer(kSize);
    writer.WriteInt32(settings.pingLimit);
    writer.WriteInt32(settings.maxPlayersLimit);
    for (bool hidden : settings.hidden)
        writer.WriteUInt32(hidden ? 1u : 0u);
    return writer.GetBytes();
}

bool AdvancedSearchFile::Save(const std::string& path, const AdvancedSearchSettings& settings)
{
    const std::vector<uint8_t> bytes = Encode(settings);
    // Cutting after the last slash leaves the folder: "save/Main/AdvancedSearch.mnu" gives
    // "save/Main/".
    CreateDirectoryPath(path.substr(0, path.find_last_of('/') + 1));
    return FileAtomic(path, 0).Write(bytes.data(), static_cast<unsigned>(bytes.size()));
}

} // namespace GAME
