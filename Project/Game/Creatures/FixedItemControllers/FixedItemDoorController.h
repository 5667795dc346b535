#pragma once

#include "Game/Creatures/FixedItemControllers/FixedItemController.h"

namespace GAME {

// A door: a touch opens a closed door and closes an open one unless it opens
// only; an auto-closing door shuts once no living, visible player stands in
// its doorway. State changes made by others (quests) are followed.
class FixedItemDoorController : public FixedItemController
{
public:
    enum Phase : int32_t
    {
        PhaseClosed = 1,
        PhaseClosing = 2,
        PhaseOpening = 3,
        PhaseOpen = 4,
    };

    void LoadFromDatabase(const std::string& record) override;
    void InitialUpdate() override;
    void TouchedByActor() override;
    void AnimationCallback(int channel, const Name& event) override;
    void Update(int elapsedMs) override;

    int32_t GetPhase() const { return phase; }
    bool IsOpenOnly() const { return openOnly; }

private:
    // Whether a living player who is not hiding stands in the doorway.
    bool IsDoorwayOccupied() const;

    int32_t phase = 0;
    bool openOnly = false;
    FixedItem_State initialState = FixedItemState_None;
};

} // namespace GAME
