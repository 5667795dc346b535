#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

#include "Engine/Math/ABBox.h"
#include "Engine/Math/Frustum.h"
#include "Engine/Math/Ray.h"
#include "Engine/Math/Sphere.h"
#include "Engine/Math/Vec3.h"

namespace GAME {

// What a space needs of the items it holds: their box and their links. Each
// item type specialises it (the level's entities, the grid's cells):
//   static ABBox GetBox(const Item&, bool alternate);
//   static SpaceNode<Item>* GetNode(const Item&);  static void SetNode(Item&, SpaceNode<Item>*);
//   static Item* GetPrevious(const Item&);          static void SetPrevious(Item&, Item*);
//   static Item* GetNext(const Item&);              static void SetNext(Item&, Item*);
template <class Item>
struct SpaceTraits;

// One node of a loose quadtree over the X-Z plane. Its box grows to enclose
// what it holds; its vertical extent is free.
template <class Item>
class SpaceNode
{
public:
    SpaceNode* parent = nullptr;
    std::unique_ptr<SpaceNode> children[4];
    Vec3 centre;
    Vec3 halfExtents;
    Item* head = nullptr;
    int32_t depth = 0;

    ABBox GetBox() const { return ABBox(centre, halfExtents); }
    bool HasChildren() const { return children[0] || children[1] || children[2] || children[3]; }
};

// Whether `inner` lies wholly inside `outer` in X and Z (faces included).
inline bool IsInsideXZ(const ABBox& inner, const ABBox& outer)
{
    const Vec3 innerMin = inner.GetMin(), innerMax = inner.GetMax();
    const Vec3 outerMin = outer.GetMin(), outerMax = outer.GetMax();
    return innerMin.x >= outerMin.x && innerMax.x <= outerMax.x && innerMin.z >= outerMin.z &&
           innerMax.z <= outerMax.z;
}

inline bool OverlapsXZ(const ABBox& a, const ABBox& b)
{
    return std::abs(a.centre.x - b.centre.x) <= a.halfExtents.x + b.halfExtents.x &&
           std::abs(a.centre.z - b.centre.z) <= a.halfExtents.z + b.halfExtents.z;
}

inline float SquaredDistanceToBox(const Vec3& point, const ABBox& box)
{
    float sum = 0.0f;
    const float p[3] = {point.x, point.y, point.z};
    const float c[3] = {box.centre.x, box.centre.y, box.centre.z};
    const float h[3] = {box.halfExtents.x, box.halfExtents.y, box.halfExtents.z};
    for (int i = 0; i < 3; ++i)
    {
        const float d = std::abs(p[i] - c[i]) - h[i];
        if (d > 0.0f)
            sum += d * d;
    }
    return sum;
}

// A loose quadtree of items: nodes are 1.09 times the size their place in the
// tree gives them, so that an item near a boundary still fits a child. Items
// are linked into their node's list through their own links; the space owns
// its nodes, not its items.
template <class Item, class Traits = SpaceTraits<Item>>
class Space
{
public:
    using Node = SpaceNode<Item>;

    static constexpr float kLooseness = 1.09f;
    // 0.5 / 1.09: a child's centre offset, in parent half-extents.
    static constexpr float kChildOffset = 0.4587156f;
    static constexpr int kMaxDepth = 1000;
    // No child is made smaller than this (half its size in X and Z, in world
    // units): an item of no size fits every child, and without a floor each
    // one would descend a chain of a thousand nodes, with nothing gained
    // below a few centimetres.
    static constexpr float kSmallestHalfExtent = 0.05f;

    // The root over centre (x, z) with half-size (hx, hz), made loose.
    Space(float x, float z, float hx, float hz)
    {
        root.centre = Vec3(x, 0.0f, z);
        root.halfExtents = Vec3(kLooseness * hx, 0.0f, kLooseness * hz);
    }
    virtual ~Space() = default;

    Space(const Space&) = delete;
    Space& operator=(const Space&) = delete;

    const Node& GetRoot() const { return root; }
    uint32_t GetInsertCount() const { return insertCount; }

    void Insert(Item& item)
    {
        ++insertCount;
        InsertInto(root, item);
    }

    // Takes the item out of its node; nodes left empty go, never the root.
    void Remove(Item& item)
    {
        Node* node = Traits::GetNode(item);
        if (node == nullptr)
            return;
        Unlink(*node, item);
        Prune(node);
    }

