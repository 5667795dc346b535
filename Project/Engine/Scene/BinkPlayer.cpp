#include "Engine/Scene/BinkPlayer.h"

namespace GAME {

BinkPlayer::~BinkPlayer()
{
    Close();
}

bool BinkPlayer::Open(const char* /*file*/, bool /*skippable*/, bool /*sound*/)
{
    Close();
    return false;
}

void BinkPlayer::Close()
{
}

void BinkPlayer::Update()
{
}

void BinkPlayer::Render() const
{
}

void BinkPlayer::Pause(bool /*pause*/)
{
}

bool BinkPlayer::GetIsPlaying() const
{
    return false;
}

RenderTexture* BinkPlayer::GetTexture() const
{
    return nullptr;
}

} // namespace GAME
