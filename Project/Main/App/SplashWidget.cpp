/*
 * Draws one picture over the whole screen and brightens it with time. Advance moves the clock,
 * GetBrightness turns it into a factor, and Render uses that factor with the rectangle from
 * FitPicture. The widget does not end itself: IsSkipRequested only reports a press, and the caller
 * decides what follows.
 */
#include "Main/App/SplashWidget.h"

#include <algorithm>

#include "Engine/Display/InputDevice.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Math/Color.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsTexture.h"

namespace GAME {

SplashWidget::SplashWidget(const std::string& textureName, int fadeMilliseconds, bool skippable)
    : fadeTime(fadeMilliseconds), skippable(skippable)
{
    // Without a graphics engine the texture stays null and Render draws plain black.
    if (gEngine != nullptr && gEngine->GetGraphicsEngine() != nullptr)
        texture = gEngine->GetGraphicsEngine()->LoadTexture(textureName);
}

SplashWidget::~SplashWidget()
{
    if (texture != nullptr && gEngine != nullptr && gEngine->GetGraphicsEngine() != nullptr)
        gEngine->GetGraphicsEngine()->UnloadTexture(texture);
}

// The first call's time is dropped, so whatever passed before the picture was up does not eat into
// the fade. With a fade of 1000 ms, calls of 300 and then 250 leave 250 elapsed and a brightness
// of 0.25.
void SplashWidget::Advance(int milliseconds)
{
    if (firstUpdate) {
        firstUpdate = false;
        elapsed = 0;
        return;
    }
    elapsed += milliseconds;
}

float SplashWidget::GetBrightness() const
{
    // Also keeps the division below from a zero fade time: such a picture is at full brightness at
    // once.
    if (fadeTime <= 0)
        return 1.0f;
    return std::clamp(static_cast<float>(elapsed) / static_cast<float>(fadeTime), 0.0f, 1.0f);
}

bool SplashWidget::IsSkipRequested() const
{
    if (!skippable || gEngine == nullptr || gEngine->GetInputDevice() == nullptr)
        return false;
    const InputDevice& input = *gEngine->GetInputDevice();
    // Only presses count. Letting go of a key held since before the picture does not skip it.
    for (int i = 0; i < input.GetNumButtonEvents(); ++i)
        if (input.GetButtonEvent(i).released == 0)
            return true;
    for (int i = 0; i < input.GetNumMouseEvents(); ++i) {
        const int type = input.GetMouseEvent(i).type;
        if (type == InputDevice::MouseEvent::TypeLeftDown || type == InputDevice::MouseEvent::TypeRightDown
            || type == InputDevice::MouseEvent::TypeMiddleDown)
            return true;
    }
    return false;
}

Rect SplashWidget::FitPicture(float screenWidth, float screenHeight, float pictureWidth, float pictureHeight)
{
    if (pictureWidth <= 0.0f || pictureHeight <= 0.0f)
        return Rect(0.0f, 0.0f, screenWidth, screenHeight);
    // The smaller ratio is the one at which both sides fit. A picture of 800 by 600 on a screen of
    // 1600 by 900 has ratios 2 and 1.5; at 1.5 it becomes 1200 by 900, placed at x 200, y 0.
    const float scale = std::min(screenWidth / pictureWidth, screenHeight / pictureHeight);
    const float width = pictureWidth * scale;
    const float height = pictureHeight * scale;
    return Rect((screenWidth - width) * 0.5f, (screenHeight - height) * 0.5f, width, height);
}

void SplashWidget::Render(GraphicsCanvas& canvas)
{
    const float screenWidth = static_cast<float>(canvas.GetWidth());
    const float screenHeight = static_cast<float>(canvas.GetHeight());
    const float pictureWidth = texture != nullptr ? static_cast<float>(texture->GetWidth()) : 0.0f;
    const float pictureHeight = texture != nullptr ? static_cast<float>(texture->GetHeight()) : 0.0f;
    const Rect picture = FitPicture(screenWidth, screenHeight, pictureWidth, pictureHeight);
    const Color black(0.0f, 0.0f, 0.0f, 1.0f);
    // For an empty size FitPicture has returned the whole screen, so this one rectangle covers
    // everything and no bands are needed.
    if (texture == nullptr || pictureWidth <= 0.0f || pictureHeight <= 0.0f) {
        canvas.RenderRect(picture, black);
        return;
    }
    const float b = GetBrightness();
    // The brightness goes into the colour while alpha stays 1, so the picture comes up from black
    // and the scene behind never shows through.
    canvas.RenderRect(picture, Rect(0.0f, 0.0f, pictureWidth, pictureHeight), texture, Color(b, b, b, 1.0f));
    // The bands the picture leaves: left and right, or above and below.
    if (picture.x > 0.0f) {
        canvas.RenderRect(Rect(0.0f, 0.0f, picture.x, screenHeight), black);
        // With the picture 1200 wide at x 200 on a screen of 1600, this band starts at 1400 and is
        // 200 wide.
        canvas.RenderRect(Rect(picture.x + picture.width, 0.0f, screenWidth - picture.x - picture.width, screenHeight),
                          black);
    }
    // The picture fills the screen in at least one direction, so apart from rounding only one pair
    // of bands is drawn, and none when the aspects match.
    if (picture.y > 0.0f) {
        canvas.RenderRect(Rect(0.0f, 0.0f, screenWidth, picture.y), black);
        canvas.RenderRect(Rect(0.0f, picture.y + picture.height, screenWidth,
                               screenHeight - picture.y - picture.height),
                          black);
    }
}

} // namespace GAME
