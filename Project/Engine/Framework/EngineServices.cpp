/*
 * Implements a mixed set of engine services: entity replication to clients, diagnostics,
 * installation look-ups, record database switching, buffer signing and the statistics overlay.
 * Most methods forward to a service the engine holds and do nothing, or return null or false, when
 * it is absent. Frustum updates lead straight into the choice of entities a client should have.
 * The database methods share one flag that tells whether custom records lie on top of the main
 * ones, and signing shares a per-thread result buffer.
 */
#include "Engine/Framework/EngineServices.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <locale.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "Engine/Audio/SoundManager.h"
#include "Engine/Framework/Engine.h"
#include "Engine/World/Entity.h"
#include "Engine/Framework/Options.h"
#include "Engine/Diagnostics/Profiler.h"
#include "Engine/Diagnostics/ProfilerWidget.h"
#include "Engine/Diagnostics/StatisticsWidget.h"
#include "Engine/Diagnostics/SystemInspector.h"
#include "Engine/Files/Crc32.h"
#include "Engine/Files/FileSystem.h"
#include "Engine/Text/LocalizationManager.h"
#include "Engine/Net/Connections/ConnectionManager.h"
#include "Engine/Net/Connections/NetworkControllerBase.h"
#include "Engine/Net/Connections/NetworkEntityList.h"
#include "Engine/Net/Packets/NetworkPacketCreatorBase.h"
#include "Engine/Net/NetworkShim.h"
#include "Engine/Platform/Registry.h"
#include "Engine/Render/Particles/EffectResource.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/World/EntityListType.h"
#include "Engine/World/World.h"

namespace GAME {

namespace {

constexpr int kFrenchLanguage = 1;
constexpr int kGermanLanguage = 4;

// The signature buffer: 36 bytes of which the digest fills the first 20. One
// per thread, so that a signing thread never overwrites another's result.
constexpr size_t kSignatureBufferSize = 36;
thread_local unsigned char gSignature[kSignatureBufferSize];

// An installation folder as the look-ups hand it out: a backslash is added
// unless the text is empty, one character long or already ends in a
// separator.
std::string AsInstallFolder(std::string folder)
{
    if (folder.size() > 1 && folder.back() != '\\' && folder.back() != '/')
        folder += '\\';
    return folder;
}

} // namespace

// Any ".." is refused wherever it stands, so "a..b" fails as well as "../a". Bytes from 0x80 up
// pass, which lets UTF-8 names through.
bool IsPlainFolderName(const std::string& name)
{
    // 254 bytes leave room for the '_' that character folders begin with.
    if (name.empty() || name.size() > kMaxPlainFolderNameBytes || name.find("..") != std::string::npos)
        return false;
    for (const char c : name) {
        // Plain char may be signed: the byte 0xE9 would then be -23 and fail the test against 0x20
        // as if it were a control character.
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f || c == '/' || c == '\\')
            return false;
    }
    return true;
}

std::string FormatStatisticLine(const char* format, va_list args)
{
    if (format == nullptr)
        return std::string();
    // Overlay numbers read the same whatever locale the program set.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    // uselocale switches the calling thread only, so other threads keep their locale. If the "C"
    // locale could not be made, the line is formatted in the current one.
    const locale_t previous = cLocale != static_cast<locale_t>(nullptr) ? uselocale(cLocale) : nullptr;
    char line[kStatisticLineSize];
    const int written = std::vsnprintf(line, sizeof(line), format, args);
    if (previous != static_cast<locale_t>(nullptr))
        uselocale(previous);
    if (written < 0)
        return std::string();
    // vsnprintf returns the length the whole text would have had, not what fitted. The smaller of
    // that and the buffer size less its terminator is taken, so an overlong line is cut rather
    // than read past the buffer.
    return std::string(line, std::min(static_cast<size_t>(written), sizeof(line) - 1));
}

std::string FormatStatisticLine(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string line = FormatStatisticLine(format, args);
    va_end(args);
    return line;
}

