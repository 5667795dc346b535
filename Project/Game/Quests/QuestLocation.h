#pragma once

#include "Engine/Models/Actor.h"

namespace GAME {

class WorldVec3;

// An invisible marker placed in levels. Its spawn, initial-update and
// destroy events let quest conditions and actions find it by record name;
// the quest repository creates entities at it. Seen only in the editor.
class QuestLocation : public Actor
{
    GAME_DECLARE_CLASS(QuestLocation)

public:
    QuestLocation();
    ~QuestLocation() override;

    void Load(const LoadTable& table) override;
    void InitialUpdate() override;
    void UpdateSelf(int elapsedMs) override;
    void DebugRender() {}
    void _DrawEditorArrow(const WorldVec3&) {}
};

} // namespace GAME
