#pragma once

#include "Game/Control/ControllerBaseCharacter.h"

namespace GAME {

class Character;

// A controller that decides nothing (its frame does not run, so no idle
// action takes over) and counts what the character tells it.
class RecordingController : public ControllerBaseCharacter
{
    GAME_DECLARE_CLASS(RecordingController)

public:
    // Made through the object manager and attached to the character.
    static RecordingController* AttachTo(Character& character);

    void Update(int /*ms*/) override {}
    void EndOfPathReached() override { ++endsOfPath; }
    void LostSlot() override { ++lostSlots; }

    int endsOfPath = 0;
    int lostSlots = 0;
};

} // namespace GAME