// Brings one client's set of entities in line with its stored frustum: removals are sent first,
// then additions. It needs an active entry for the host, a world and a controller, and otherwise
// changes nothing.
void UpdateClientEntities(Engine& engine, int host)
{
    World* world = engine.GetWorld();
    NetworkEntityList* list = engine.GetNetworkEntityList();
    NetworkControllerBase* controller = engine.GetNetworkController();
    FrustumEntry* entry = list != nullptr ? list->GetClient(host) : nullptr;
    if (entry == nullptr || !entry->active || world == nullptr || controller == nullptr)
        return;

    // The view is widened by the inflation before the query, so entities just outside the client's
    // real frustum count as visible too.
    const WorldFrustum view(entry->frustum.GetRegion(),
                            entry->frustum.GetRegionFrustum().Offset(Engine::GetClientEntityInflation()));
    std::vector<Entity*> visible;
    world->GetEntitiesInFrustum(visible, view, false, EntityListInitialized, false, true);
    const auto isVisible = [&visible](Entity* entity) {
        return std::find(visible.begin(), visible.end(), entity) != visible.end();
    };

    // Gathered into a list first, so that the map is not being walked while the controller handles
    // the removals.
    std::vector<Entity*> gone;
    for (const auto& [entity, state] : entry->entities)
    {
        // Leaving the view is not enough: an entity whose recorded state is anything but -1 stays
        // with the client.
        if (state == -1 && !isVisible(entity))
            gone.push_back(entity);
    }
    if (!gone.empty())
    {
        engine.Log(LogPriorityInfo, "Calling RemoveEntities from Engine::UpdateClientEntities (host %d).", host);
        controller->RemoveEntitiesFromClient(host, gone);
        engine.Log(LogPriorityInfo, "RemoveEntity call complete.");
    }

    for (Entity* entity : visible)
    {
        // The controller records what it adds, so the map is looked up afresh.
        if (entity == nullptr || !entity->ShouldServerSpawn() || entry->entities.count(entity) != 0)
            continue;
        controller->AddEntityToClient(host, entity);
        engine.Log(LogPriorityInfo, "Server added %s (id %d) to client %d", entity->GetObjectName(),
                   static_cast<int>(entity->GetObjectId()), host);
    }
}

// ---- Network diagnostics ----

void Engine::DumpHostTable()
{
    if (activeConnectionManager != nullptr)
        activeConnectionManager.load()->DumpHostTable();
}

void Engine::DumpNetworkStats()
{
    if (activeConnectionManager != nullptr)
        activeConnectionManager.load()->DumpStats();
}

void Engine::SetNetworkLogging(bool enable)
{
    if (activeConnectionManager != nullptr)
        activeConnectionManager.load()->SetNetworkLogging(enable);
}

// The connection manager and the shim are switched independently; either may be missing without
// affecting the other.
void Engine::SetNetworkStats(bool enable)
{
    if (activeConnectionManager != nullptr)
        activeConnectionManager.load()->SetNetworkStatisticsGathering(enable);
    if (activeNetworkShim != nullptr)
        activeNetworkShim.load()->SetNetworkStats(enable);
}

NetPacket* Engine::CreateNetPacket(PACKET_TYPE type)
{
    return packetCreator != nullptr ? packetCreator->Create(type) : nullptr;
}

void Engine::DumpCharacterStatsToFile(const char* path)
{
    if (activeNetworkShim != nullptr && path != nullptr)
        activeNetworkShim.load()->DumpPacketStatsToFile(path);
}

// Works only on a server and only for a host that has an entry in the replication list. The
// frustum is stored before the update because UpdateClientEntities reads it back from the entry.
void Engine::UpdateFrustum(int host, const WorldFrustum& frustum)
{
    if (!IsNetworkServer())
        return;
    NetworkEntityList* list = GetNetworkEntityList();
    FrustumEntry* entry = list != nullptr ? list->GetClient(host) : nullptr;
    if (entry == nullptr)
        return;
    entry->frustum = frustum;
    UpdateClientEntities(*this, host);
}

// ---- Screenshots and resources ----

bool Engine::SaveScreenShot(const char* path)
{
    return graphicsEngine != nullptr && path != nullptr && graphicsEngine->SaveScreenShot(path);
}

// Both services write to the same open file, graphics first and then sound. An existing file is
// replaced, even if neither service is there to write anything.
void Engine::WriteResourceLog(const char* path)
{
    if (path == nullptr)
        return;
    FILE* file = std::fopen(ToSystemPath(path).c_str(), "wb");
    if (file == nullptr)
        return;
    if (graphicsEngine != nullptr)
        graphicsEngine->WriteResourceLog(file);
    if (soundManager != nullptr)
        soundManager->WriteResourceLog(file);
    std::fclose(file);
}

void Engine::GetBaseDataPathFromOptions(std::string& path, bool /*unused*/)
{
    std::string folder = GetOptions()->GetString(Options::datapath);
    // One trailing separator is taken off before the directory test and a backslash put back after
    // it, so "data/" and "data" both give "data\".
    if (!folder.empty() && (folder.back() == '\\' || folder.back() == '/'))
        folder.pop_back();
    if (folder.empty() || !IsDirectory(folder))
    {
        // An unset option or one that names no directory yields an empty path, never a stale value
        // from the caller.
        path.clear();
        return;
    }
    path = folder + '\\';
}

// ---- Installation and versions ----

void Engine::GetExpectedKVVersion(std::string& version)
{
    version = "1.30";
}

