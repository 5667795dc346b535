#pragma once

#include <cstdint>

namespace GAME {

class GraphicsCanvas;

// Something the game runs every frame until it reports finished, such as
// reloading the regions around the player. Installed with the activity
// manager, which owns and deletes it and gives it its id.
class GameActivity
{
public:
    GameActivity() = default;
    virtual ~GameActivity() = default;

    GameActivity(const GameActivity&) = delete;
    GameActivity& operator=(const GameActivity&) = delete;

    virtual void Update(int milliseconds) = 0;
    virtual void Render(GraphicsCanvas& canvas) = 0;
    virtual bool IsFinished() const = 0;
    // Kept for activities that need a hook; the manager never calls it.
    virtual void Reserved() {}

    // 0 until installed; lets the installer ask later whether it still runs.
    uint32_t GetId() const { return id; }

private:
    friend class ActivityManager;
    uint32_t id = 0;
};

} // namespace GAME
