/*
 * Turns screen captures of the running program, and the hero's save files, into facts a
 * play-through can check. The geometry half maps between world offsets from the hero and window
 * points through one fixed camera, and also places the hero from the compass. The rest works on
 * pixels: colour tests serve as predicates for counting, and pairs of looks are compared to find
 * movement or a darkened box. Nothing is kept between calls, so the caller holds the earlier look
 * and passes the window that goes with it, whose origin turns window points into screen pixels.
 */
#include "Support/PlayThrough/ProgramQuest.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

#include "Engine/Core/Name.h"
#include "Game/Quests/QuestRepository.h"
#include "Game/Rules/GameStrings.h"

namespace GAME {

namespace fs = std::filesystem;

namespace {

constexpr double kQuestPi = 3.14159265358979323846;
constexpr double kQuestCameraDistance = 16.0;
constexpr double kQuestCameraPitch = 40.0 * kQuestPi / 180.0;
constexpr double kQuestCameraYaw = 50.0 * kQuestPi / 180.0;
constexpr double kQuestCameraFov = 30.0 * kQuestPi / 180.0;
constexpr double kQuestViewWidth = 1024.0;
constexpr double kQuestViewHeight = 694.0;

struct QuestVec
{
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};
double QuestDot(const QuestVec& a, const QuestVec& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// The camera's place from the hero's feet and its axes: x to the right of the view, y up it,
// z along the look.
struct QuestCamera
{
    QuestVec eye;
    QuestVec right;
    QuestVec up;
    QuestVec look;
};
// The eye is the look axis reversed and 16 units long, about (9.39, 10.28, 7.88), so the look
// passes exactly through the hero's feet at the origin. The three axes are perpendicular unit
// vectors, which lets QuestGroundUnder undo the projection with the same axes and no matrix
// inverse.
QuestCamera QuestCameraOfTheDemo()
{
    const double cp = std::cos(kQuestCameraPitch);
    const double sp = std::sin(kQuestCameraPitch);
    const double cy = std::cos(kQuestCameraYaw);
    const double sy = std::sin(kQuestCameraYaw);
    QuestCamera camera;
    camera.eye = {kQuestCameraDistance * cp * sy, kQuestCameraDistance * sp, kQuestCameraDistance * cp * cy};
    camera.look = {-cp * sy, -sp, -cp * cy};
    camera.right = {-cy, 0.0, sy};
    camera.up = {-sp * sy, cp, -sp * cy};
    return camera;
}

bool QuestIsNear(const ScreenRgb& p, int red, int green, int blue, int tolerance)
{
    return std::abs(p.red - red) <= tolerance && std::abs(p.green - green) <= tolerance &&
           std::abs(p.blue - blue) <= tolerance;
}

} // namespace

// The hero's feet give sx and sy of 0 and so the view's middle, (512, 347). A point one unit above
// them has depth 15.36 and sy 0.186, and shows at about y 282.
QuestWindowPoint QuestProjectFromHero(const QuestOffset& offset)
{
    const QuestCamera camera = QuestCameraOfTheDemo();
    const QuestVec d{offset.x - camera.eye.x, offset.y - camera.eye.y, offset.z - camera.eye.z};
    const double t = std::tan(kQuestCameraFov / 2.0);
    // A point level with the eye or behind it would divide by zero or come out mirrored; the floor
    // keeps the depth positive.
    const double depth = std::max(QuestDot(d, camera.look), 0.01);
    // The view's x runs against the camera's right axis, as the engine's projection does.
    const double sx = QuestDot(d, camera.right) / (t * depth * kQuestViewWidth / kQuestViewHeight);
    const double sy = QuestDot(d, camera.up) / (t * depth);
    return {kQuestViewWidth * (1.0 - sx) / 2.0, kQuestViewHeight * (1.0 - sy) / 2.0};
}

// Casts a ray from the eye through the window point and cuts it with the level plane at `height`,
// which must lie below the eye's 10.28 units or the cut falls behind the camera. At (512, 347) and
// height 0 the ray is the look itself, s is 16 and the answer is the hero's feet.
QuestOffset QuestGroundUnder(const QuestWindowPoint& point, double height)
{
    const QuestCamera camera = QuestCameraOfTheDemo();
    const double t = std::tan(kQuestCameraFov / 2.0);
    const double sx = (1.0 - 2.0 * point.x / kQuestViewWidth) * t * kQuestViewWidth / kQuestViewHeight;
    const double sy = (1.0 - 2.0 * point.y / kQuestViewHeight) * t;
    const QuestVec ray{camera.look.x + camera.right.x * sx + camera.up.x * sy,
                       camera.look.y + camera.right.y * sx + camera.up.y * sy,
                       camera.look.z + camera.right.z * sx + camera.up.z * sy};
    // A level or rising ray meets no ground ahead. The zero offset returned then reads the same as
    // the hero's feet; points inside the view don't come here, as even its top row looks down.
    if (ray.y >= -1e-6)
        return {};
    const double s = (height - camera.eye.y) / ray.y;
    return {camera.eye.x + ray.x * s, height, camera.eye.z + ray.z * s};
}

// Averages the pixels of each icon in the 170-pixel corner to get its middle, then turns the step
// between the two into world units. `fromTrader` is written only on success.
bool QuestHeroFromTheTrader(const XwdScreen& screen, const ProgramWindow& window, QuestOffset& fromTrader)
{
    constexpr double kPixelsAUnit = 1.9;
    int purse = 0;
    int hero = 0;
    double purseX = 0.0;
    double purseY = 0.0;
    double heroX = 0.0;
    double heroY = 0.0;
    for (int y = 0; y < 170; ++y)
        for (int x = window.width - 170; x < window.width; ++x) {
            const ScreenRgb p = PixelAt(screen, window.x + x, window.y + y);
            // The two icons are close golds that blue tells apart: the purse stays below 60, the
            // hero's icon lies between 70 and 130, and the gap between belongs to neither.
            if (p.red > 190 && p.green >= 160 && p.green <= 215 && p.blue < 60) {
                ++purse;
                purseX += x;
                purseY += y;
            } else if (p.red > 190 && p.green > 180 && p.blue > 70 && p.blue < 130) {
                ++hero;
                heroX += x;
                heroY += y;
            }
        }
    if (purse < 60)
        return false;
    // The hero's icon pulses; where it cannot be told, the compass's middle as it shows it.
    const double middleX = hero >= 60 ? heroX / hero : 963.5;
    const double middleY = hero >= 60 ? heroY / hero : 59.4;
    const double across = (purseX / purse - middleX) / kPixelsAUnit;
    const double down = (purseY / purse - middleY) / kPixelsAUnit;
    // Turned back by the view's yaw: east runs right and down, south left and down.
    const double cy = std::cos(kQuestCameraYaw);
    const double sy = std::sin(kQuestCameraYaw);
    // A purse 19 pixels right of the middle is 10 units across, which gives east 6.4 and south
    // -7.7. The signs are then reversed, because the caller wants the hero as seen from the
    // trader: (-6.4, 0, 7.7).
    const double east = cy * across + sy * down;
    const double south = -sy * across + cy * down;
    fromTrader = {-east, 0.0, -south};
    return true;
}

// The ratios are kept in whole numbers by scaling by 100: the lit robe 2D4F1F gives 7900 against
// 7425 for red and 6200 for blue. The lower bound on green drops near-black pixels, where a step
// of one in a channel swings the ratio.
bool IsKeeperRobe(const ScreenRgb& p)
{
    return p.green > 35 && p.green < 200 && p.green * 100 > p.red * 165 && p.green * 100 > p.blue * 200;
}

// The upper bound on red shuts out the life bar's filled C02020 (192). Its emptied 301010 fails on
// the strict comparison, 48 not being above 3 times 16.
bool IsChiefBelt(const ScreenRgb& p)
{
    return p.red > 45 && p.red < 150 && p.red > 3 * p.green && p.red > 3 * p.blue;
}

std::vector<QuestPatch> QuestPatchesOf(const XwdScreen& screen, const ProgramWindow& window,
                                       bool (*test)(const ScreenRgb&), int minimumPixels)
{
    return ViewPatches(screen, window, test, minimumPixels, true);
}

// Counts only the filled part of the bar, so zero can mean that no foe is named or that its bar
// has nothing filled.
int QuestFoeLifeShown(const XwdScreen& screen, const ProgramWindow& window)
{
    return CountInWindow(screen, window, 440, 24, 150, 20, &IsLifeFilled);
}

// Samples every second pixel both ways, so a 256 by 231 cell has some 14,800 samples and counts as
// changed when more than 400 differ. Cells partly under the HUD or compass have fewer samples to
// reach that with. One window serves both looks, so it must not have moved between them.
int QuestViewCellsChanged(const XwdScreen& a, const XwdScreen& b, const ProgramWindow& window)
{
    constexpr int kColumns = 4;
    constexpr int kRows = 3;
    int counts[kColumns * kRows] = {};
    const int cellWidth = window.width / kColumns;
    const int cellHeight = static_cast<int>(kQuestViewHeight) / kRows;
    for (int y = 0; y < cellHeight * kRows; y += 2)
        for (int x = 0; x < cellWidth * kColumns; x += 2) {
            if (IsUnderTheHud(x, y, window.width, window.height) || (x > window.width - 140 && y < 140))
                continue;
            const ScreenRgb p = PixelAt(a, window.x + x, window.y + y);
            const ScreenRgb q = PixelAt(b, window.x + x, window.y + y);
            if (std::abs(p.red - q.red) + std::abs(p.green - q.green) + std::abs(p.blue - q.blue) > 60)
                ++counts[(y / cellHeight) * kColumns + x / cellWidth];
        }
    int changed = 0;
    for (int count : counts)
        changed += count > 400 ? 1 : 0;
    return changed;
}

// Each look is compared with the one just before it, not with the first, so a walk that ends
// midway is still noticed. On success `screen` holds the later look of the still pair.
bool QuestLookWhenStill(ProgramHand& hand, XwdScreen& screen, int seconds)
{
    XwdScreen last;
    if (!hand.Look(last))
        return false;
    // The hero's walk slides the whole view; a creature walking by (the satyr on its round near
    // the pen) changes a part of it. On a loaded machine the program may show the same frame for
    // half a second while the hero walks: the looks are well apart.
    return LookUntil(seconds, [&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1200));
        if (!hand.Look(screen))
            return false;
        const bool still = QuestViewCellsChanged(last, screen, hand.Window()) <= 3;
        last = screen;
        return still;
    });
}

