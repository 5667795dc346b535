#pragma once

#include <memory>
#include <vector>

namespace GAME {

class GameActivity;
class GraphicsCanvas;

// Runs the installed game activities once a frame, in the order installed,
// and deletes each one as soon as it reports finished.
class ActivityManager
{
public:
    // The one manager, made on first use.
    static ActivityManager& Get();
    // Deletes the manager with every activity still installed.
    static void Destroy();

    ActivityManager() = default;
    ~ActivityManager();

    ActivityManager(const ActivityManager&) = delete;
    ActivityManager& operator=(const ActivityManager&) = delete;

    // Takes ownership; null or an activity already installed is refused.
    bool InstallActivity(GameActivity* activity);
    void Update(int milliseconds);
    // Deletes every installed activity.
    void Clear();
    void Render(GraphicsCanvas& canvas);

    unsigned GetNumActivities() const { return static_cast<unsigned>(activities.size()); }

private:
    std::vector<GameActivity*> activities;
};

} // namespace GAME
