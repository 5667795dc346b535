// What survives a region's unload: its level's state (in memory in a game, a
// temporary level file in the editor) and its revealed-area map, which lives
// in a ".fow" file under the save folder.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>

#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"
#include "Engine/Core/LogLine.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Levels/Level.h"
#include "Engine/Scene/FogOfWar.h"
#include "Engine/World/Streaming/FogOfWarSaveThread.h"
#include "Engine/World/Region.h"
#include "Engine/World/WorldVec3.h"

namespace GAME {

namespace {

constexpr uint32_t kSavedStateCapacity = 1024;

bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

// Region names come from map data: a name that could lead outside the save
// folder (absolute, a drive prefix, a ".." part) gets no fog-of-war file.
bool StaysInsideFolder(const std::string& name)
{
    if (name.empty() || IsSeparator(name[0]) || name.find(':') != std::string::npos)
        return false;
    std::size_t start = 0;
    while (start <= name.size())
    {
        std::size_t end = start;
        while (end < name.size() && !IsSeparator(name[end]))
            ++end;
        if (name.compare(start, end - start, "..") == 0 && end - start == 2)
            return false;
        start = end + 1;
    }
    return true;
}

int FogCells(float halfExtent)
{
    return static_cast<int>(2.0f * halfExtent);
}

} // namespace

bool Region::ShouldKeepLevelState()
{
    // Without an engine there is no network and no editor: an offline game.
    if (gEngine == nullptr)
        return true;
    return (gEngine->IsNetworkServer() || !gEngine->IsNetworkEnabled()) && !gEngine->IsEditorMode();
}

bool Region::SaveLevelState()
{
    savedLevelState.reset();
    Level* current = level.load();
    if (current == nullptr)
    {
        LogLine(2, "Error saving level state %s", name.c_str());
        return false;
    }
    auto writer = std::make_unique<BinaryWriter>(kSavedStateCapacity);
    if (!current->SaveState(writer.get()) || !writer->IsValid())
    {
        // A partial state is never applied.
        LogLine(2, "Error saving level state %s", name.c_str());
        return false;
    }
    savedLevelState = std::move(writer);
    LogLine(0, "Saved level state %s", name.c_str());
    return true;
}

bool Region::SaveTempLevel()
{
    Level* current = level.load();
    if (current == nullptr)
        return true;
    const std::string file = GetTempLevelFileName();
    bool saved;
    if (file == name)
    {
        saved = current->Save(file, false);
    }
    else
    {
        // A path of the system's temporary folder: the engine's file system
        // would place it below its own folders.
        const std::vector<uint8_t> bytes = current->SaveToMemory(false);
        BinaryWriter out(file);
        out.WriteBytes(bytes.data(), static_cast<uint32_t>(bytes.size()));
        saved = !bytes.empty() && out.Close();
    }
    if (!saved)
    {
        LogLine(2, "Error saving temp level %s", name.c_str());
        return false;
    }
    return true;
}

std::string Region::GetFogOfWarFileName() const
{
    // Without a save folder there is nowhere to keep the map.
    if (gEngine == nullptr || gEngine->GetSavePath().empty())
        return std::string();
    // The level file's four-character extension gives way to ".fow".
    if (name.size() <= 4 || !StaysInsideFolder(name))
        return std::string();
    return gEngine->GetSavePath() + "fow/" + name.substr(0, name.size() - 4) + ".fow";
}

std::string Region::GetTempLevelFileName() const
{
    std::size_t lastSeparator = std::string::npos;
    for (std::size_t i = 0; i < name.size(); ++i)
    {
        if (IsSeparator(name[i]))
            lastSeparator = i;
    }
    if (lastSeparator == std::string::npos)
        return name;
    const char* tmp = std::getenv("TMPDIR");
    std::string folder = tmp != nullptr && tmp[0] != '\0' ? tmp : "/tmp";
    if (!IsSeparator(folder.back()))
        folder += '/';
    // Named by the region's address, so that regions of one name in two
    // worlds keep apart.
    char address[32];
    std::snprintf(address, sizeof(address), "%08" PRIxPTR, reinterpret_cast<uintptr_t>(this));
    return folder + address + name.substr(lastSeparator + 1);
}

bool Region::LoadLevelFile(Level& into, bool restoring) const
{
    const std::string file = GetLoadFileName();
    if (file == name)
        return into.Load(file, restoring);
    // The editor's temporary level, outside the engine's file system.
    BinaryReader whole(file);
    return !whole.Failed() && into.Load(whole.GetData(), whole.GetSize(), restoring);
}

std::string Region::GetLoadFileName() const
{
    if (savedState && gEngine != nullptr && gEngine->IsEditorMode())
        return GetTempLevelFileName();
    return name;
}

void Region::WaitForFogOfWarSave()
{
    // A save still writing the file would race a read of it.
    if (fogSavePending && fogSaveThread)
        fogSaveThread->WaitForExit();
}

void Region::LoadFogOfWar()
{
    WaitForFogOfWarSave();
    CriticalSectionLock lock(fogLock);
    if (fogOfWar)
        return;
    auto map = std::make_unique<FogOfWar>();
    map->Initialize(FogCells(boundingBox.halfExtents.x), FogCells(boundingBox.halfExtents.z));
    const std::string file = GetFogOfWarFileName();
    if (!file.empty())
        map->Read(file);
    fogOfWar = std::move(map);
}

void Region::SaveFogOfWar()
{
    CriticalSectionLock lock(fogLock);
    if (fogOfWar)
    {
        const std::string file = GetFogOfWarFileName();
        if (!file.empty())
            fogOfWar->Write(file);
        fogOfWar.reset();
    }
    fogSavePending = false;
}

void Region::UnloadFOW()
{
    {
        CriticalSectionLock lock(fogLock);
        if (!fogOfWar || fogSavePending)
            return;
        // Device objects stay on the main thread.
        fogOfWar->DestroyTexture();
        fogSavePending = true;
    }
    if (!fogSaveThread)
        fogSaveThread = std::make_unique<FogOfWarSaveThread>(this);
    else
        fogSaveThread->WaitForExit(); // the previous save has ended: its flag was clear
    fogSaveThread->Start("Region::UnloadFOW");
    fogSaveThread->SetPriority(0);
}

bool Region::IsInFog(const WorldVec3& position)
{
    LoadFogOfWar();
    // Under the lock: a save started by an unload deletes the map.
    CriticalSectionLock lock(fogLock);
    if (!fogOfWar)
        return false;
    return fogOfWar->IsInFog(GetRelativePosition(position));
}

FogOfWar* Region::GetFogOfWar(bool auxiliary)
{
    if (auxiliary)
    {
        CriticalSectionLock lock(fogLock);
        if (!auxiliaryFogOfWar)
        {
            auxiliaryFogOfWar = std::make_unique<FogOfWar>();
            auxiliaryFogOfWar->Initialize(FogCells(boundingBox.halfExtents.x), FogCells(boundingBox.halfExtents.z));
        }
        return auxiliaryFogOfWar.get();
    }
    LoadFogOfWar();
    CriticalSectionLock lock(fogLock);
    return fogOfWar.get();
}

} // namespace GAME