namespace {

// Under a 70 % cover of 0D0A05 a channel of 120 falls to about 45, well below the 45 % limit of
// 54. A grey of 50 falls only to 24, above its limit of 22.5, so pixels that dark could not show
// the box and the brightness floor leaves them out. A channel that was 0 before can't pass the
// strict comparison either.
int QuestDarkenedRowsBetween(const XwdScreen& before, const XwdScreen& now, const ProgramWindow& window, int left,
                             int right, int minimum)
{
    int rows = 0;
    // Below the bar naming what the pointer is on (a dark plate along the top).
    for (int y = 32; y < static_cast<int>(kQuestViewHeight / 2); ++y) {
        int darkened = 0;
        for (int x = std::max(left, 0); x < std::min(right, window.width); ++x) {
            if (x > window.width - 140 && y < 140)
                continue;
            const ScreenRgb p = PixelAt(before, window.x + x, window.y + y);
            const ScreenRgb q = PixelAt(now, window.x + x, window.y + y);
            darkened += p.red + p.green + p.blue > 150 && q.red * 100 < p.red * 45 && q.green * 100 < p.green * 45 &&
                                q.blue * 100 < p.blue * 45
                            ? 1
                            : 0;
        }
        rows += darkened >= minimum ? 1 : 0;
    }
    return rows;
}

} // namespace

