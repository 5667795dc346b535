#pragma once

#include "Game/Control/Monster/ControllerMonster.h"

namespace GAME {

// Carries the boss's life from one form to the next: a form of stage 1
// gives up below half its life and stores what it kept; a form of stage 2
// starts with the stored life.
class ControllerHades : public ControllerMonster
{
    GAME_DECLARE_CLASS(ControllerHades)

public:
    void Load(const LoadTable& table) override;
    void InitialUpdate() override;
    void Update(int ms) override;

    int GetStage() const { return stage; }
    // The life the last stage-1 form handed on in this run; 0 for none.
    static int GetHandedOnLife() { return prevHealth; }
    // Forgets the stored life, as at the program's start.
    static void ResetHandOver();

private:
    int stage = 0;
    static int prevHealth;
    // Whether a stage-1 form stored its life in this run: a stage-2 form
    // loaded from a saved game without one keeps its own life.
    static bool handedOver;
};

} // namespace GAME
