#pragma once

#include "Engine/Render/Effects/ChaosBeam.h"

namespace GAME {

// The chain laser's beam: a chaos beam under its own class name, so that a
// beam record must name it to serve the laser.
class ChainLaserBeam : public ChaosBeam
{
    GAME_DECLARE_CLASS(ChainLaserBeam)
};

// The beam of the god-power transfer, likewise.
class SkillGodBeam : public ChaosBeam
{
    GAME_DECLARE_CLASS(SkillGodBeam)
};

} // namespace GAME
