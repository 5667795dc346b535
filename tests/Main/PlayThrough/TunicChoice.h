#pragma once

// The tunic chosen on the new hero's window of the play menu, by the player's hand, and how its
// rose shows on the program's screen.

#include <string>

#include "Support/PlayThrough/ProgramMenus.h"
#include "Support/PlayThrough/ProgramScreen.h"

namespace GAME {

// The rose tunic (993D3D, its chequer 8A3737) as the lights of the play menu's figure and of the
// world show it: red well above green, blue as much as green. The satyr's hide has blue well
// above green; the crates' wood, the tiles and the evening ground have green well above blue;
// the HUD's life bar, as red, is looked past with the rest of the HUD.
bool IsTunicRose(const ScreenRgb& p);

// With the new hero's window shown: its tunic box opened and the rose swatch taken from the
// list, until the closed box shows rose. Empty when done; otherwise what went wrong.
std::string ChooseTheRoseTunic(ProgramHand& hand);

} // namespace GAME
