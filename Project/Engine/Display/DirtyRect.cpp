/*
 * Keeps a list of changed areas in which members may touch but do not cover the same cell twice.
 * AddRect hands the whole rectangle to AddRectFrom, which cuts it against the first member it
 * meets and sends the leftover parts on to later members; what survives is appended.
 * GetBoundingRect folds the members into one enclosing rectangle.
 */
#include "Engine/Display/DirtyRect.h"

#include <algorithm>

namespace GAME {

bool DirtyRect::Overlap(const DirtyRect& a, const DirtyRect& b)
{
    if (a.x + a.width < b.x || b.x + b.width < a.x)
        return false;
    return a.y + a.height >= b.y && b.y + b.height >= a.y;
}

void DirtyRectSet::AddRect(const DirtyRect& rect)
{
    AddRectFrom(rect, 0, rects.size());
}

void DirtyRectSet::AddRectFrom(const DirtyRect& r, std::size_t first, std::size_t end)
{
    if (r.width == 0 || r.height == 0)
        return;

    for (std::size_t i = first; i < end; ++i) {
        // A copy: adding the parts may move the members.
        const DirtyRect m = rects[i];
        if (!DirtyRect::Overlap(r, m))
            continue;

        // The side parts span only the shared rows, while the parts above and below take the full
        // width, so no two parts overlap. Adding (0,0,10,10) over a member (4,4,2,2) gives
        // (0,4,4,2), (6,4,4,2), (0,0,10,4) and (0,6,10,4): 96 cells, the 100 less the 4 covered.
        const int top = std::max(r.y, m.y);
        const int bottom = std::min(r.y + r.height, m.y + m.height);
        if (r.x < m.x)
            AddRectFrom(DirtyRect(r.x, top, m.x - r.x, bottom - top), i + 1, end);
        if (m.x + m.width < r.x + r.width)
            AddRectFrom(DirtyRect(m.x + m.width, top, r.x + r.width - (m.x + m.width), bottom - top), i + 1, end);
        if (r.y < m.y)
            AddRectFrom(DirtyRect(r.x, r.y, r.width, m.y - r.y), i + 1, end);
        if (m.y + m.height < r.y + r.height)
            AddRectFrom(DirtyRect(r.x, m.y + m.height, r.width, r.y + r.height - (m.y + m.height)), i + 1, end);
        return;
    }
    rects.push_back(r);
}

DirtyRect DirtyRectSet::GetBoundingRect() const
{
    if (rects.empty())
        return DirtyRect();
    int left = rects[0].x;
    int top = rects[0].y;
    int right = rects[0].x + rects[0].width;
    int bottom = rects[0].y + rects[0].height;
    for (const DirtyRect& r : rects) {
        left = std::min(left, r.x);
        top = std::min(top, r.y);
        right = std::max(right, r.x + r.width);
        bottom = std::max(bottom, r.y + r.height);
    }
    return DirtyRect(left, top, right - left, bottom - top);
}

} // namespace GAME