    // Re-files an item after it moved or changed size.
    void Update(Item& item)
    {
        Node* node = Traits::GetNode(item);
        if (node == nullptr)
        {
            Insert(item);
            return;
        }
        const ABBox box = Traits::GetBox(item, false);
        if (IsInsideXZ(box, node->GetBox()))
        {
            if (!PushDown(*node, item))
                WidenUp(node, box);
            return;
        }
        Remove(item);
        Insert(item);
    }

    // Every item: a node's list from head to tail, then children 0 to 3.
    void GetAll(std::vector<Item*>& out) const { CollectAll(root, out); }

    template <class Predicate>
    void GetIf(std::vector<Item*>& out, Predicate&& keep) const
    {
        ForEach(root, [&](Item& item) {
            if (keep(item))
                out.push_back(&item);
        });
    }

    void GetInBox(std::vector<Item*>& out, const ABBox& box, bool alternate) const { BoxQuery(root, out, box, alternate); }

    void GetInSphere(std::vector<Item*>& out, const Sphere& sphere, bool alternate) const
    {
        SphereQuery(root, out, sphere, alternate);
    }

    // Items not wholly outside one plane; `precise` asks the region box to
    // pass the exact box test too.
    void GetInFrustum(std::vector<Item*>& out, const Frustum& frustum, bool alternate, bool precise) const
    {
        const unsigned count = std::min<unsigned>(frustum.GetNumPlanes(), Frustum::kMaxPlanes);
        if (count == 0)
            return;
        const uint64_t mask = count >= 64 ? ~uint64_t(0) : ((uint64_t(1) << count) - 1);
        FrustumQuery(root, out, frustum, mask, alternate, precise);
    }

    // Several frustums: one is answered directly (unsorted); more are merged,
    // sorted by address without duplicates. `fromFirst`, when given, ends the
    // size of `out` and tells per output position whether frustum 0 found the
    // entry; the flags of entries that were already in `out` are kept (false
    // where the caller had none).
    void GetInFrustums(std::vector<Item*>& out, const Frustum* frustums, unsigned count, bool alternate, bool precise,
                       std::vector<bool>* fromFirst) const
    {
        const std::size_t start = out.size();
        if (count == 0 || frustums == nullptr)
        {
            if (fromFirst != nullptr)
                fromFirst->resize(start, false);
            return;
        }
        if (count == 1)
        {
            if (frustums[0].GetNumPlanes() > 0)
            {
                out.reserve(out.size() + 200);
                GetInFrustum(out, frustums[0], alternate, precise);
            }
            if (fromFirst != nullptr)
            {
                fromFirst->resize(start, false);
                fromFirst->resize(out.size(), true);
            }
            return;
        }
        std::vector<Item*> scratch;
        scratch.reserve(200 * static_cast<std::size_t>(count));
        std::size_t firstCount = 0;
        for (unsigned i = 0; i < count; ++i)
        {
            if (frustums[i].GetNumPlanes() > 0)
                GetInFrustum(scratch, frustums[i], alternate, precise);
            if (i == 0)
                firstCount = scratch.size();
        }
        std::unordered_set<const Item*> first(scratch.begin(), scratch.begin() + static_cast<std::ptrdiff_t>(firstCount));
        std::sort(scratch.begin(), scratch.end(), std::less<Item*>());
        scratch.erase(std::unique(scratch.begin(), scratch.end()), scratch.end());
        out.insert(out.end(), scratch.begin(), scratch.end());
        if (fromFirst != nullptr)
        {
            fromFirst->resize(start, false);
            for (Item* item : scratch)
                fromFirst->push_back(first.count(item) != 0);
        }
    }

    // The nearest item whose exact test (`hit(item, ray)` → distance) the ray
    // meets; boxes nearer than the best so far are the only ones asked.
    template <class Hit>
    Item* Pick(const Ray& ray, Hit&& hit, float& bestDistance) const
    {
        Item* best = nullptr;
        bestDistance = kNoHitDistance;
        PickQuery(root, ray, hit, best, bestDistance);
        return best;
    }

