#pragma once

#include "Engine/Models/Actor.h"

namespace GAME {

// A point the boss Vozodir teleports to: placed by the level designer,
// grouped in the boss's instance groups, seen only in the editor.
class VozodirTeleportPoint : public Actor
{
    GAME_DECLARE_CLASS(VozodirTeleportPoint)

public:
    // The editor's filter kind of the points.
    static constexpr int kEditorFilterKind = 7;

    VozodirTeleportPoint();
    ~VozodirTeleportPoint() override;

    void InitialUpdate() override;
};

} // namespace GAME
