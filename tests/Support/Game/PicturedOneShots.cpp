/*
 * Registers the three pictured items over their one-shot bases; each RecordClass repeats its
 * registered name, so the two must change together.
 */
#include "Support/Game/PicturedOneShots.h"

namespace GAME {

GAME_REGISTER_CLASS(PicturedHealthPotion, OneShot_PotionHealth)
GAME_REGISTER_CLASS(PicturedManaPotion, OneShot_PotionMana)
GAME_REGISTER_CLASS(PicturedScroll, OneShot_Scroll)

std::string PicturedHealthPotion::RecordClass()
{
    return "PicturedHealthPotion";
}

std::string PicturedManaPotion::RecordClass()
{
    return "PicturedManaPotion";
}

std::string PicturedScroll::RecordClass()
{
    return "PicturedScroll";
}

} // namespace GAME
