#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace GAME {

// The pieces the front-end's input controls load, drawn by our writers: the
// scroll bar's buttons and thumb ("Menu/Scrollbar_*.tex"), the slider's
// track and gem ("Menu/Slider*01.tex", "Menu/ButtonGem*01.tex"), the list
// box's sort arrows ("Menu/Lobby/SortIndicator{Down,Up}01.tex") and the
// drop-box frame ("Menu/DropBoxSkin.tex") go into the "Menu" resource
// archive; its skin "DropBoxSkin.uis", which the controls name without a
// folder, is written into the settings folder, the plain folder that bare
// names resolve in. False, with the reason, when the skin cannot be written.
bool AddDemoMenuControls(std::vector<std::pair<std::string, std::vector<uint8_t>>>& menu,
                         const std::string& settingsFolder, std::string& error);

} // namespace GAME
