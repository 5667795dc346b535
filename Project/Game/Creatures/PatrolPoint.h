#pragma once

#include "Engine/Models/Actor.h"

namespace GAME {

// One stop of a monster's patrol route. Only the level editor shows it.
class PatrolPoint : public Actor
{
    GAME_DECLARE_CLASS(PatrolPoint)

public:
    // The editor filter's category of patrol points.
    static constexpr int kEditorFilterCategory = 5;

    PatrolPoint();
    ~PatrolPoint() override;

    void InitialUpdate() override;
};

} // namespace GAME
