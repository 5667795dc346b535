// The patch check and download of ConnectionManager, through the matchmaking kit.
#include <string>

#include "Engine/Framework/Engine.h"
#include "Engine/Framework/EngineServices.h"
#include "Engine/Net/Connections/ConnectionManager.h"
#include "Engine/Net/Matchmaking/MatchmakingKit.h"
#include "Engine/Net/NetLog.h"
#include "Engine/Text/CodePage1252.h"

namespace GAME {

namespace {

// Looked up again on every callback instead of being passed as user data, so a callback that
// arrives when there is no engine or no manager is dropped, not sent through a stale pointer.
ConnectionManager* CurrentManager()
{
    return gEngine != nullptr ? gEngine->GetNetworkConnectionManager() : nullptr;
}

void PatchAnswered(bool available, bool /*mandatory*/, const std::u16string& versionName, int /*fileId*/,
                   const std::u16string& downloadUrl, void* /*userData*/)
{
    if (ConnectionManager* manager = CurrentManager())
        manager->UpdatePatchStatus(available, versionName.c_str(), downloadUrl.c_str());
}

void PatchDownloadProgress(int request, int state, const char* buffer, int64_t length, int64_t received,
                           int64_t total, void* /*userData*/)
{
    if (state != kHttpReceivingFile)
        return;
    if (ConnectionManager* manager = CurrentManager())
        manager->UpdatePatchDownloadStatus(request, received, total, buffer, length);
}

bool PatchDownloadCompleted(int request, int result, void* /*userData*/)
{
    if (ConnectionManager* manager = CurrentManager())
        manager->CompletePatchDownload(request, result);
    return true;
}

// Narrows the kit's 64-bit sizes to the unsigned counters without wrapping: -1 becomes 0, and
// 5000000000 becomes 4294967295.
unsigned ClampedSize(int64_t value)
{
    if (value < 0)
        return 0;
    return value > 0xFFFFFFFFll ? 0xFFFFFFFFu : static_cast<unsigned>(value);
}

} // namespace

// The answer does not come back as a return value: the call blocks while PatchAnswered passes it
// to UpdatePatchStatus, which sets patchAvailable for the code below to read. Clearing
// patchChecked first means that after a failed check DownloadPatch refuses, even if an earlier
// check had found an offer.
bool ConnectionManager::CheckForPatch(bool* available)
{
    patchChecked = false;
    if (MatchmakingKit::Current().CheckForPatch(kPatchProductId, Engine::GetVersion(), kPatchDistributionId,
                                                &PatchAnswered, true, nullptr) == 0)
    {
        if (available != nullptr)
            *available = false;
        return false;
    }
    patchChecked = true;
    if (available != nullptr)
        *available = patchAvailable;
    return true;
}

// Takes its own copies, because the pointers belong to strings of the callback's caller, while
// DownloadPatch may need them much later. A null pointer leaves that string empty.
void ConnectionManager::UpdatePatchStatus(bool available, const char16_t* versionName, const char16_t* url)
{
    patchAvailable = available;
    patchUrl.clear();
    patchVersionName.clear();
    if (url != nullptr)
        patchUrl = url;
    if (versionName != nullptr)
        patchVersionName = versionName;
}

bool ConnectionManager::DownloadPatch()
{
    if (!patchChecked || !patchAvailable)
        return false;
    // The version name comes from the network: it may only name a file in
    // the user folder, never a path elsewhere.
    const std::string name = Utf16ToCodePage1252(patchVersionName);
    // Without an engine the folder is empty and the download is refused below; that test also
    // makes folder.back() valid.
    const std::string folder = gEngine != nullptr ? gEngine->GetBaseUserPath() : std::string();
    if (!IsPlainFolderName(name) || folder.empty())
    {
        NetLog(1, "Refusing patch download: the version name is not a plain file name.");
        return false;
    }
    // Ends any earlier download before its file handle and request number are overwritten.
    CancelPatchDownload();
    // Adds a slash only where the folder lacks one: "/home/u" and "/home/u/" with version "1.2"
    // both give "/home/u/1.2.exe".
    const bool separated = folder.back() == '/' || folder.back() == '\\';
    const std::string path = folder + (separated ? "" : "/") + name + ".exe";
    patchFile = std::fopen(path.c_str(), "wb");
    if (patchFile == nullptr)
        return false;
    patchFilePath = path;
    downloadFileSize = 0;
    downloadBytesReceived = 0;
    downloadComplete = false;
    downloadSuccessful = false;
    // From here the request number ties the kit's callbacks to this download. A negative result is
    // an error code, and the other methods treat any negative number as no request.
    patchRequest =
        MatchmakingKit::Current().HttpStreamUrl(patchUrl, &PatchDownloadProgress, &PatchDownloadCompleted, nullptr);
    if (patchRequest < 0)
    {
        NetLog(1, "Http file download request failed with error %d.", patchRequest);
        ClosePatchFile();
        return false;
    }
    return true;
}

// Does nothing when no request or file is open, so it can be called at any time. It leaves
// downloadComplete and the byte counts alone; FailPatchDownload sets those itself.
void ConnectionManager::CancelPatchDownload()
{
    if (patchRequest >= 0)
        MatchmakingKit::Current().HttpCancelRequest(patchRequest);
    patchRequest = -1;
    ClosePatchFile();
}

void ConnectionManager::UpdatePatchDownloadStatus(int request, int64_t received, int64_t total, const char* buffer,
                                                  int64_t length)
{
    if (request != patchRequest || patchRequest < 0)
    {
        // A stray request is ended; the current download goes on.
        NetLog(1, "Received http file download progress callback for an invalid session.");
        MatchmakingKit::Current().HttpCancelRequest(request);
        return;
    }
    if (patchFile == nullptr)
    {
        NetLog(1, "Received http file download progress callback with no valid file pointer.");
        FailPatchDownload();
        return;
    }
    // Updated before the length test, so a step that brings no bytes still refreshes the progress
    // figures.
    downloadFileSize = ClampedSize(total);
    downloadBytesReceived = ClampedSize(received);
    if (length <= 0)
        return;
    // A short write, such as on a full disk, fails the whole download, and so does a null buffer
    // with a positive length.
    if (buffer != nullptr && std::fwrite(buffer, 1, static_cast<size_t>(length), patchFile) == static_cast<size_t>(length))
        return;
    NetLog(1, "File write error during http download.");
    FailPatchDownload();
}

void ConnectionManager::CompletePatchDownload(int request, int result)
{
    downloadSuccessful = false;
    // Success needs all of these: the current request, the kit's success result and a file still
    // open. The flush then forces out buffered bytes, so a write error that shows up only now
    // still counts as a failure.
    if (request == patchRequest && patchRequest >= 0 && result == kHttpSuccess && patchFile != nullptr)
    {
        // Only the file's name is kept: a downloaded program is never run.
        downloadSuccessful = std::fflush(patchFile) == 0;
        if (downloadSuccessful && gEngine != nullptr)
            gEngine->SetPatchFilename(patchFilePath);
    }
    if (!downloadSuccessful)
        NetLog(1, "Http file download failed with error %d.", result);
    if (request == patchRequest)
        patchRequest = -1;
    ClosePatchFile();
    downloadComplete = true;
}

void ConnectionManager::ClosePatchFile()
{
    if (patchFile != nullptr)
        std::fclose(patchFile);
    patchFile = nullptr;
}

// Ends the download from this side. downloadComplete becomes true with downloadSuccessful false,
// so a caller polling for the end stops waiting and sees the failure.
void ConnectionManager::FailPatchDownload()
{
    CancelPatchDownload();
    downloadFileSize = 0;
    downloadBytesReceived = 0;
    downloadComplete = true;
    downloadSuccessful = false;
}

} // namespace GAME
