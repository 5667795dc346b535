/*
 * Passes every call straight to a BinkPlayer made in the constructor, so player is set before use.
 */
#include "Engine/Display/VideoPlayer.h"

#include "Engine/Scene/BinkPlayer.h"

namespace GAME {

VideoPlayer::VideoPlayer() : player(std::make_unique<BinkPlayer>())
{
}

// Defined here, where BinkPlayer is a complete type, because unique_ptr needs that to delete it.
VideoPlayer::~VideoPlayer() = default;

bool VideoPlayer::Open(const char* file, bool skippable, bool sound)
{
    return player->Open(file, skippable, sound);
}

void VideoPlayer::Close()
{
    player->Close();
}

void VideoPlayer::Update()
{
    player->Update();
}

void VideoPlayer::Render() const
{
    player->Render();
}

bool VideoPlayer::GetIsPlaying() const
{
    return player->GetIsPlaying();
}

RenderTexture* VideoPlayer::GetTexture() const
{
    return player->GetTexture();
}

void VideoPlayer::Pause(bool pause)
{
    player->Pause(pause);
}

} // namespace GAME
