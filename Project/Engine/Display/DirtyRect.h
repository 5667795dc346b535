#pragma once

#include <cstddef>
#include <vector>

namespace GAME {

// An integer rectangle of changed cells (the terrain's edited areas).
struct DirtyRect
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    DirtyRect() = default;
    DirtyRect(int x_, int y_, int width_, int height_) : x(x_), y(y_), width(width_), height(height_) {}

    bool operator==(const DirtyRect&) const = default;

    // Edges are inclusive: rectangles that only touch overlap.
    static bool Overlap(const DirtyRect& a, const DirtyRect& b);
};

// Changed areas kept free of overlap without merging: a new rectangle adds
// only the parts that no member covers yet.
class DirtyRectSet
{
public:
    void AddRect(const DirtyRect& rect);
    void Clear() { rects.clear(); }
    int GetNumRects() const { return static_cast<int>(rects.size()); }
    const DirtyRect& GetRect(int index) const { return rects[index]; }
    // The smallest rectangle holding every member; all zero for an empty set.
    DirtyRect GetBoundingRect() const;

private:
    // Compares with the members first to end - 1 only: the parts of one new
    // rectangle never need cutting against each other.
    void AddRectFrom(const DirtyRect& rect, std::size_t first, std::size_t end);

    std::vector<DirtyRect> rects;
};

} // namespace GAME