    // Every item whose box the ray meets within `maxDistance` and whose exact
    // distance is nearer than it, in traversal order.
    template <class Hit>
    void GetAllHits(std::vector<Item*>& out, const Ray& ray, Hit&& hit, float maxDistance, bool alternate) const
    {
        AllHitsQuery(root, out, ray, hit, maxDistance, alternate);
    }

private:
    static void InsertInto(Node& node, Item& item)
    {
        const ABBox box = Traits::GetBox(item, false);
        ABBox grown = node.GetBox();
        grown.Merge(box);
        node.centre = grown.centre;
        node.halfExtents = grown.halfExtents;
        LinkHead(node, item);
        if (!PushDown(node, item))
            WidenUp(&node, box);
    }

    static ABBox ChildBox(const Node& node, int quadrant)
    {
        const float dx = (quadrant & 1) ? kChildOffset : -kChildOffset;
        const float dz = (quadrant & 2) ? kChildOffset : -kChildOffset;
        return ABBox(Vec3(node.centre.x + dx * node.halfExtents.x, 0.0f, node.centre.z + dz * node.halfExtents.z),
                     node.halfExtents * 0.5f);
    }

    // Moves the item from `node` into the child of its quadrant when it fits.
    static bool PushDown(Node& node, Item& item)
    {
        if (node.depth >= kMaxDepth)
            return false;
        const ABBox box = Traits::GetBox(item, false);
        const int quadrant = (box.centre.x > node.centre.x ? 1 : 0) + (box.centre.z > node.centre.z ? 2 : 0);
        const ABBox childBox = ChildBox(node, quadrant);
        // Far from the origin the corners round to one value and any box
        // seems to fit; a child smaller than the item never holds it.
        if (!IsInsideXZ(box, childBox) || box.halfExtents.x > childBox.halfExtents.x ||
            box.halfExtents.z > childBox.halfExtents.z)
            return false;
        if (childBox.halfExtents.x < kSmallestHalfExtent && childBox.halfExtents.z < kSmallestHalfExtent)
            return false;
        if (!node.children[quadrant])
        {
            auto child = std::make_unique<Node>();
            child->parent = &node;
            child->centre = childBox.centre;
            child->halfExtents = childBox.halfExtents;
            child->depth = node.depth + 1;
            node.children[quadrant] = std::move(child);
        }
        Unlink(node, item);
        InsertInto(*node.children[quadrant], item);
        return true;
    }

    // Widens the vertical extent of the node and its ancestors to the box,
    // up to the first that already covers it.
    static void WidenUp(Node* node, const ABBox& box)
    {
        const float low = box.centre.y - box.halfExtents.y;
        const float high = box.centre.y + box.halfExtents.y;
        for (; node != nullptr; node = node->parent)
        {
            float nodeLow = node->centre.y - node->halfExtents.y;
            float nodeHigh = node->centre.y + node->halfExtents.y;
            if (nodeLow <= low && nodeHigh >= high)
                break;
            nodeLow = std::min(nodeLow, low);
            nodeHigh = std::max(nodeHigh, high);
            node->centre.y = 0.5f * (nodeLow + nodeHigh);
            node->halfExtents.y = 0.5f * (nodeHigh - nodeLow);
        }
    }

    static void LinkHead(Node& node, Item& item)
    {
        Traits::SetNode(item, &node);
        Traits::SetPrevious(item, nullptr);
        Traits::SetNext(item, node.head);
        if (node.head != nullptr)
            Traits::SetPrevious(*node.head, &item);
        node.head = &item;
    }

    static void Unlink(Node& node, Item& item)
    {
        Item* previous = Traits::GetPrevious(item);
        Item* next = Traits::GetNext(item);
        if (previous != nullptr)
            Traits::SetNext(*previous, next);
        else
            node.head = next;
        if (next != nullptr)
            Traits::SetPrevious(*next, previous);
        Traits::SetNode(item, nullptr);
        Traits::SetPrevious(item, nullptr);
        Traits::SetNext(item, nullptr);
    }

    void Prune(Node* node)
    {
        while (node != &root && node->head == nullptr && !node->HasChildren())
        {
            Node* parent = node->parent;
            for (auto& child : parent->children)
                if (child.get() == node)
                    child.reset();
            node = parent;
        }
    }

    template <class Visit>
    static void ForEach(const Node& node, Visit&& visit)
    {
        for (Item* item = node.head; item != nullptr;)
        {
            Item* next = Traits::GetNext(*item);
            visit(*item);
            item = next;
        }
        for (const auto& child : node.children)
            if (child)
                ForEach(*child, visit);
    }

