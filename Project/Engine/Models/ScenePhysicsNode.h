#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Engine/Math/Vec3.h"
#include "Engine/Models/SceneModelNode.h"

namespace GAME {

// Collision geometry of a model node: triangles over a vertex array, with an
// optional axis-aligned box tree over the faces for quick rejection.
//
// The tree belongs to the node; copies of a node share it, and the last one
// to go frees it.
class ScenePhysicsNode : public SceneModelNode
{
public:
    struct Face
    {
        int32_t vertices[3] = {};
        int32_t extra = 0;
    };

    // A box over a range of faces. Leaves hold the range; inner nodes have
    // both children and a range of 0, 0.
    struct TreeNode
    {
        Vec3 centre;
        Vec3 halfExtents;
        TreeNode* left = nullptr;
        TreeNode* right = nullptr;
        int32_t firstFace = 0;
        int32_t faceCount = 0;
    };

    // A node over fewer faces than this stays a leaf.
    static constexpr int32_t kMinFacesToSplit = 10;

    Type GetType() const override { return Physics; }
    // Replaces faces and vertices; the tree, built over the old ones, goes.
    bool Read(BinaryReader& reader) override;
    void Write(BinaryWriter& writer) const override;

    unsigned GetNumFaces() const { return static_cast<unsigned>(faces.size()); }
    unsigned GetNumVertices() const { return static_cast<unsigned>(vertices.size()); }
    void SetNumFaces(unsigned count) { faces.resize(count); }
    void SetNumVertices(unsigned count) { vertices.resize(count); }
    // Out of range: nothing changes, and a default element is read.
    void SetFace(unsigned index, const Face& value);
    const Face& GetFace(unsigned index) const;
    void SetVertex(unsigned index, const Vec3& value);
    const Vec3& GetVertex(unsigned index) const;

    // Builds the box tree over all faces, reordering them so that each leaf's
    // faces are contiguous, and replaces the old tree. False, leaving no
    // tree, when there are no faces or a face names a vertex that does not
    // exist.
    bool BuildTree();
    const TreeNode* GetRootNode() const { return root.get(); }

private:
    // Frees a subtree, children first, without recursing.
    static void DeleteNode(TreeNode* node);

    std::vector<Face> faces;
    std::vector<Vec3> vertices;
    std::shared_ptr<TreeNode> root;
};

} // namespace GAME
