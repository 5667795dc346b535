/*
 * Fits cell rectangles greedily into a grid, remembering the taken cells in one flat row-by-row
 * array. Requests are gathered first; Pack then clears the array, sorts a list of request numbers
 * and gives each request in turn to Place, which tests spots with IsFree and claims one with Mark.
 * The column and row are kept in the request itself, so the getters give -1 until Pack has run.
 */
#include "Game/Rules/GridRectPacker.h"

#include <algorithm>
#include <cctype>
#include <numeric>

namespace GAME {

// The cell array is sized from the clamped members, which are declared before it and so are set
// first. A negative size gives a grid without cells, where nothing fits.
GridRectPacker::GridRectPacker(int width, int height, Scan scanOrder, Key sortKey)
    : gridWidth(std::max(width, 0)), gridHeight(std::max(height, 0)), scan(scanOrder), key(sortKey),
      used(static_cast<std::size_t>(gridWidth) * static_cast<std::size_t>(gridHeight), false)
{
}

void GridRectPacker::AddRequest(int width, int height, const std::string& name)
{
    Request request;
    request.width = width;
    request.height = height;
    request.name = name;
    // tolower accepts no negative values other than EOF, so bytes above 127 go through unsigned
    // char.
    for (char& c : request.name)
        c = c == '/' ? '\\' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    requests.push_back(std::move(request));
}

// Does no bounds check: Place offers only spots where the whole rectangle lies inside the grid.
bool GridRectPacker::IsFree(int x, int y, int width, int height) const
{
    for (int row = y; row < y + height; ++row)
        for (int column = x; column < x + width; ++column)
            if (used[static_cast<std::size_t>(row) * gridWidth + column])
                return false;
    return true;
}

void GridRectPacker::Mark(int x, int y, int width, int height)
{
    for (int row = y; row < y + height; ++row)
        for (int column = x; column < x + width; ++column)
            used[static_cast<std::size_t>(row) * gridWidth + column] = true;
}

bool GridRectPacker::Place(Request& request)
{
    const int lastX = gridWidth - request.width;
    const int lastY = gridHeight - request.height;
    // An empty rectangle would count as free anywhere, so it is refused here, as is one larger
    // than the grid.
    if (request.width <= 0 || request.height <= 0 || lastX < 0 || lastY < 0)
        return false;
    // A 2x2 request in a grid 4 wide and 3 high has lastX 2 and lastY 1; column by column it tries
    // (0,0), (0,1), (1,0) and so on.
    const int outerLast = scan == ScanColumnByColumn ? lastX : lastY;
    const int innerLast = scan == ScanColumnByColumn ? lastY : lastX;
    for (int outer = 0; outer <= outerLast; ++outer) {
        for (int inner = 0; inner <= innerLast; ++inner) {
            const int x = scan == ScanColumnByColumn ? outer : inner;
            const int y = scan == ScanColumnByColumn ? inner : outer;
            if (IsFree(x, y, request.width, request.height)) {
                Mark(x, y, request.width, request.height);
                request.column = x;
                request.row = y;
                return true;
            }
        }
    }
    return false;
}

bool GridRectPacker::Pack()
{
    std::fill(used.begin(), used.end(), false);
    // Numbers are sorted instead of the requests, so the ordinals callers hold stay valid and Pack
    // can run again.
    std::vector<std::size_t> order(requests.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [this](std::size_t left, std::size_t right) {
        const Request& a = requests[left];
        const Request& b = requests[right];
        switch (key) {
        case KeyHeightThenWidth:
            if (a.height != b.height)
                return a.height > b.height;
            if (a.width != b.width)
                return a.width > b.width;
            return a.name > b.name;
        case KeyWidthThenHeight:
            if (a.width != b.width)
                return a.width > b.width;
            if (a.height != b.height)
                return a.height > b.height;
            return a.name > b.name;
        case KeyAreaAscending:
        default:
            // Sizes 1x4 and 2x2 tie at area 4, so their names decide.
            if (a.width * a.height != b.width * b.height)
                return a.width * a.height < b.width * b.height;
            return a.name < b.name;
        }
    });
    bool all = true;
    for (std::size_t index : order) {
        // Drops the result of an earlier Pack; a request that fails keeps -1 and the rest are
        // still tried.
        requests[index].column = -1;
        requests[index].row = -1;
        if (!Place(requests[index]))
            all = false;
    }
    return all;
}

int GridRectPacker::GetColumn(int ordinal) const
{
    return ordinal >= 0 && static_cast<std::size_t>(ordinal) < requests.size() ? requests[ordinal].column : -1;
}

int GridRectPacker::GetRow(int ordinal) const
{
    return ordinal >= 0 && static_cast<std::size_t>(ordinal) < requests.size() ? requests[ordinal].row : -1;
}

} // namespace GAME
