#include "Main/Menus/PlayMenuStateFile.h"

#include <algorithm>

#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"
#include "Engine/Core/Utility.h"
#include "Engine/Files/FileAtomic.h"
#include "Engine/Framework/GameInfo.h"
#include "Main/Menus/PlayMenuChoices.h"

namespace GAME {

namespace {

int32_t PlayMenuStateClamp(int32_t value, int32_t low, int32_t high)
{
    // Upper bound first, then the lower one.
    return std::max(std::min(value, high), low);
}

// A u32 count then that many bytes, or that many UTF-16 units; refused (and
// nothing consumed past the count) when it does not fit the data or the
// bound. The engine's reader is not trusted with the wide form's bound here:
// the count is checked against the bytes left before anything is sized.
bool PlayMenuStateReadNarrow(BinaryReader& reader, std::string& out)
{
    if (!reader.CanRead(4))
        return false;
    const uint32_t count = reader.ReadUInt32();
    if (count > PlayMenuStateFile::kMaxStringLength || !reader.CanRead(count))
        return false;
    out.assign(reinterpret_cast<const char*>(reader.GetCurrent()), count);
    reader.Skip(count);
    return true;
}

bool PlayMenuStateReadWide(BinaryReader& reader, std::u16string& out)
{
    if (!reader.CanRead(4))
        return false;
    const uint32_t count = reader.ReadUInt32();
    if (count > PlayMenuStateFile::kMaxStringLength || !reader.CanReadElements(count, 2))
        return false;
    out.clear();
    out.reserve(count);
    for (uint32_t i = 0; i < count; ++i)
        out.push_back(static_cast<char16_t>(reader.ReadUInt16()));
    return true;
}

} // namespace

std::string PlayMenuStateFile::GetPath(const std::string& saveDataFolder, bool campaign)
{
    return saveDataFolder + (campaign ? "Main/PlayMenu.mnu" : "User/PlayMenu.mnu");
}

PlayMenuStateFile::LoadResult PlayMenuStateFile::Parse(const uint8_t* bytes, uint32_t size, PlayMenuChoices& choices,
                                                       GameInfo& info)
{
    choices.networkRole = 0;
    choices.internet = kDefaultInternet;
    info.SetDifficulty(0);
    info.SetLevelRange(kDefaultLevelRange);
    if (bytes == nullptr || size == 0)
        return LoadResult::Missing;

    BinaryReader reader(bytes, size);
    // Each field needs its whole width: a field cut by the end of the data
    // ends the load with what was read before it.
    auto readInt = [&](int32_t& value) {
        if (!reader.CanRead(4))
            return false;
        value = reader.ReadInt32();
        return true;
    };
    int32_t value = 0;
    if (!readInt(value))
        return LoadResult::Partial;
    choices.networkRole = PlayMenuStateClamp(value, 0, 2);
    if (!readInt(value))
        return LoadResult::Partial;
    choices.internet = PlayMenuStateClamp(value, 0, 1);

    std::u16string playerName;
    if (!PlayMenuStateReadWide(reader, playerName))
        return LoadResult::Partial;
    choices.ApplyPlayerInfo(info, playerName);

    std::string text;
    if (!PlayMenuStateReadNarrow(reader, text))
        return LoadResult::Partial;
    info.SetGameName(text);
    if (!PlayMenuStateReadNarrow(reader, text))
        return LoadResult::Partial;
    info.SetLevelName(text);

    if (!readInt(value))
        return LoadResult::Partial;
    info.SetMaxPlayers(static_cast<unsigned>(PlayMenuStateClamp(value, 2, 6)));
    if (!readInt(value))
        return LoadResult::Partial;
    info.SetLevelRange(static_cast<unsigned>(PlayMenuStateClamp(value, 0, 74)));
    if (!readInt(value))
        return LoadResult::Partial;
    info.SetDifficulty(static_cast<unsigned>(PlayMenuStateClamp(value, 0, 2)));
    return LoadResult::Complete;
}

PlayMenuStateFile::LoadResult PlayMenuStateFile::Load(const std::string& path, PlayMenuChoices& choices,
                                                      GameInfo& info)
{
    // An interrupted save is finished before the file is read.
    FileAtomic(path, 0).Recover();
    BinaryReader file(path);
    return Parse(file.GetData(), file.IsValid() ? file.GetSize() : 0, choices, info);
}

std::vector<uint8_t> PlayMenuStateFile::Encode(const PlayMenuChoices& choices, const GameInfo& info)
{
    BinaryWriter writer(256u);
    writer.WriteInt32(choices.networkRole);
    writer.WriteInt32(choices.internet);
    writer.WriteWideString(info.GetPlayerName());
    writer.WriteString(std::string(info.GetGameName()));
    writer.WriteString(info.GetLevelName());
    writer.WriteInt32(static_cast<int32_t>(info.GetMaxPlayers()));
    writer.WriteInt32(static_cast<int32_t>(info.GetLevelRange()));
    writer.WriteInt32(static_cast<int32_t>(info.GetDifficulty()));
    return writer.GetBytes();
}

bool PlayMenuStateFile::Save(const std::string& path, const PlayMenuChoices& choices, const GameInfo& info)
{
    const std::vector<uint8_t> bytes = Encode(choices, info);
    CreateDirectoryPath(path.substr(0, path.find_last_of('/') + 1));
    return FileAtomic(path, 0).Write(bytes.data(), static_cast<unsigned>(bytes.size()));
}

} // namespace GAME
