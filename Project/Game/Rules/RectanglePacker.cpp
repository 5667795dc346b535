/*
 * Places rectangles one after another into a grid whose cells hold the number of the request
 * covering them, or -1. Pack sorts the requests themselves, so each carries its original number
 * and indexMap leads from that number to its sorted position. GetX and GetY go through Find and
 * this map. Pack starts from the cells as they stand and does not clear them, so the order is to
 * add all requests, pack once, then read the positions.
 */
#include "Game/Rules/RectanglePacker.h"

#include <algorithm>

#include "Game/Rules/GameStrings.h"

namespace GAME {

// Inside the initialisers, columns and rows mean the parameters and not the members, which is why
// the clamping is repeated for the cells.
RectanglePacker::RectanglePacker(int32_t columns, int32_t rows, int32_t placementOrder, int32_t sortKey)
    : columns(std::max(columns, 0)),
      rows(std::max(rows, 0)),
      cells(static_cast<size_t>(std::max(columns, 0)), std::vector<int32_t>(static_cast<size_t>(std::max(rows, 0)), -1)),
      sortKey(sortKey),
      placementOrder(placementOrder)
{
}

void RectanglePacker::AddRequest(int32_t width, int32_t height, const std::string& name)
{
    Request request;
    // Taken before the push, so the first request is number 0.
    request.index = static_cast<int32_t>(requests.size());
    request.width = width;
    request.height = height;
    request.name = name;
    NormalizePath(request.name);
    request.sortKey = sortKey;
    requests.push_back(std::move(request));
}

bool RectanglePacker::Pack()
{
    std::stable_sort(requests.begin(), requests.end(), [this](const Request& a, const Request& b) {
        switch (sortKey) {
        case 0:
            if (a.height != b.height)
                return a.height > b.height;
            if (a.width != b.width)
                return a.width > b.width;
            return a.name > b.name;
        case 1:
            if (a.width != b.width)
                return a.width > b.width;
            if (a.height != b.height)
                return a.height > b.height;
            return a.name > b.name;
        default: {
            // Multiplied in 64 bits, since 50000 x 50000 is 2500000000, beyond the 32-bit range.
            const int64_t areaA = int64_t(a.width) * a.height;
            const int64_t areaB = int64_t(b.width) * b.height;
            if (areaA != areaB)
                return areaA < areaB;
            return a.name < b.name;
        }
        }
    });
    indexMap.assign(requests.size(), 0);
    bool all = true;
    // A request that does not fit leaves the rest to be tried, and it is still mapped. If request
    // 0 was sorted to position 2, indexMap[0] becomes 2.
    for (size_t position = 0; position < requests.size(); ++position) {
        if (!TryPlace(requests[position]))
            all = false;
        const int32_t index = requests[position].index;
        if (index >= 0 && static_cast<size_t>(index) < indexMap.size())
            indexMap[static_cast<size_t>(index)] = static_cast<int32_t>(position);
    }
    return all;
}

bool RectanglePacker::IsFree(int32_t x, int32_t y, int32_t width, int32_t height) const
{
    // A rectangle with zero width or height covers no cell and so is free anywhere inside the
    // grid; negative sizes are refused.
    if (x < 0 || y < 0 || width < 0 || height < 0 || x + width > columns || y + height > rows)
        return false;
    for (int32_t column = x; column < x + width; ++column)
        for (int32_t row = y; row < y + height; ++row)
            if (cells[column][row] != -1)
                return false;
    return true;
}

bool RectanglePacker::TryPlace(Request& request)
{
    const int32_t w = request.width;
    const int32_t h = request.height;
    if (w > columns || h > rows)
        return false;
    auto place = [&](int32_t x, int32_t y) {
        request.x = x;
        request.y = y;
        for (int32_t column = x; column < x + w; ++column)
            for (int32_t row = y; row < y + h; ++row)
                cells[column][row] = request.index;
        return true;
    };
    // Order 0 goes down each column before moving right; any other value goes along each row
    // before moving down.
    if (placementOrder == 0) {
        for (int32_t x = 0; x <= columns - w; ++x)
            for (int32_t y = 0; y <= rows - h; ++y)
                if (IsFree(x, y, w, h))
                    return place(x, y);
    } else {
        for (int32_t y = 0; y <= rows - h; ++y)
            for (int32_t x = 0; x <= columns - w; ++x)
                if (IsFree(x, y, w, h))
                    return place(x, y);
    }
    return false;
}

const RectanglePacker::Request* RectanglePacker::Find(int32_t index) const
{
    // The sizes differ until Pack has run, and again once a request is added after it; positions
    // are withheld in both cases.
    if (indexMap.size() != requests.size() || index < 0 || static_cast<size_t>(index) >= indexMap.size())
        return nullptr;
    return &requests[static_cast<size_t>(indexMap[static_cast<size_t>(index)])];
}

int32_t RectanglePacker::GetX(int32_t index) const
{
    const Request* request = Find(index);
    return request != nullptr ? request->x : -1;
}

int32_t RectanglePacker::GetY(int32_t index) const
{
    const Request* request = Find(index);
    return request != nullptr ? request->y : -1;
}

// Modes repeat after six: 5 gives order 1 and key 2, while 8 counts as 2 and gives order 0 and key
// 1.
void SplitSortMode(unsigned mode, int32_t& placementOrder, int32_t& sortKey)
{
    placementOrder = static_cast<int32_t>((mode % 6) % 2);
    sortKey = static_cast<int32_t>((mode % 6) / 2);
}

} // namespace GAME
