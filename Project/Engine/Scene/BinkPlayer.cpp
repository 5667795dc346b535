/*
 * Moves decoded video frames into a device texture and puts that texture on the screen. Open
 * creates the decoder and the texture and registers for device resets; Update then feeds the
 * texture, Render draws it, and Close undoes all that Open did. An open decoder is what marks a
 * movie as open, so the other methods test it before they act.
 */
#include "Engine/Scene/BinkPlayer.h"

#include "Engine/Display/InputDevice.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Platform/VideoDecoder.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/RenderDevice.h"

namespace GAME {

namespace {

// Looks the device up afresh on each call and gives null while the engine, its graphics or the
// device is missing, so callers must check.
RenderDevice* CurrentDevice()
{
    GraphicsEngine* graphics = gEngine != nullptr ? gEngine->GetGraphicsEngine() : nullptr;
    return graphics != nullptr ? graphics->GetRenderDevice() : nullptr;
}

} // namespace

// Movie sound would go through the sound system; until the engine plays
// sound, the decoder drops it, so there is nothing to set up here.
BinkPlayer::BinkPlayer() = default;

BinkPlayer::~BinkPlayer()
{
    // Unregisters as well, so the engine is not left with a pointer to a destroyed player.
    Close();
}

bool BinkPlayer::Open(const char* file, bool skip, bool sound)
{
    Close();
    movie = VideoDecoder::Open(file);
    if (movie == nullptr)
        return false;
    skippable = skip;
    movie->SetSoundOnOff(sound);
    if (gEngine != nullptr)
    {
        gEngine->RegisterResetObject(this);
        registered = true;
    }
    CreateFrameTexture();
    // A movie without a texture counts as a failure: Close drops the decoder too, which makes the
    // return below false.
    if (frameTexture == nullptr)
        Close();
    return movie != nullptr;
}

void BinkPlayer::Close()
{
    movie.reset();
    DestroyFrameTexture();
    // The flag keeps a second Close, or one after a failed open, from unregistering an object that
    // was not registered.
    if (registered && gEngine != nullptr)
        gEngine->UnregisterResetObject(this);
    registered = false;
}

void BinkPlayer::CreateFrameTexture()
{
    RenderDevice* device = CurrentDevice();
    // An existing texture is kept, so a repeated call does not leak it.
    if (device == nullptr || movie == nullptr || frameTexture != nullptr)
        return;
    frameTexture = device->CreateEmptyTexture(movie->GetWidth(), movie->GetHeight(), true, true);
}

void BinkPlayer::DestroyFrameTexture()
{
    if (frameTexture == nullptr)
        return;
    RenderDevice* device = CurrentDevice();
    if (device != nullptr)
        device->DestroyTexture(frameTexture);
    frameTexture = nullptr;
}

bool BinkPlayer::IsSkipInputPressed()
{
    const InputDevice* input = gEngine != nullptr ? gEngine->GetInputDevice() : nullptr;
    if (input == nullptr)
        return false;
    for (int i = 0; i < input->GetNumButtonEvents(); ++i)
        if (input->GetButtonEvent(i).released == 0)
            return true;
    for (int i = 0; i < input->GetNumMouseEvents(); ++i)
    {
        const int type = input->GetMouseEvent(i).type;
        // The range test relies on the button-down types lying next to each other in the enum,
        // from left to middle.
        if (type >= InputDevice::MouseEvent::TypeLeftDown && type <= InputDevice::MouseEvent::TypeMiddleDown)
            return true;
    }
    return false;
}

void BinkPlayer::Update()
{
    if (GetIsPlaying() && skippable && IsSkipInputPressed())
        Close();

    // After a skip the movie is already null here and this step is passed over. Wait holds the
    // next frame back until it is due.
    if (movie != nullptr && movie->GetCurrentFrame() <= movie->GetFrameCount() && !movie->Wait())
    {
        movie->DoFrame();
        // The texture can be missing around a device reset. The frame is still decoded and passed,
        // so the movie keeps its place.
        if (frameTexture != nullptr)
        {
            int pitch = 0;
            if (void* texels = frameTexture->Lock(pitch))
            {
                // Into the texture's own size and rows, whatever the movie's.
                movie->CopyToBuffer(texels, pitch, frameTexture->GetWidth(), frameTexture->GetHeight());
                frameTexture->Unlock();
            }
        }
        movie->NextFrame();
    }

    if (!GetIsPlaying())
        Close();
}

Rect BinkPlayer::GetPictureRect(int movieWidth, int movieHeight, int screenWidth, int screenHeight)
{
    if (movieWidth <= 0 || movieHeight <= 0 || screenWidth <= 0 || screenHeight <= 0)
        return Rect();
    const float aspect = static_cast<float>(movieWidth) / static_cast<float>(movieHeight);
    const float screenW = static_cast<float>(screenWidth);
    const float screenH = static_cast<float>(screenHeight);
    float width = screenW;
    float height = screenH;
    if (screenW / screenH < aspect)
        height = screenW / aspect;
    else
        width = screenH * aspect;
    return Rect((screenW - width) * 0.5f, (screenH - height) * 0.5f, width, height);
}

void BinkPlayer::Render() const
{
    RenderDevice* device = CurrentDevice();
    if (device == nullptr || !device->BeginFrame())
        return;
    const int width = device->GetWidth();
    const int height = device->GetHeight();
    device->SetViewport(Viewport(0, 0, width, height));
    device->SetClearColor(Color(0.0f, 0.0f, 0.0f, 1.0f));
    device->Clear(RenderClearColor | RenderClearDepth, 1.0f);
    if (movie != nullptr)
    {
        // Blend factors one and zero make the picture replace the black behind it, whatever its
        // alpha, and both tests let every pixel through.
        device->SetSourceBlendFactor(RenderBlendOne);
        device->SetDestBlendFactor(RenderBlendZero);
        device->SetDepthTestFunction(RenderTestAlways);
        device->SetAlphaTestFunction(RenderTestAlways);
        device->SetColorWriteMode(RenderWriteModeOn);
        device->SetAlphaWriteMode(RenderWriteModeOff);
        device->SetDepthWriteMode(RenderWriteModeOff);
        device->SetTexture(0, frameTexture);
        device->SetVertexShader(nullptr);
        device->SetPixelShader(nullptr);
        device->DrawTexturedRect(Rect(0.0f, 0.0f, 1.0f, 1.0f),
                                 GetPictureRect(movie->GetWidth(), movie->GetHeight(), width, height),
                                 Color(1.0f, 1.0f, 1.0f, 1.0f), 0.0f);
    }
    device->EndFrame();
}

void BinkPlayer::Pause(bool pause)
{
    if (movie != nullptr)
        movie->Pause(pause);
}

bool BinkPlayer::GetIsPlaying() const
{
    if (movie == nullptr)
        return false;
    // The last frame keeps the screen for its own duration.
    return movie->GetCurrentFrame() <= movie->GetFrameCount() || movie->Wait();
}

void BinkPlayer::PreDeviceReset()
{
    // Only the texture goes; the decoder stays open and keeps its position.
    DestroyFrameTexture();
}

void BinkPlayer::PostDeviceReset()
{
    if (movie != nullptr)
        CreateFrameTexture();
}

} // namespace GAME
