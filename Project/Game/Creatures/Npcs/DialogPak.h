#pragma once

#include <string>

#include "Game/Creatures/Npcs/Speakable.h"

namespace GAME {

class Dialog;
class Trigger;

// A pack of lines that chooses which one comes next and speaks it. What the
// packs share lives here: the line being spoken, the caller's completion
// callback and the pack's own callback that the line calls back through.
class DialogPak : public Speakable
{
public:
    DialogPak() = default;
    ~DialogPak() override;
    DialogPak(const DialogPak&) = delete;
    DialogPak& operator=(const DialogPak&) = delete;

    void Update(int elapsedMs) override;
    // Stops the line being spoken (its caller hears of it), chooses the next
    // line and speaks it; the new caller is told when that one ends.
    void Speak2D(Npc* speaker, VoidCallbackFunctor* onComplete) override;
    void Speak3D(Npc* speaker, VoidCallbackFunctor* onComplete, const WorldVec3& position) override;
    void Stop() override;
    void SetVolumeFade(float fade) override;
    std::u16string GetText() const override;
    bool IsSpeaking() const override;

    virtual void AddDialog(Dialog* dialog) = 0;
    virtual void SetIrritationRoundTrips(int roundTrips) = 0;
    virtual void ResetDialogs() = 0;
    // The line ends: no current line, and the caller's callback runs.
    virtual void OnDialogComplete();
    // Deletes a callback object the pack created.
    virtual void ReleaseCallback(VoidCallbackFunctor* callback);
    virtual bool Load(const std::string& record) = 0;
    virtual void ResetIrritation() = 0;
    virtual bool IsIrritated() const = 0;
    // Seconds.
    virtual int GetShortGreetingTime() const { return shortGreetingTime; }
    virtual float GetResetDistance() const { return resetDistance; }

    Dialog* GetCurrentDialog() const { return current; }
    bool IsSequential() const { return sequential; }

protected:
    // The next line to speak; returning the current line leaves it unchanged.
    virtual Dialog* ChooseNextDialog() = 0;

    Dialog* current = nullptr;
    VoidCallbackFunctor* callerCallback = nullptr;
    int shortGreetingTime = 10;
    float resetDistance = 10.0f;
    bool sequential = false;

private:
    void Speak(Npc* speaker, VoidCallbackFunctor* onComplete, const WorldVec3* position);
    void OnLineComplete(Trigger*) { OnDialogComplete(); }

    VoidCallbackFunctor* ownCallback = nullptr;
};

} // namespace GAME
