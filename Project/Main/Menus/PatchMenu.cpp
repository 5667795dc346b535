/*
 * Runs a patch download by polling the connection manager, which does the transfer and counts its
 * bytes. The constructor starts it; repeated Update calls then show progress, handle a cancel and
 * finish in Succeed or GoBack. Both set ended, which stops the polling, so an outcome is acted on
 * once. After a success only the saved message is still watched, and its closing requests the
 * quit.
 */
#include "Main/Menus/PatchMenu.h"

#include <algorithm>

#include "Engine/Core/Utility.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Framework/EngineServices.h"
#include "Engine/Net/Connections/ConnectionManager.h"
#include "Engine/Text/LocalizationManager.h"
#include "Main/Menus/MenuManager.h"
#include "Main/Widgets/MenuMessageBox.h"
#include "Main/Widgets/MenuProgressBox.h"

namespace GAME {

namespace {

ConnectionManager* PatchMenuConnections()
{
    return gEngine != nullptr ? gEngine->GetNetworkConnectionManager() : nullptr;
}

} // namespace

PatchMenu::PatchMenu(MenuControl* parent, MenuManager* owner, int previousState)
    : MenuDialogWindow(parent, owner), previousState(previousState)
{
    SetBackgroundColor(Color(0.0f, 0.0f, 0.0f, 0.5f));
    if (parent != nullptr)
        parent->AddChild(this);
    ConnectionManager* connections = PatchMenuConnections();
    if (connections == nullptr || !connections->DownloadPatch())
        GoBack();
}

void PatchMenu::GoBack()
{
    ended = true;
    if (MenuManager* owner = GetManager())
        owner->SetMenuState(previousState);
}

void PatchMenu::Succeed(const std::string& path)
{
    // Only a plain file name is kept as the patch program; nothing runs it.
    const std::string name = GetFileName(path);
    // Checked before anything is stored: a refused name leaves the engine's patch filename
    // unchanged and goes back like a failed download.
    if (gEngine == nullptr || !IsPlainFolderName(name)) {
        LogLine(1, "PatchMenu: Patch file download failed.");
        GoBack();
        return;
    }
    gEngine->SetPatchFilename(name);
    ended = true;
    const char16_t* text = LocalizationManager::Instance()->Localize("tagMenuUpdate03", Utf8ToUtf16(path));
    const std::u16string message = text != nullptr ? text : Utf8ToUtf16(path);
    savedBox = new MenuMessageBox(this, GetManager(), message, false);
    savedBox->SetText(message);
    AddChild(savedBox);
    BringChildToFront(savedBox);
}

void PatchMenu::Update()
{
    // Must come before the ended test: Succeed sets ended too, so in the other order the closing
    // of this box would go unnoticed.
    if (savedBox != nullptr) {
        // The player has read where the patch is: the program ends.
        if (savedBox->IsClosed()) {
            DeleteChild(savedBox);
            if (MenuManager* owner = GetManager())
                owner->quitRequested = true;
        }
        return;
    }
    ConnectionManager* connections = PatchMenuConnections();
    if (ended || connections == nullptr)
        return;
    // Sampled once so that all the steps below agree within one call.
    const bool complete = connections->IsDownloadComplete();
    // 1. The box appears with the first bytes.
    if (progressBox == nullptr && !complete && connections->GetDownloadBytesReceived() > 0) {
        progressBox = new MenuProgressBox(this, GetManager(), "tagMenuUpdate02", &going, true);
        AddChild(progressBox);
    }
    // 2. Progress, and a cancel of a download still running.
    if (progressBox != nullptr) {
        const unsigned size = connections->GetDownloadFileSize();
        // While the size is 0 the bar stands at 0 of 1. Larger counts are capped to fit an int:
        // 3000000000 bytes becomes 2147483647.
        progressBox->SetMaximum(size > 0 ? static_cast<int>(std::min(size, 0x7FFFFFFFu)) : 1);
        progressBox->SetValue(size > 0 ? static_cast<int>(std::min(connections->GetDownloadBytesReceived(), 0x7FFFFFFFu))
                                       : 0);
        // A box closed once the download is complete is no cancel; step 3 still decides the
        // outcome.
        if (progressBox->IsClosed() && !complete) {
            connections->CancelPatchDownload();
            GoBack();
            return;
        }
    }
    // 3. The end of the download.
    if (!complete)
        return;
    if (progressBox != nullptr)
        DeleteChild(progressBox);
    // Read before Succeed replaces it with the bare file name, since the message shows this path.
    // An empty one counts as a failure.
    const std::string path = gEngine != nullptr ? gEngine->GetPatchFilename() : std::string();
    if (connections->IsDownloadSuccessful() && !path.empty()) {
        Succeed(path);
        return;
    }
    LogLine(1, "PatchMenu: Patch file download failed.");
    GoBack();
}

} // namespace GAME