    static void CollectAll(const Node& node, std::vector<Item*>& out)
    {
        ForEach(node, [&](Item& item) { out.push_back(&item); });
    }

    static void BoxQuery(const Node& node, std::vector<Item*>& out, const ABBox& box, bool alternate)
    {
        if (!OverlapsXZ(node.GetBox(), box))
            return;
        for (Item* item = node.head; item != nullptr; item = Traits::GetNext(*item))
            if (Traits::GetBox(*item, alternate).Intersects(box))
                out.push_back(item);
        for (const auto& child : node.children)
            if (child)
                BoxQuery(*child, out, box, alternate);
    }

    static void SphereQuery(const Node& node, std::vector<Item*>& out, const Sphere& sphere, bool alternate)
    {
        const float radiusSquared = sphere.radius * sphere.radius;
        if (!(SquaredDistanceToBox(sphere.centre, node.GetBox()) < radiusSquared))
            return;
        for (Item* item = node.head; item != nullptr; item = Traits::GetNext(*item))
            if (SquaredDistanceToBox(sphere.centre, Traits::GetBox(*item, alternate)) <= radiusSquared)
                out.push_back(item);
        for (const auto& child : node.children)
            if (child)
                SphereQuery(*child, out, sphere, alternate);
    }

    static void FrustumQuery(const Node& node, std::vector<Item*>& out, const Frustum& frustum, uint64_t mask,
                             bool alternate, bool precise)
    {
        const ABBox box = node.GetBox();
        for (unsigned i = 0; i < frustum.GetNumPlanes() && i < 64; ++i)
        {
            if ((mask & (uint64_t(1) << i)) == 0)
                continue;
            const Plane& plane = frustum.GetPlane(i);
            Vec3 extent(plane.normal.x >= 0.0f ? box.halfExtents.x : -box.halfExtents.x,
                        plane.normal.y >= 0.0f ? box.halfExtents.y : -box.halfExtents.y,
                        plane.normal.z >= 0.0f ? box.halfExtents.z : -box.halfExtents.z);
            if (plane.GetSignedDistance(box.centre + extent) < 0.0f)
                return;
            if (plane.GetSignedDistance(box.centre - extent) >= 0.0f)
                mask &= ~(uint64_t(1) << i);
        }
        if (mask == 0)
        {
            CollectAll(node, out);
            return;
        }
        for (Item* item = node.head; item != nullptr; item = Traits::GetNext(*item))
        {
            if (!frustum.IntersectsABBox(Traits::GetBox(*item, alternate)))
                continue;
            if (precise && !frustum.IntersectsABBoxExact(Traits::GetBox(*item, false)))
                continue;
            out.push_back(item);
        }
        for (const auto& child : node.children)
            if (child)
                FrustumQuery(*child, out, frustum, mask, alternate, precise);
    }

    template <class Hit>
    static void PickQuery(const Node& node, const Ray& ray, Hit& hit, Item*& best, float& bestDistance)
    {
        for (Item* item = node.head; item != nullptr; item = Traits::GetNext(*item))
        {
            if (!(Traits::GetBox(*item, false).GetIntersection(ray) < bestDistance))
                continue;
            const float distance = hit(*item, ray);
            if (distance < bestDistance)
            {
                bestDistance = distance;
                best = item;
            }
        }
        for (const auto& child : node.children)
            if (child && child->GetBox().GetIntersection(ray) < bestDistance)
                PickQuery(*child, ray, hit, best, bestDistance);
    }

    template <class Hit>
    static void AllHitsQuery(const Node& node, std::vector<Item*>& out, const Ray& ray, Hit& hit, float maxDistance,
                             bool alternate)
    {
        if (!(node.GetBox().GetIntersection(ray) <= maxDistance))
            return;
        for (Item* item = node.head; item != nullptr; item = Traits::GetNext(*item))
            if (Traits::GetBox(*item, alternate).GetIntersection(ray) <= maxDistance && hit(*item, ray) < maxDistance)
                out.push_back(item);
        for (const auto& child : node.children)
            if (child)
                AllHitsQuery(*child, out, ray, hit, maxDistance, alternate);
    }

    Node root;
    uint32_t insertCount = 0;
};

} // namespace GAME