// The 150 pixels asked for are little more than half of the 280-pixel box, leaving room for its
// letters and for ground already dark.
int QuestDarkenedRows(const XwdScreen& before, const XwdScreen& now, const ProgramWindow& window)
{
    return QuestDarkenedRowsBetween(before, now, window, 0, window.width, 150);
}

// Near a window edge the strip of 320 columns is clipped while the 70 pixels stay required; a
// strip wholly outside the window gives 0.
int QuestDarkenedRowsOver(const XwdScreen& before, const XwdScreen& now, const ProgramWindow& window,
                          double centreX)
{
    return QuestDarkenedRowsBetween(before, now, window, static_cast<int>(centreX) - 160,
                                    static_cast<int>(centreX) + 160, 70);
}

bool IsJournalBox(const ScreenRgb& p)
{
    return QuestIsNear(p, 0xD8, 0xC9, 0xA0, 12);
}

bool IsMarkerDone(const ScreenRgb& p)
{
    return QuestIsNear(p, 0x60, 0xA0, 0x40, 24);
}

bool IsLogMapMeadow(const ScreenRgb& p)
{
    return QuestIsNear(p, 0x4E, 0x6B, 0x2E, 16);
}

// This range overlaps IsMarkerDone's (a red of 72 to 87 can pass both), so the rectangle looked at
// has to tell a tick from a marker.
bool IsJournalTick(const ScreenRgb& p)
{
    return QuestIsNear(p, 0x3F, 0xA3, 0x4D, 24);
}

