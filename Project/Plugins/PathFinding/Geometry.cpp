/*
 * Builds and tests convex polygons on whole-number points, and keeps sets of them for point and
 * segment queries. ConvexSet stores all corners in one array; Index sorts the polygons into a grid
 * of square buckets, and the queries use that grid to find candidates before an exact test.
 * Boundaries count as outside throughout, so a path may touch or slide along a polygon. The
 * containment and segment tests expect counter-clockwise corners, the order ConvexHull produces.
 * Segment queries on an indexed set write the shared visit stamps although they are const, so two
 * of them must not overlap on the same set.
 */
#include "Geometry.h"

namespace GAME::PathModule {

// Builds the hull as a lower chain from left to right and an upper chain back again, starting at
// the leftmost point. Points lying on a hull edge are dropped. Input on a single line comes back
// as its two end points, so a caller may receive fewer than three points.
std::vector<Point> ConvexHull(std::vector<Point> points)
{
    std::sort(points.begin(), points.end(), [](const Point& a, const Point& b) {
        return a.x < b.x || (a.x == b.x && a.y < b.y);
    });
    // unique removes only neighbouring duplicates, so it depends on the sort above. The size check
    // then counts distinct points.
    points.erase(std::unique(points.begin(), points.end()), points.end());
    if (points.size() < 3)
        return points;
    // Each chain adds a point at most once, so twice the number of points is enough room.
    std::vector<Point> hull(points.size() * 2);
    size_t k = 0;
    for (const Point& p : points)
    {
        // Drops the last point while it fails to make a left turn toward p. For (0,0), (1,0),
        // (2,0) the cross product is 0, so the middle point goes.
        while (k >= 2 && Cross(hull[k - 2], hull[k - 1], p) <= 0)
            --k;
        hull[k++] = p;
    }
    // The decrement in the condition makes the walk start at the second last point, as the last
    // one already ends the lower chain. lower keeps the removal below from eating into that
    // finished chain.
    for (size_t i = points.size() - 1, lower = k + 1; i-- > 0;)
    {
        while (k >= lower && Cross(hull[k - 2], hull[k - 1], points[i]) <= 0)
            --k;
        hull[k++] = points[i];
    }
    // The upper chain ends by adding the starting point again; that copy is cut off.
    hull.resize(k - 1);
    return hull;
}

// Takes the hull of all pairwise sums, so the corner order of the inputs does not matter. A square
// from 0 to 2 and one from -1 to 1 give a square from -1 to 3. The cost grows with the product of
// both sizes, and an empty input gives an empty result.
std::vector<Point> MinkowskiSum(const std::vector<Point>& a, const std::vector<Point>& b)
{
    std::vector<Point> sums;
    sums.reserve(a.size() * b.size());
    for (const Point& p : a)
        for (const Point& q : b)
            sums.push_back({p.x + q.x, p.y + q.y});
    return ConvexHull(std::move(sums));
}

// Accepts both windings. Corners on a straight line are tolerated as long as the outline turns
// somewhere.
bool IsConvexOutline(const std::vector<Point>& points)
{
    const size_t n = points.size();
    if (n < 3)
        return false;
    int sign = 0;
    for (size_t i = 0; i < n; ++i)
    {
        const int64_t turn = Cross(points[i], points[(i + 1) % n], points[(i + 2) % n]);
        if (turn == 0)
            continue;
        const int s = turn > 0 ? 1 : -1;
        if (sign != 0 && s != sign)
            return false;
        sign = s;
    }
    // No turn at all means that the points lie on one line.
    if (sign == 0)
        return false;
    // Convex turns everywhere can still wind twice round; the angle sum rules that out.
    double total = 0;
    for (size_t i = 0; i < n; ++i)
    {
        const Point& a = points[i];
        const Point& b = points[(i + 1) % n];
        const Point& c = points[(i + 2) % n];
        const double angle1 = std::atan2(static_cast<double>(b.y - a.y), static_cast<double>(b.x - a.x));
        const double angle2 = std::atan2(static_cast<double>(c.y - b.y), static_cast<double>(c.x - b.x));
        double turn = angle2 - angle1;
        // Brings the difference back to the short way round: from 170 to -170 degrees is -340,
        // which becomes a turn of 20.
        while (turn > M_PI)
            turn -= 2 * M_PI;
        while (turn < -M_PI)
            turn += 2 * M_PI;
        total += turn;
    }
    // One trip round adds up to a full turn, positive or negative by winding. A five-pointed star
    // turns the same way at each corner but totals two full turns and is refused. The tolerance
    // absorbs rounding.
    return std::fabs(std::fabs(total) - 2 * M_PI) < 1e-6;
}

// Needs at least one point, as the first is read unchecked to start the box.
Box BoundsOf(const Point* points, size_t count)
{
    Box box{points[0].x, points[0].y, points[0].x, points[0].y};
    for (size_t i = 1; i < count; ++i)
    {
        box.minX = std::min(box.minX, points[i].x);
        box.minY = std::min(box.minY, points[i].y);
        box.maxX = std::max(box.maxX, points[i].x);
        box.maxY = std::max(box.maxY, points[i].y);
    }
    return box;
}

// The point must be strictly left of each edge. A point on an edge gives 0 and is outside, and a
// clockwise polygon would reject its own interior.
bool PolygonContainsStrictly(const Point* polygon, size_t count, const Point& p)
{
    for (size_t i = 0; i < count; ++i)
        if (Cross(polygon[i], polygon[i + 1 == count ? 0 : i + 1], p) <= 0)
            return false;
    return true;
}

// Clips the segment against one edge after another, with t running from 0 at a to 1 at b. For a
// square from 0 to 10 and a segment from (-5,5) to (15,5), the left edge raises low to 0.25 and
// the right edge lowers high to 0.75. t0 and t1 are written only when the result is true.
bool SegmentInsideInterval(const Point* polygon, size_t count, double ax, double ay, double bx, double by, double& t0,
                           double& t1)
{
    double low = 0, high = 1;
    for (size_t i = 0; i < count; ++i)
    {
        const Point& p = polygon[i];
        const Point& q = polygon[i + 1 == count ? 0 : i + 1];
        const double ex = static_cast<double>(q.x - p.x), ey = static_cast<double>(q.y - p.y);
        // Inside is strictly left of every edge.
        const double f0 = ex * (ay - p.y) - ey * (ax - p.x);
        const double f1 = ex * (by - p.y) - ey * (bx - p.x);
        // Neither end is inside this edge, so no part of the segment is; this also rules out a
        // segment running along the edge.
        if (f0 <= 0 && f1 <= 0)
            return false;
        if (f0 > 0 && f1 > 0)
            continue;
        // Exactly one end is inside here, so f0 and f1 differ and the division is defined.
        const double t = f0 / (f0 - f1);
        // Starting inside means the segment leaves across this edge, which limits the end;
        // otherwise it enters, which limits the start.
        if (f0 > 0)
            high = std::min(high, t);
        else
            low = std::max(low, t);
        // Equal limits mean that at most a single point is shared, as when grazing a corner, and
        // that does not count as inside.
        if (low >= high)
            return false;
    }
    t0 = low;
    t1 = high;
    return true;
}

void ConvexSet::Clear()
{
    points.clear();
    polygons.clear();
    bucketStart.clear();
    bucketItems.clear();
    visitStamp.clear();
    columns = rows = 0;
    // Queries fall back to scanning the list until Index is called again.
    indexed = false;
}

// Polygons are expected to be convex and counter-clockwise. Call Index after the last Add, because
// a polygon added to an indexed set is in no bucket and queries would miss it.
void ConvexSet::Add(const std::vector<Point>& polygon)
{
    if (polygon.size() < 3)
        return;
    // The polygon's place is kept as an offset into points, taken before the insert; a pointer
    // would break when the array grows.
    Polygon entry{static_cast<uint32_t>(points.size()), static_cast<uint32_t>(polygon.size()),
                  BoundsOf(polygon.data(), polygon.size())};
    points.insert(points.end(), polygon.begin(), polygon.end());
    polygons.push_back(entry);
}

// Packs the bucket contents into one array: the items of bucket b run from bucketStart[b] up to,
// but not including, bucketStart[b + 1]. Calling it again rebuilds everything from the stored
// polygons.
void ConvexSet::Index()
{
    bucketStart.clear();
    bucketItems.clear();
    visitStamp.assign(polygons.size(), 0);
    stamp = 0;
    indexed = true;
    if (polygons.empty())
    {
        columns = rows = 0;
        return;
    }
    Box all = polygons[0].box;
    for (const Polygon& polygon : polygons)
    {
        all.minX = std::min(all.minX, polygon.box.minX);
        all.minY = std::min(all.minY, polygon.box.minY);
        all.maxX = std::max(all.maxX, polygon.box.maxX);
        all.maxY = std::max(all.maxY, polygon.box.maxY);
    }
    originX = all.minX;
    originY = all.minY;
    // Keep the grid within a few million buckets whatever the extent.
    bucketSize = 256;
    // For an extent of 1024000 each way, size 256 gives 4000 by 4000, which is too many; 512 gives
    // 2000 by 2000, exactly the limit, and stops.
    while ((all.maxX - all.minX) / bucketSize * ((all.maxY - all.minY) / bucketSize) > 4000000)
        bucketSize *= 2;
    // The extra column and row hold coordinates on the far border: with a width of 256, x = 256
    // falls in column 1.
    columns = (all.maxX - all.minX) / bucketSize + 1;
    rows = (all.maxY - all.minY) / bucketSize + 1;
    std::vector<uint32_t> counts(static_cast<size_t>(columns * rows) + 1, 0);
    auto forBuckets = [&](const Box& box, auto&& visit) {
        for (int64_t row = (box.minY - originY) / bucketSize; row <= (box.maxY - originY) / bucketSize; ++row)
            for (int64_t column = (box.minX - originX) / bucketSize; column <= (box.maxX - originX) / bucketSize;
                 ++column)
                visit(static_cast<size_t>(row * columns + column));
    };
    // Counts go one place higher so that the running sum turns them into start positions. Buckets
    // with 2, 0 and 1 items give 0, 2, 0, 1 and then 0, 2, 2, 3.
    for (const Polygon& polygon : polygons)
        forBuckets(polygon.box, [&](size_t bucket) { ++counts[bucket + 1]; });
    for (size_t i = 1; i < counts.size(); ++i)
        counts[i] += counts[i - 1];
    // The starts must be copied before the fill below, which uses counts as write positions and
    // moves them forward.
    bucketStart = counts;
    bucketItems.resize(counts.back());
    for (uint32_t index = 0; index < polygons.size(); ++index)
        forBuckets(polygons[index].box, [&](size_t bucket) { bucketItems[counts[bucket]++] = index; });
}

// One bucket is enough, because a polygon is listed in each bucket its box touches and so in the
// one holding p.
bool ConvexSet::ContainsStrictly(const Point& p) const
{
    if (!indexed)
    {
        for (const Polygon& polygon : polygons)
            if (p.x >= polygon.box.minX && p.x <= polygon.box.maxX && p.y >= polygon.box.minY &&
                p.y <= polygon.box.maxY && PolygonContainsStrictly(points.data() + polygon.first, polygon.count, p))
                return true;
        return false;
    }
    // Points below the origin must be refused before dividing, since whole-number division cuts
    // toward zero and would place -10 in column 0.
    if (columns == 0 || p.x < originX || p.y < originY)
        return false;
    const int64_t column = (p.x - originX) / bucketSize, row = (p.y - originY) / bucketSize;
    if (column >= columns || row >= rows)
        return false;
    const size_t bucket = static_cast<size_t>(row * columns + column);
    for (uint32_t i = bucketStart[bucket]; i < bucketStart[bucket + 1]; ++i)
    {
        const Polygon& polygon = polygons[bucketItems[i]];
        if (p.x < polygon.box.minX || p.x > polygon.box.maxX || p.y < polygon.box.minY || p.y > polygon.box.maxY)
            continue;
        if (PolygonContainsStrictly(points.data() + polygon.first, polygon.count, p))
            return true;
    }
    return false;
}

// Hands the visitor the polygons from the buckets along the segment, each at most once, until it
// returns false. These are just candidates that may miss the segment, so the visitor has to make
// the exact test.
template <typename Visit>
void ConvexSet::VisitAlongSegment(double ax, double ay, double bx, double by, Visit visit) const
{
    if (!indexed)
    {
        for (const Polygon& polygon : polygons)
            if (!visit(polygon))
                return;
        return;
    }
    if (columns == 0)
        return;
    // A new stamp makes all marks of earlier calls stale without clearing them. When the counter
    // wraps to 0, old marks could match again, so they are wiped and counting restarts at 1.
    if (++stamp == 0)
    {
        std::fill(visitStamp.begin(), visitStamp.end(), 0);
        stamp = 1;
    }
    const double lowY = std::min(ay, by), highY = std::max(ay, by);
    int64_t firstRow = static_cast<int64_t>(std::floor((lowY - originY) / bucketSize));
    int64_t lastRow = static_cast<int64_t>(std::floor((highY - originY) / bucketSize));
    // Clamps to the grid. For a segment wholly above or below it, the first row ends up past the
    // last and the loop does not run.
    firstRow = std::max<int64_t>(firstRow, 0);
    lastRow = std::min<int64_t>(lastRow, rows - 1);
    const double dy = by - ay;
    for (int64_t row = firstRow; row <= lastRow; ++row)
    {
        // The part of the segment within this row of buckets.
        double x0 = std::min(ax, bx), x1 = std::max(ax, bx);
        // A level segment keeps its full x range, which also avoids dividing by zero.
        if (dy != 0)
        {
            const double rowLow = static_cast<double>(originY + row * bucketSize);
            const double rowHigh = rowLow + static_cast<double>(bucketSize);
            double t0 = (rowLow - ay) / dy, t1 = (rowHigh - ay) / dy;
            // A segment running toward lower y meets the top of the row first, which reverses the
            // two values.
            if (t0 > t1)
                std::swap(t0, t1);
            // With size 256, origin 0 and a segment from (0,100) to (512,612), row 1 covers x from
            // 156 to 412, hence columns 0 and 1.
            t0 = std::max(t0, 0.0);
            t1 = std::min(t1, 1.0);
            const double xa = ax + (bx - ax) * t0, xb = ax + (bx - ax) * t1;
            x0 = std::min(xa, xb);
            x1 = std::max(xa, xb);
        }
        int64_t firstColumn = static_cast<int64_t>(std::floor((x0 - originX) / bucketSize)) - 0;
        int64_t lastColumn = static_cast<int64_t>(std::floor((x1 - originX) / bucketSize));
        firstColumn = std::max<int64_t>(firstColumn, 0);
        lastColumn = std::min<int64_t>(lastColumn, columns - 1);
        for (int64_t column = firstColumn; column <= lastColumn; ++column)
        {
            const size_t bucket = static_cast<size_t>(row * columns + column);
            for (uint32_t i = bucketStart[bucket]; i < bucketStart[bucket + 1]; ++i)
            {
                const uint32_t index = bucketItems[i];
                // A polygon spanning several buckets turns up once in each of them.
                if (visitStamp[index] == stamp)
                    continue;
                visitStamp[index] = stamp;
                if (!visit(polygons[index]))
                    return;
            }
        }
    }
}

bool ConvexSet::SegmentBlocked(double ax, double ay, double bx, double by) const
{
    bool blocked = false;
    const double lowX = std::min(ax, bx), highX = std::max(ax, bx);
    const double lowY = std::min(ay, by), highY = std::max(ay, by);
    VisitAlongSegment(ax, ay, bx, by, [&](const Polygon& polygon) {
        // A cheap rejection by box. Equality rejects too, since a segment that merely touches the
        // box cannot be strictly inside the polygon. Returning true moves on to the next
        // candidate.
        if (highX <= polygon.box.minX || lowX >= polygon.box.maxX || highY <= polygon.box.minY ||
            lowY >= polygon.box.maxY)
            return true;
        double t0, t1;
        if (SegmentInsideInterval(points.data() + polygon.first, polygon.count, ax, ay, bx, by, t0, t1))
        {
            blocked = true;
            return false;
        }
        return true;
    });
    return blocked;
}

// Appends to out without clearing it. The intervals come in visiting order, so they are unsorted
// and may overlap.
void ConvexSet::BlockedIntervals(double ax, double ay, double bx, double by,
                                 std::vector<std::pair<double, double>>& out) const
{
    VisitAlongSegment(ax, ay, bx, by, [&](const Polygon& polygon) {
        double t0, t1;
        if (SegmentInsideInterval(points.data() + polygon.first, polygon.count, ax, ay, bx, by, t0, t1))
            out.emplace_back(t0, t1);
        return true;
    });
}

bool ConvexSet::FirstBlocking(double ax, double ay, double bx, double by, std::vector<Point>& polygon,
                              double& entry) const
{
    const Polygon* first = nullptr;
    // Any real entry is at most 1, so the first hit always replaces this.
    double best = 2;
    VisitAlongSegment(ax, ay, bx, by, [&](const Polygon& candidate) {
        double t0, t1;
        if (SegmentInsideInterval(points.data() + candidate.first, candidate.count, ax, ay, bx, by, t0, t1) &&
            t0 < best)
        {
            best = t0;
            first = &candidate;
        }
        // The search cannot stop at the first hit, because rows are visited by rising y whichever
        // way the segment runs. On equal entries the polygon visited first stays.
        return true;
    });
    // Without a hit, polygon and entry are left untouched. With one, entry is 0 when the segment
    // starts inside the polygon.
    if (!first)
        return false;
    polygon.assign(points.begin() + first->first, points.begin() + first->first + first->count);
    entry = best;
    return true;
}

} // namespace GAME::PathModule
