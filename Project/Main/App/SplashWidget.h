#pragma once

#include <string>

#include "Engine/Display/DisplayWidget.h"
#include "Engine/Math/Rect.h"

namespace GAME {

class GraphicsTexture;

// A full-screen picture shown instead of the game: it fades in from black
// over the fade time, kept at its aspect ratio, centred, with black bands
// where it does not cover the screen.
class SplashWidget : public DisplayWidget
{
public:
    // Loads the texture through the graphics engine, when there is one.
    SplashWidget(const std::string& textureName, int fadeMilliseconds, bool skippable);
    ~SplashWidget() override;

    SplashWidget(const SplashWidget&) = delete;
    SplashWidget& operator=(const SplashWidget&) = delete;

    void Render(GraphicsCanvas& canvas) override;
    // The first call starts the fade at 0; later calls move it on.
    virtual void Advance(int milliseconds);
    // Only a skippable picture: a key press or a mouse button press this
    // frame.
    bool IsSkipRequested() const;

    int GetElapsed() const { return elapsed; }
    // elapsed ÷ fade time, within [0, 1].
    float GetBrightness() const;
    const GraphicsTexture* GetTexture() const { return texture; }

    // Where a picture of the size goes on a screen of the size: scaled to
    // fit with its aspect kept, centred. The whole screen for an empty size.
    static Rect FitPicture(float screenWidth, float screenHeight, float pictureWidth, float pictureHeight);

private:
    const GraphicsTexture* texture = nullptr;
    int fadeTime;
    int elapsed = 0;
    bool firstUpdate = true;
    bool skippable;
};

} // namespace GAME
