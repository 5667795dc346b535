/*
 * Registers the two boss beam classes, each as a ChaosBeam.
 */
#include "Game/Skills/Beams/BossBeams.h"

namespace GAME {

GAME_REGISTER_CLASS(ChainLaserBeam, ChaosBeam)
GAME_REGISTER_CLASS(SkillGodBeam, ChaosBeam)

} // namespace GAME
