#pragma once

#include <string>
#include <vector>

namespace GAME {

// Packs rectangles of whole cells into a grid: the requests are sorted by a
// key and each lands at the first spot whose cells are all free.
class GridRectPacker
{
public:
    enum Scan
    {
        ScanColumnByColumn = 0,
        ScanRowByRow = 1,
    };
    enum Key
    {
        KeyHeightThenWidth = 0, // both descending, then names descending
        KeyWidthThenHeight = 1, // both descending, then names descending
        KeyAreaAscending = 2,   // then names ascending
    };

    GridRectPacker(int gridWidth, int gridHeight, Scan scan, Key key);

    // Requests are numbered in the order they are added. Names compare as
    // paths: lower case, '/' as '\'.
    void AddRequest(int width, int height, const std::string& name);
    // True when every request found a place.
    bool Pack();
    // The cell of a request by its number; -1 when it has none.
    int GetColumn(int ordinal) const;
    int GetRow(int ordinal) const;

private:
    struct Request
    {
        int width = 0;
        int height = 0;
        std::string name;
        int column = -1;
        int row = -1;
    };

    bool IsFree(int x, int y, int width, int height) const;
    void Mark(int x, int y, int width, int height);
    bool Place(Request& request);

    int gridWidth;
    int gridHeight;
    Scan scan;
    Key key;
    std::vector<Request> requests;
    std::vector<bool> used;
};

} // namespace GAME
