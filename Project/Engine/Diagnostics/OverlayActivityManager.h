#pragma once

#include <vector>

namespace GAME {

class GraphicsCanvas;
class OverlayActivity;

// The overlay activities running over the game, in the order added. The
// engine updates them every frame; the program draws them over its
// interface. Finished activities stay, skipped, until removed or cleared.
class OverlayActivityManager
{
public:
    OverlayActivityManager() = default;
    ~OverlayActivityManager();

    OverlayActivityManager(const OverlayActivityManager&) = delete;
    OverlayActivityManager& operator=(const OverlayActivityManager&) = delete;

    // The manager owns the activity from then on. Null is ignored.
    void AddActivity(OverlayActivity* activity);
    // Removes every entry of the activity without deleting it: it is the
    // caller's again.
    void RemoveActivity(OverlayActivity* activity);
    // Updates, then renders, every activity not yet finished, in order.
    void Update(int elapsed);
    void Render(GraphicsCanvas& canvas) const;
    // Deletes every activity, first to last, and empties the list. An
    // activity added more than once is deleted once.
    void Clear();

    const std::vector<OverlayActivity*>& GetActivities() const { return activities; }

private:
    std::vector<OverlayActivity*> activities;
};

} // namespace GAME