bool Engine::GetInstallPath(std::string& path)
{
    std::string folder;
    if (!ReadRegistryString(kBaseGameKey, kInstallLocationValue, folder))
        return false;
    path = AsInstallFolder(folder);
    return true;
}

// False does not mean that the path is unset: without a registry entry it receives the current
// directory, which GetKVGermanOrFrenchVOPatchName relies on.
bool Engine::GetKVZInstallPath(std::string& path)
{
    std::string folder;
    if (ReadRegistryString(kExpansionKey, kInstallLocationValue, folder))
    {
        path = AsInstallFolder(folder);
        return true;
    }
    std::error_code error;
    path = std::filesystem::current_path(error).string() + "/";
    return false;
}

// Tries the stored version first and the program file's checksum second. On false the caller still
// gets "0.00", since that is set before either attempt.
bool Engine::GetKVVersion(std::string& version)
{
    version = "0.00";
    std::string stored;
    if (ReadRegistryString(kBaseGameKey, kVersionValue, stored))
    {
        version = stored;
        return true;
    }

    // Older installations wrote no version: recognise the 1.30 program file
    // and write the value for next time.
    std::string installPath;
    if (!GetInstallPath(installPath))
        return false;
    std::vector<unsigned char> program;
    // Crc32 takes its length as an int, so a file larger than INT_MAX is turned away before the
    // cast.
    if (!ReadWholeFile(installPath + "\\Kestrova.exe", program) || program.size() > INT_MAX)
        return false;
    if (Crc32(program.data(), static_cast<int>(program.size())) != kBaseGame130ProgramChecksum)
        return false;
    version = "1.30";
    Registry::WriteString(kBaseGameKey, kVersionValue, version);
    return true;
}

// Two empty strings mean there is no patch to run, either because it is marked as installed or
// because the language is neither French nor German.
void Engine::GetKVGermanOrFrenchVOPatchName(std::string& program, std::string& textTag)
{
    program.clear();
    textTag.clear();
    uint32_t installed = 0;
    // Only a stored value of exactly 1 counts as installed; a missing value or a 0 still leads to
    // the patch.
    if (ReadRegistryDword(kBaseGameKey, kVoicePatchInstalledValue, installed) && installed == 1)
        return;

    const int language = LocalizationManager::Instance()->GetCurrentLanguage();
    const char* patch = nullptr;
    if (language == kFrenchLanguage)
    {
        patch = "Patch/FrenchVOPatch.exe";
        textTag = "xtagFrenchPatch";
    }
    else if (language == kGermanLanguage)
    {
        patch = "Patch/GermanVOPatch.exe";
        textTag = "xtagGermanPatch";
    }
    else
    {
        return;
    }
    // The result is ignored on purpose of the fallback: with no registered folder, the patch is
    // named relative to the current directory.
    GetKVZInstallPath(program);
    program += patch;
}

// Writes the same value that GetKVGermanOrFrenchVOPatchName tests, so the patch is not named again
// afterwards.
void Engine::SetRanKVGermanOrFrenchVOPatch()
{
    Registry::WriteDword(kBaseGameKey, kVoicePatchInstalledValue, 1);
}

// ---- Record databases ----

void Engine::LoadCustomMapDatabase(const std::string& path)
{
    // LoadMainDatabase clears the record cache first.
    LoadMainDatabase();
    LoadDatabase(path);
    // CleanseDatabase reloads the main records only when this is set, so any load of extra records
    // has to set it.
    customDatabaseLoaded = true;
}

// Reloading the main database is what drops the custom records. Without custom records it returns
// at once, so repeated calls cost nothing.
void Engine::CleanseDatabase()
{
    if (!customDatabaseLoaded)
        return;
    LoadMainDatabase();
    customDatabaseLoaded = false;
}

bool Engine::InitializeMod(const std::string& modName, const std::string& folder)
{
    // The name becomes a folder and a file name under the user's folder: one
    // that could climb out of "CustomMaps" or name another folder is refused
    // before anything changes.
    if (!IsPlainFolderName(modName))
    {
        Log(LogPriorityError, "Refusing mod name that is not a plain folder name: %s", modName.c_str());
        return false;
    }
    // The name is used twice below: "Foo" gives "CustomMaps/Foo/Resources" for files and
    // "CustomMaps/Foo/Database/Foo.arz" for records.
    const std::string modFolder = folder + "CustomMaps/" + modName;

    if (fileSystem != nullptr)
    {
        // The previous mod's sources go first, so the partition holds this mod's resources alone.
        fileSystem->RemoveSourcesFromPartition(FileSystem::PartitionMod);
        fileSystem->AddSource(FileSystem::PartitionMod, modFolder + "/Resources", nullptr, false, true, false);
    }

    // The main records are loaded again before the mod's, so nothing from an earlier mod or custom
    // map remains beneath them.
    LoadMainDatabase();
    LoadDatabase(modFolder + "/Database/" + modName + ".arz");
    customDatabaseLoaded = true;

    // Comes after the partition has been switched to the new mod's resources.
    LocalizationManager::Instance()->LoadModStrings();
    return true;
}

