#pragma once

#include <cstdint>
#include <vector>

namespace GAME {

class GameActivity;
class GraphicsCanvas;

// Runs the installed game activities once a frame, in the order installed,
// and deletes each one as soon as it reports finished. Each activity gets the
// next serial id (from 1) when it is installed.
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

    // Takes ownership; the activity starts running at the next Update. Null
    // is ignored and uses no id. An activity already held gets a new id but
    // stays held once, so it is never deleted twice.
    void InstallActivity(GameActivity* activity);
    // As InstallActivity, but running at once, so the caller can look it up
    // in the same frame.
    void FastInstallActivity(GameActivity* activity);
    void Update(int milliseconds);
    // Deletes every activity, pending ones included: nothing installed in the
    // last frame of a game reaches the next one.
    void Clear();
    void Render(GraphicsCanvas& canvas) const;

    // Only running activities are searched.
    bool IsActivityActive(uint32_t id) const { return GetActivity(id) != nullptr; }
    GameActivity* GetActivity(uint32_t id) const;

    unsigned GetNumActivities() const { return static_cast<unsigned>(activities.size()); }
    // Installed since the last Update, in order.
    const std::vector<GameActivity*>& GetPendingActivities() const { return pending; }
    uint32_t GetLastId() const { return lastId; }

private:
    // False for null or an activity held already (its id is renewed).
    bool TakeId(GameActivity* activity);
    bool Holds(const GameActivity* activity) const;

    std::vector<GameActivity*> activities;
    std::vector<GameActivity*> pending;
    uint32_t lastId = 0;
};

} // namespace GAME
