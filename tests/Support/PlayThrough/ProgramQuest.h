#pragma once

// The demo's quest as a player meets it in the real program: where the world's places show in
// the window, the keeper told apart by its robe, the bar naming the foe under the pointer, the
// journal opened by its key, and what the quest save holds, read by the program's own reader.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Support/PlayThrough/ProgramMenus.h"
#include "Support/PlayThrough/ProgramScreen.h"
#include "Support/XvfbDisplay.h"

namespace GAME {

// A point of the world, in units, measured from the hero's feet: x east, y up, z south.
struct QuestOffset
{
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};
struct QuestWindowPoint
{
    double x = 0.0;
    double y = 0.0;
};

// The game camera as the demo leaves it (data/demo's game engine record: distance 16, pitch 40°;
// the camera's own yaw of 50° and field of view of 30°), aimed at the hero's feet, over the part
// of the 1024 × 768 window the HUD leaves the world (its top 694 rows). The camera keeps to the
// hero, so a place's offset from the hero maps to one window point wherever the hero stands.
QuestWindowPoint QuestProjectFromHero(const QuestOffset& offset);
// The other way: the point at height `height` above the hero's feet that shows at a window point.
QuestOffset QuestGroundUnder(const QuestWindowPoint& point, double height);

// The keeper's green robe (3A7A3A, checked 347034) in the demo's warm light (about 2D4F1F):
// green above 1.65 times red and twice blue. The meadow's greens, as lit, have more red.
bool IsKeeperRobe(const ScreenRgb& p);

// The compass in the window's top-right corner maps the ground round the hero, turned as the
// view is, the hero's icon (pulsing E0D060) in its middle. The trader's icon there, a gold purse
// (E0C020) nothing else of the demo shows, gives where the hero stands: its offset from the
// trader, x east and z south (1.9 compass pixels a unit). False when the trader's icon is not on
// the compass (more than about 28 units away).
bool QuestHeroFromTheTrader(const XwdScreen& screen, const ProgramWindow& window, QuestOffset& fromTrader);

// The satyr chief's rust belt (802020) on its ash-grey hide, as lit (about 501010): red far
// above green and blue alike. The satyr's crimson has blue well above green; the HUD's life red is
// brighter (and under the HUD).
bool IsChiefBelt(const ScreenRgb& p);

using QuestPatch = ViewPatch;
// The patches of one colour in the view (outside the HUD, the bar at its top and the compass's
// corner), in 8-pixel cells joined where they touch (a cell apart still joins), largest first;
// those of fewer than `minimumPixels` left out. Figures of one look apart stay apart.
std::vector<QuestPatch> QuestPatchesOf(const XwdScreen& screen, const ProgramWindow& window,
                                       bool (*test)(const ScreenRgb&), int minimumPixels);

// The bar over the top of the view naming the foe under the pointer shows its life in the HUD's
// life red: the pixels of it.
int QuestFoeLifeShown(const XwdScreen& screen, const ProgramWindow& window);

// The cells of a 4 by 3 grid over the view in which many pixels differ between two looks: a
// sliding view (the hero walking, the camera with it) changes nearly all, a creature walking by
// a few.
int QuestViewCellsChanged(const XwdScreen& a, const XwdScreen& b, const ProgramWindow& window);
// The view once it holds still (the hero stopped, the camera with it), at most `seconds`.
bool QuestLookWhenStill(ProgramHand& hand, XwdScreen& screen, int seconds);

// The conversation window: a box 280 pixels wide darkening what lies under it to a third (its
// background 0D0A05 at 70 %), over the speaker's head or along the top of the view. The rows of
// the view's upper half (the mini-map's corner left out) with 150 pixels or more that went below
// 45 % in every channel from one look to the next: the box shown, or (the looks swapped) gone
// again. A view that slid a little darkens far fewer in any row: the demo's ground and shadows
// are not that far apart, and its edges run aslant. The plate naming what the pointer is on,
// along the top 32 rows, is left out.
int QuestDarkenedRows(const XwdScreen& before, const XwdScreen& now, const ProgramWindow& window);
// The same for a box of one short line (as narrow as its words, a dozen rows tall), which the
// rows above miss: rows of the view's upper half with 70 pixels or more darkened within 160
// pixels of the speaker's window column `centreX`, over which the box is centred.
int QuestDarkenedRowsOver(const XwdScreen& before, const XwdScreen& now, const ProgramWindow& window,
                          double centreX);

// The quest window (data/demo's layout: at (40, 60) of the window, 560 by 440, framed in the
// in-game windows' gold). Its log's map
// marks the keeper's errand gold (F0C040) while it is open, green (60A040) once done; its journal
// lists each entry with a box (rim D8C9A0), ticked in green (3FA34D) when done.
struct QuestWindowLayout
{
    static constexpr int kX = 40;
    static constexpr int kY = 60;
    static constexpr int kWidth = 560;
    // The keeper's marker: the map at (20, 70) of the window, the marker at (120, 140) on it.
    static constexpr int kMarkerX = kX + 20 + 120;
    static constexpr int kMarkerY = kY + 70 + 140;
    static constexpr int kMarkerSize = 16;
    // The log's map of the vale (at (20, 70), 240 by 300): meadow green (4E6B2E as drawn) but for
    // its pond and pen.
    static constexpr int kMapX = kX + 20;
    static constexpr int kMapY = kY + 70;
    static constexpr int kMapWidth = 240;
    static constexpr int kMapHeight = 300;
    // The middle of the journal tab's button (at (150, 36), 120 by 24).
    static constexpr int kJournalTabX = kX + 150 + 60;
    static constexpr int kJournalTabY = kY + 36 + 12;
    // The journal's tree at (20, 70), 220 by 320.
    static constexpr int kTreeX = kX + 20;
    static constexpr int kTreeY = kY + 70;
    static constexpr int kTreeWidth = 220;
    static constexpr int kTreeHeight = 320;
    // The journal's entry page beside the tree (at (260, 70), its text 255 wide), which shows the
    // chosen entry's title and text.
    static constexpr int kEntryX = kX + 260;
    static constexpr int kEntryY = kY + 70;
    static constexpr int kEntryWidth = 255;
    static constexpr int kEntryHeight = 320;
};
bool IsMarkerDone(const ScreenRgb& p);
bool IsLogMapMeadow(const ScreenRgb& p);
bool IsJournalBox(const ScreenRgb& p);
bool IsJournalTick(const ScreenRgb& p);

// The journal's entry page as drawn: its light letters (pale on the window's dark parchment,
// which lets the world through at a sixteenth only), row by row. The entry's text changes as the
// errand goes on (its first step, the chief slain, the reward): the letters then differ.
struct QuestEntryLetters
{
    std::vector<bool> lit;
    int pixels = 0;
};
QuestEntryLetters ReadQuestEntryLetters(const XwdScreen& screen, const ProgramWindow& window);
// The pixels lit in one of two readings of the page and not in the other: a few where the world
// behind shows through the letters' soft edges, hundreds for another text.
int QuestEntryLettersChanged(const QuestEntryLetters& a, const QuestEntryLetters& b);

// Looks again and again, as fast as the screen is read, until `lookHolds` holds once (true) or
// the time runs out (false): for what shows for a moment only (the keeper's words).
bool QuestSeenWithin(int seconds, const std::function<bool()>& lookHolds);

// What the hero's quest save in the demo world (first difficulty) holds, read by the program's
// own property reader: the hero's tokens and, from the quest repository's file, the steps of
// the keeper's errand whose triggers have fired.
struct QuestSave
{
    std::string failure;
    std::vector<std::string> tokens;
    std::vector<int> errandStepsFired;
};
QuestSave ReadQuestSave(const std::filesystem::path& heroFolder);

} // namespace GAME
