#pragma once

#include <string>

#include "Support/Game/ControllerRecords.h"
#include "Support/Game/MovementWorld.h"
#include "Support/Game/SkillRecords.h"

namespace GAME {

class Character;
class ControllerBaseCharacter;
class PhysicsEngine;

// Whole fights in one loaded region of a real world: the movement world's
// open path floor searched by the real path-finding module, the headless
// engine's ODE simulation, a game engine over the records, game time from
// the fake clock and sounds on the recording backend (sound paks of class
// "RecordingSoundPak" note their plays). StepFrames runs the engine's frame
// and the region's own update, so characters, skill managers and
// controllers tick as they do in the game.
class FightWorldTest : public MovementWorldTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // `count` frames of `ms` game milliseconds each.
    void StepFrames(int count, int ms);
    // A controller made by class name or from a controller record (a path
    // with a '/'), registered with the object manager and driving the
    // character; null when nothing of that name makes a character controller.
    ControllerBaseCharacter* Attach(Character& character, const std::string& classOrRecord);
    template <typename T>
    T* AttachAs(Character& character, const std::string& classOrRecord)
    {
        return DynamicCast<T>(Attach(character, classOrRecord));
    }

    PhysicsEngine* physics = nullptr;
    ControllerRecords controllerRecords{records};
    SkillRecords skillRecords{records};
};

} // namespace GAME
