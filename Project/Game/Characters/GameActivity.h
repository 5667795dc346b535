#pragma once

namespace GAME {

class GraphicsCanvas;

// Something the game runs every frame until it reports finished, such as
// reloading the regions around the player. Installed with the activity
// manager, which owns and deletes it.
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
    // Kept for activities that need a hook; does nothing by default.
    virtual void Reserved() {}
};

} // namespace GAME
