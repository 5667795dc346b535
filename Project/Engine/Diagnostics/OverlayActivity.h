#pragma once

namespace GAME {

class GraphicsCanvas;

// A short, self-contained screen animation drawn over the game until it
// says it is finished. Owned and deleted through this base by the overlay
// activity manager.
class OverlayActivity
{
public:
    OverlayActivity() = default;
    virtual ~OverlayActivity();

    OverlayActivity(const OverlayActivity&) = delete;
    OverlayActivity& operator=(const OverlayActivity&) = delete;

    // Advances the animation by the game milliseconds of a frame.
    virtual void Update(int elapsed) = 0;
    virtual void Render(GraphicsCanvas& canvas) = 0;

    bool Finished() const { return finished; }

protected:
    void SetFinished() { finished = true; }

private:
    bool finished = false;
};

} // namespace GAME
