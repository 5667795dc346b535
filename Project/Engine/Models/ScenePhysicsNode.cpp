/*
 * Stores a triangle mesh, reads and writes it, and builds a binary tree of axis-aligned boxes over
 * its faces. BuildTree checks the vertex indices first, then splits ranges of faces around their
 * mean centroid, reordering the face array in place so that a leaf needs just a start and a count.
 * The tree holds only for the geometry it was built from: Read drops it, but the setters do not
 * touch it, so BuildTree has to run again after them.
 */
#include "Engine/Models/ScenePhysicsNode.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"

namespace GAME {

namespace {

// Sizes in the stream: three vertex indices and extra make 4 * 4 = 16 bytes, three floats make 12.
constexpr uint32_t kFaceBytes = 16;
constexpr uint32_t kVertexBytes = 12;

float Axis(const Vec3& v, int axis)
{
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

} // namespace

bool ScenePhysicsNode::Read(BinaryReader& reader)
{
    ScenePhysicsNode parsed;
    parsed.CopyHeader(*this);
    if (!parsed.SceneModelNode::Read(reader))
        return false;
    const uint32_t faceCount = reader.ReadUInt32();
    const uint32_t vertexCount = reader.ReadUInt32();
    if (!reader.CanReadElements(faceCount, kFaceBytes))
        return false;
    // The vertex indices are taken as they come; BuildTree is where they are checked against the
    // vertex array.
    parsed.faces.resize(faceCount);
    for (Face& face : parsed.faces)
    {
        for (int32_t& vertex : face.vertices)
            vertex = reader.ReadInt32();
        face.extra = reader.ReadInt32();
    }
    // Both counts stand ahead of the faces, but this one is checked only after the faces are
    // consumed, so that it is measured against the data left for the vertices.
    if (!reader.CanReadElements(vertexCount, kVertexBytes))
        return false;
    parsed.vertices.resize(vertexCount);
    for (Vec3& vertex : parsed.vertices)
        vertex = reader.ReadVec3();
    if (!reader.IsValid())
        return false;
    *this = std::move(parsed);
    return true;
}

void ScenePhysicsNode::Write(BinaryWriter& writer) const
{
    SceneModelNode::Write(writer);
    writer.WriteUInt32(static_cast<uint32_t>(faces.size()));
    writer.WriteUInt32(static_cast<uint32_t>(vertices.size()));
    for (const Face& face : faces)
    {
        for (int32_t vertex : face.vertices)
            writer.WriteInt32(vertex);
        writer.WriteInt32(face.extra);
    }
    for (const Vec3& vertex : vertices)
        writer.WriteVec3(vertex);
}

void ScenePhysicsNode::SetFace(unsigned index, const Face& value)
{
    if (index < faces.size())
        faces[index] = value;
}

const ScenePhysicsNode::Face& ScenePhysicsNode::GetFace(unsigned index) const
{
    // Static, so that the returned reference outlives the call.
    static const Face none;
    return index < faces.size() ? faces[index] : none;
}

void ScenePhysicsNode::SetVertex(unsigned index, const Vec3& value)
{
    if (index < vertices.size())
        vertices[index] = value;
}

const Vec3& ScenePhysicsNode::GetVertex(unsigned index) const
{
    static const Vec3 none;
    return index < vertices.size() ? vertices[index] : none;
}

// Serves as the deleter of root. A node's children are put on the stack before the node is
// deleted, since its pointers cannot be read afterwards. Null frees nothing.
void ScenePhysicsNode::DeleteNode(TreeNode* node)
{
    std::vector<TreeNode*> pending;
    if (node != nullptr)
        pending.push_back(node);
    while (!pending.empty())
    {
        TreeNode* next = pending.back();
        pending.pop_back();
        if (next->left != nullptr)
            pending.push_back(next->left);
        if (next->right != nullptr)
            pending.push_back(next->right);
        delete next;
    }
}

bool ScenePhysicsNode::BuildTree()
{
    // Drops only this node's hold on the tree; a copy that shares it keeps its own.
    root.reset();
    // No faces would leave a box of infinities, and face ranges are held as int32_t, which limits
    // how many faces can be addressed.
    if (faces.empty() || faces.size() > static_cast<std::size_t>(std::numeric_limits<int32_t>::max()))
        return false;
    for (const Face& face : faces)
        for (int32_t vertex : face.vertices)
            if (vertex < 0 || static_cast<std::size_t>(vertex) >= vertices.size())
                return false;

    // The box starts inverted, so the first vertex sets both bounds. Vertices with x from 2 to 6
    // give a centre of 4 and a half extent of 2. The count must be at least 1, and the indices
    // already checked.
    auto makeNode = [this](int32_t first, int32_t count) {
        TreeNode* node = new TreeNode;
        const float inf = std::numeric_limits<float>::infinity();
        Vec3 low(inf, inf, inf), high(-inf, -inf, -inf);
        for (int32_t f = first; f < first + count; ++f)
            for (int32_t index : faces[static_cast<std::size_t>(f)].vertices)
            {
                const Vec3& v = vertices[static_cast<std::size_t>(index)];
                low = Vec3(std::min(low.x, v.x), std::min(low.y, v.y), std::min(low.z, v.z));
                high = Vec3(std::max(high.x, v.x), std::max(high.y, v.y), std::max(high.z, v.z));
            }
        node->centre = (low + high) * 0.5f;
        node->halfExtents = (high - low) * 0.5f;
        node->firstFace = first;
        node->faceCount = count;
        return node;
    };
    // Gives the sum of the three coordinates, not their average: x values 0, 3 and 6 give 9 for a
    // centroid of 3. The callers account for the factor of three.
    auto centroid = [this](const Face& face, int axis) {
        float sum = 0.0f;
        for (int32_t index : face.vertices)
            sum += Axis(vertices[static_cast<std::size_t>(index)], axis);
        return sum;
    };

    root = std::shared_ptr<TreeNode>(makeNode(0, static_cast<int32_t>(faces.size())), &DeleteNode);
    // Nodes still to split; a loop rather than recursion, as a tree over
    // awkward data may be as deep as it has faces.
    std::vector<TreeNode*> pending{root.get()};
    while (!pending.empty())
    {
        TreeNode* node = pending.back();
        pending.pop_back();
        const int32_t first = node->firstFace;
        const int32_t count = node->faceCount;
        if (count < kMinFacesToSplit)
            continue;

        // The longest axis first, then the other two in turn.
        const Vec3& half = node->halfExtents;
        // The comparisons are strict, so on a tie the earlier axis wins: half extents (4, 4, 1)
        // start with x.
        int longest = 0;
        if (half.y > Axis(half, longest))
            longest = 1;
        if (half.z > Axis(half, longest))
            longest = 2;
        for (int attempt = 0; attempt < 3; ++attempt)
        {
            const int axis = (longest + attempt) % 3;
            float sum = 0.0f;
            for (int32_t f = first; f < first + count; ++f)
                sum += centroid(faces[static_cast<std::size_t>(f)], axis);
            // Ten faces with centroids at 1 to 10 sum to 165, and 165 / 30 gives a mean of 5.5;
            // the five faces at 6 to 10 then go left.
            const float mean = sum / (3.0f * static_cast<float>(count));
            int32_t above = 0;
            for (int32_t f = first; f < first + count; ++f)
            {
                if (centroid(faces[static_cast<std::size_t>(f)], axis) * 0.33333334f > mean)
                {
                    // The first "above" places of the range hold the faces beyond the mean found
                    // so far. The face swapped out to f was already tested, so none is skipped.
                    std::swap(faces[static_cast<std::size_t>(first + above)], faces[static_cast<std::size_t>(f)]);
                    ++above;
                }
            }
            // A one-sided split would make a child as large as its parent and never end. If all
            // three axes fail, as when the centroids coincide, the node stays a leaf however many
            // faces it has.
            if (above == 0 || above == count)
                continue;
            node->left = makeNode(first, above);
            node->right = makeNode(first + above, count - above);
            node->firstFace = 0;
            node->faceCount = 0;
            pending.push_back(node->right);
            pending.push_back(node->left);
            break;
        }
    }
    return true;
}

} // namespace GAME
