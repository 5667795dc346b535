#pragma once

// The demo's quest as a player meets it in the real program: where the world's places show in
// the window, the keeper told apart by its robe, the bar naming the foe under the pointer, the
// journal opened by its key, and what the quest save holds, read by the program's own reader.

#include <filesystem>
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

// The satyr chief's rust belt (802020) on its ash-grey hide, as lit (about 501010): red far
// above green and blue alike. The satyr's crimson has blue well above green; the HUD's life red is
// brighter (and under the HUD).
bool IsChiefBelt(const ScreenRgb& p);

// A patch of one colour in the view.
struct QuestPatch
{
    int pixels = 0;
    double x = 0.0;
    double y = 0.0;
};
// The pixels of the view (outside the HUD and the bar at its top) that pass `test` within
// `reach` of a window point, and their middle.
QuestPatch QuestPatchAround(const XwdScreen& screen, const ProgramWindow& window, double x, double y, double reach,
                            bool (*test)(const ScreenRgb&));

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
    // The middle of the journal tab's button (at (150, 36), 120 by 24).
    static constexpr int kJournalTabX = kX + 150 + 60;
    static constexpr int kJournalTabY = kY + 36 + 12;
    // The journal's tree at (20, 70), 220 by 320.
    static constexpr int kTreeX = kX + 20;
    static constexpr int kTreeY = kY + 70;
    static constexpr int kTreeWidth = 220;
    static constexpr int kTreeHeight = 320;
};
bool IsMarkerDone(const ScreenRgb& p);
bool IsJournalBox(const ScreenRgb& p);
bool IsJournalTick(const ScreenRgb& p);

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