QuestEntryLetters ReadQuestEntryLetters(const XwdScreen& screen, const ProgramWindow& window)
{
    QuestEntryLetters letters;
    letters.lit.reserve(static_cast<size_t>(QuestWindowLayout::kEntryWidth * QuestWindowLayout::kEntryHeight));
    for (int y = QuestWindowLayout::kEntryY; y < QuestWindowLayout::kEntryY + QuestWindowLayout::kEntryHeight; ++y)
        for (int x = QuestWindowLayout::kEntryX; x < QuestWindowLayout::kEntryX + QuestWindowLayout::kEntryWidth;
             ++x) {
            const ScreenRgb p = PixelAt(screen, window.x + x, window.y + y);
            const bool lit = p.red > 140 && p.green > 140 && p.blue > 120;
            letters.lit.push_back(lit);
            letters.pixels += lit ? 1 : 0;
        }
    return letters;
}

// Letters are compared place by place, which holds because each reading covers the same 255 by 320
// rectangle. A reading never taken is empty, and against a real one counts as all 81,600 pixels
// changed.
int QuestEntryLettersChanged(const QuestEntryLetters& a, const QuestEntryLetters& b)
{
    if (a.lit.size() != b.lit.size())
        return static_cast<int>(std::max(a.lit.size(), b.lit.size()));
    int changed = 0;
    for (size_t i = 0; i < a.lit.size(); ++i)
        changed += a.lit[i] != b.lit[i] ? 1 : 0;
    return changed;
}

// The time is checked only between looks, so a slow look may end late and still count. With
// `seconds` at 0 no look is made and the result is false.
bool QuestSeenWithin(int seconds, const std::function<bool()>& lookHolds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (lookHolds())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// Walks each file forward by key, `at` marking the last key found. A failure returns early with
// `failure` set and whatever was read so far still in the lists, so check `failure` before using
// them.
QuestSave ReadQuestSave(const fs::path& heroFolder)
{
    QuestSave save;
    const fs::path world = heroFolder / "Levels_World_World01.map" / "Normal";
    const std::string tokens = ReadTextFile(world / "QuestToken.zev");
    unsigned count = 0;
    size_t at = 0;
    if (!ReadSavedPropertyAt(tokens, "numberOfTriggerTokens", 0, count, &at)) {
        save.failure = "no quest tokens in " + world.string();
        return save;
    }
    for (unsigned i = 0; i < count; ++i) {
        std::string token;
        // Starting one past the last key keeps the search from finding the same name again.
        if (!ReadSavedPropertyAt(tokens, "name", at + 1, token, &at)) {
            save.failure = "a quest token cut short";
            return save;
        }
        save.tokens.push_back(token);
    }
    // The errand is known by the digest of its file's path, as the repository names it; its own
    // state file is named so too.
    const Name errand = Name::Create(GetNormalizedPath("Quests/Demo.qst").c_str());
    if (!fs::is_regular_file(QuestRepository::GetQuestStatePath(world.string(), errand))) {
        save.failure = "no state file of the keeper's errand in " + world.string();
        return save;
    }
    const std::string repository = ReadTextFile(world / "Quest.zev");
    int fired = 0;
    if (!ReadSavedPropertyAt(repository, "numberOfTriggers", 0, fired, &at)) {
        save.failure = "no fired triggers in " + (world / "Quest.zev").string();
        return save;
    }
    for (int i = 0; i < fired; ++i) {
        Name quest;
        int step = -1;
        // The step is searched from its own quest's key onward, which keeps the two paired.
        // Triggers of other quests are read too, to move `at` along, and then dropped.
        if (!ReadSavedPropertyAt(repository, "questName", at + 1, quest, &at) ||
            !ReadSavedPropertyAt(repository, "stepIdx", at, step, &at)) {
            save.failure = "a fired trigger cut short";
            return save;
        }
        if (quest == errand)
            save.errandStepsFired.push_back(step);
    }
    // Sorted so that callers can compare the steps whatever order the file lists them in; repeats
    // are kept.
    std::sort(save.errandStepsFired.begin(), save.errandStepsFired.end());
    return save;
}

} // namespace GAME
