#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace GAME {

using DemoFiles = std::vector<std::pair<std::string, std::vector<uint8_t>>>;

// The front-end's skin, drawn by our writers: the small button's three faces
// ("Menu/ButtonSmall{Up,Over,Down}01.tex"), the two eight-piece border sets
// ("Menu/BorderSimple*01.tex", "Menu/BorderTextBox*01.tex"), the title panel
// ("Menu/TitlePanel01.tex") and the progress bar's nine pieces
// ("Menu/Lobby/ProgressBar*.tex") for the "Menu" resource archive; the menu
// font ("Fonts/Albertus MT Light.fnt", from Debian's DejaVu Serif) for the
// "Fonts" archive; and the interface clicks ("Sounds/UI/Click.wav" of the
// click sound paks, "Sounds/ui/rollover.wav", "Sounds/ui/mouseclick.wav")
// for the "Sounds" archive. False, with the reason, when a writer refuses.
bool AddDemoMenuSkin(DemoFiles& menu, DemoFiles& fonts, DemoFiles& sounds, std::string& error);

} // namespace GAME