// ---- Signature ----

const unsigned char* Engine::AuthenticateBuffer(const unsigned char* data, unsigned long length,
                                                unsigned* digestLength)
{
    // Length and buffer are reset before any check, so every failure leaves a zero length and a
    // zeroed signature beside the null result.
    if (digestLength != nullptr)
        *digestLength = 0;
    std::memset(gSignature, 0, sizeof(gSignature));
    // A null pointer is accepted only with a length of 0, which signs an empty message.
    if (data == nullptr && length != 0)
        return nullptr;

    // The registry is read once per engine and the outcome kept, found or not. A later change to
    // the value has no effect on this engine.
    if (!signingSettingRead)
    {
        std::string text;
        if (Registry::ReadString(kBaseGameKey, kSigningTextValue, text))
            signingSetting = text;
        signingSettingRead = true;
    }
    const std::string& signingText = signingSetting ? *signingSetting : installationText;

    unsigned char key[EVP_MAX_MD_SIZE];
    unsigned keyLength = 0;
    // The text is hashed to a 16-byte MD5 digest, which serves as the HMAC key whatever the length
    // of the text.
    if (EVP_Digest(signingText.data(), signingText.size(), key, &keyLength, EVP_md5(), nullptr) != 1)
        return nullptr;

    static const unsigned char kNoBytes = 0;
    unsigned signatureLength = 0;
    if (HMAC(EVP_sha1(), key, static_cast<int>(keyLength), data != nullptr ? data : &kNoBytes, length, gSignature,
             &signatureLength) == nullptr)
    {
        std::memset(gSignature, 0, sizeof(gSignature));
        return nullptr;
    }
    if (digestLength != nullptr)
        *digestLength = signatureLength;
    // Points into the calling thread's own buffer: the next call on this thread overwrites it, so
    // copy the bytes to keep them. The caller must not free it.
    return gSignature;
}

// ---- Game information ----

void Engine::ImplantStatisticRunGameInfo(unsigned difficulty, unsigned level)
{
    gameInfo.SetDifficulty(difficulty);
    gameInfo.SetPlayerLevel(level);
    gameInfo.SetNumOfPlayers(1);
}

void Engine::AddStatisticText(const char* format, ...)
{
    if (format == nullptr || statisticsDisplay == nullptr)
        return;
    va_list args;
    va_start(args, format);
    // Formatted here because the arguments are valid only until va_end; the display receives
    // finished text.
    const std::string line = FormatStatisticLine(format, args);
    va_end(args);
    statisticsDisplay->AddStatisticText(line);
}

void Engine::AddStatisticGraph(const char* text, float length, const Color& color)
{
    if (statisticsDisplay != nullptr)
        statisticsDisplay->AddStatisticGraph(text != nullptr ? text : "", length, color);
}

void Engine::DumpProfiler()
{
    Profile::DumpToFile(GetBaseUserPath() + "/Profile.xml");
}

// The resource managers are registered only when the inspector is first made; later calls just
// show it again.
void Engine::ShowSystemInspector()
{
    if (systemInspector == nullptr)
    {
        systemInspector = new SystemInspector();
        systemInspector->RegisterResourceManager(effectResourceManager);
        if (graphicsEngine != nullptr)
        {
            systemInspector->RegisterResourceManager(graphicsEngine->GetFontManager());
            systemInspector->RegisterResourceManager(graphicsEngine->GetMeshManager());
            systemInspector->RegisterResourceManager(graphicsEngine->GetShaderManager());
            systemInspector->RegisterResourceManager(graphicsEngine->GetTextureManager());
            systemInspector->RegisterResourceManager(graphicsEngine->GetAnimationManager());
        }
    }
    systemInspector->Show();
}

void Engine::ShowProfiler(bool show)
{
    if (profilerDisplay != nullptr)
        profilerDisplay->Show(show);
    // Profiling is switched even when there is no display to show it, so data can still be
    // gathered for DumpProfiler.
    Profile::Enable(show);
}

// True means only that a world was queried, so the list may still be empty. Without a world the
// caller's list is left untouched.
bool Engine::GetEntitiesInPriorFrameFrustum(std::vector<Entity*>& entities)
{
    if (world == nullptr)
        return false;
    world->GetEntitiesInFrustum(entities, priorFrameFrustum, false, EntityListInitialized, false, true);
    return true;
}

} // namespace GAME
