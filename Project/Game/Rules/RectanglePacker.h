#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace GAME {

// Places rectangles of whole cells on a grid, largest first in one of three
// orders: the inventory's automatic arrangement. Built, filled, packed and read
// within one call.
class RectanglePacker
{
public:
    struct Request
    {
        int32_t index = 0;
        int32_t x = 0;
        int32_t y = 0;
        int32_t width = 0;
        int32_t height = 0;
        std::string name; // lower case, '\' separators
        int32_t sortKey = 0;
    };

    // placementOrder 0 column by column, 1 row by row; sortKey 0 height first,
    // 1 width first, 2 area first.
    RectanglePacker(int32_t columns, int32_t rows, int32_t placementOrder, int32_t sortKey);
    virtual ~RectanglePacker() = default;

    void AddRequest(int32_t width, int32_t height, const std::string& name);
    // Sorts and places every request; true when all found a place. A request
    // that does not fit keeps (0, 0) and the others are still placed.
    virtual bool Pack();
    // The first free position in placement order; false (x = y = 0 kept) when
    // none, or the request is larger than the grid.
    virtual bool TryPlace(Request& request);

    // The position of the request added with that index; -1 before Pack.
    int32_t GetX(int32_t index) const;
    int32_t GetY(int32_t index) const;

    // The cell's occupant (a request index), -1 for a free cell.
    int32_t GetCell(int32_t column, int32_t row) const { return cells[column][row]; }

private:
    bool IsFree(int32_t x, int32_t y, int32_t width, int32_t height) const;
    const Request* Find(int32_t index) const;

    std::vector<Request> requests;
    std::vector<int32_t> indexMap;
    int32_t columns;
    int32_t rows;
    std::vector<std::vector<int32_t>> cells;
    int32_t sortKey;
    int32_t placementOrder;
};

// The inventory's sort mode number as placement order and sort key; the modes
// repeat from 6 on.
void SplitSortMode(unsigned mode, int32_t& placementOrder, int32_t& sortKey);

} // namespace GAME
