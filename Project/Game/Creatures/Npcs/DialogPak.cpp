/*
 * Speaks one line at a time for the derived packs, which supply ChooseNextDialog. Speak gives the
 * chosen line a callback of the pack's own; when the line completes, that callback leads to
 * OnDialogComplete, which clears the current line and then tells the caller. Updates, stops and
 * fades are passed on to the current line.
 */
#include "Game/Creatures/Npcs/DialogPak.h"

#include "Engine/Triggers/CallbackFunctor.h"
#include "Engine/World/WorldVec3.h"
#include "Game/Creatures/Npcs/Dialog.h"

namespace GAME {

DialogPak::~DialogPak()
{
    ReleaseCallback(ownCallback);
}

void DialogPak::ReleaseCallback(VoidCallbackFunctor* callback)
{
    if (callback == nullptr)
        return;
    // Forgotten before the release, so that ownCallback does not keep pointing at a released
    // object.
    if (callback == ownCallback)
        ownCallback = nullptr;
    callback->Release();
}

void DialogPak::Update(int elapsedMs)
{
    if (current != nullptr)
        current->Update(elapsedMs);
}

void DialogPak::Speak2D(Npc* speaker, VoidCallbackFunctor* onComplete)
{
    Speak(speaker, onComplete, nullptr);
}

void DialogPak::Speak3D(Npc* speaker, VoidCallbackFunctor* onComplete, const WorldVec3& position)
{
    Speak(speaker, onComplete, &position);
}

void DialogPak::Speak(Npc* speaker, VoidCallbackFunctor* onComplete, const WorldVec3* position)
{
    // Stopping runs the previous caller's callback, so it has to happen before callerCallback is
    // replaced below.
    if (current != nullptr)
        current->Stop();
    current = ChooseNextDialog();
    callerCallback = onComplete;
    // The old callback can go only now, as the Stop above still calls through it.
    ReleaseCallback(ownCallback);
    ownCallback = new VoidMemberFunctor<DialogPak>(this, &DialogPak::OnLineComplete);
    if (current == nullptr)
        return;
    if (position != nullptr)
        current->Speak3D(speaker, ownCallback, *position);
    else
        current->Speak2D(speaker, ownCallback);
}

void DialogPak::Stop()
{
    if (current != nullptr)
        current->Stop();
}

void DialogPak::SetVolumeFade(float fade)
{
    if (current != nullptr)
        current->SetVolumeFade(fade);
}

std::u16string DialogPak::GetText() const
{
    return current != nullptr ? current->GetText() : std::u16string();
}

bool DialogPak::IsSpeaking() const
{
    return current != nullptr && current->IsSpeaking();
}

void DialogPak::OnDialogComplete()
{
    current = nullptr;
    // Taken first: the caller may speak the pack again from its callback.
    VoidCallbackFunctor* callback = callerCallback;
    callerCallback = nullptr;
    if (callback != nullptr)
        callback->Call(nullptr);
}

} // namespace GAME
