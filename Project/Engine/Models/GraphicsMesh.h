#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/Name.h"
#include "Engine/Math/ABBox.h"
#include "Engine/Math/Coords.h"
#include "Engine/Math/OBBox.h"
#include "Engine/Physics/RagDollDescription.h"
#include "Engine/Models/NameHashTable.h"
#include "Engine/Graphics/Resource.h"

namespace GAME {

class BinaryReader;
class GraphicsEngine;
class GraphicsShader2;
class GraphicsTexture;
class PhysicsMesh;
class RenderDevice;
class RenderIndexBuffer;
class RenderVertexBuffer;
class RenderVertexDeclaration;
class SkeletalPose;

// A place on a model where something hangs, relative to a bone.
struct AttachPoint
{
    Name name;
    Name parent;
    Coords coords;
    std::string nameText;
    std::string parentText;
};

// A model read from a ".msh" file: device buffers, face sets and materials,
// the skeleton in bind pose, hit boxes, attach points, contours, portals, the
// collision mesh and the description data of its rag doll and attachments.
class GraphicsMesh : public Resource
{
public:
    struct FaceSet
    {
        uint32_t materialIndex = 0;
        uint32_t firstFace = 0;
        uint32_t faceCount = 0;
        // Blend index k of a vertex drawn by this set means bone palette[k].
        std::vector<uint32_t> palette;
        Vec3 boxCentre;
        Vec3 boxHalfExtents;
        uint32_t sectionIndex = 0;
    };

    struct Bone
    {
        Name name;
        std::string nameText;
        Coords relative;
        Coords absoluteBind;
        int parent = -1;
        int childCount = 0;
        int firstChild = 0;
        // 0 for a leaf, else one more than the deepest child.
        int depth = 0;
    };

    struct HitBox
    {
        Vec3 halfExtents;
        Coords coords;
        Name name;
        int boneIndex = -1;
    };

    struct Material
    {
        struct Parameter
        {
            Name name;
            uint32_t type = 0;
            // An integer, a boolean, floats or a texture, by type.
            union
            {
                uint32_t integer;
                float floats[16];
                const GraphicsTexture* texture;
            } value{};
        };

        GraphicsShader2* shader = nullptr;
        // The shader itself when the file has no transparent variant.
        GraphicsShader2* transparentShader = nullptr;
        std::string shaderFileName;
        std::vector<Parameter> parameters;
    };

    struct ContourPoint
    {
        Vec3 position;
        Vec3 normal;
        // Outward, of unit length.
        Vec3 direction;
    };
    struct Contour
    {
        std::vector<ContourPoint> points;
    };

    struct Portal
    {
        std::vector<Vec3> corners; // three per triangle
    };

    struct MIFData
    {
        NameHashTable<AttachPoint> attachPoints;
        std::vector<std::string> attachList;
        std::vector<std::string> entityList;
        std::vector<RigidBodyDescription> rigidBodies;
        std::vector<JointDescription> joints;
        std::vector<std::string> emitterBones;
    };

    struct MeshRenderInfo
    {
        uint32_t faceCount = 0;
        uint32_t vertexCount = 0;
        uint32_t boneCount = 0;
        RenderVertexBuffer* vertexBuffer = nullptr;
        RenderVertexDeclaration* vertexDeclaration = nullptr;
        RenderIndexBuffer* indexBuffer = nullptr;
        const FaceSet* faceSets = nullptr;
        uint32_t faceSetCount = 0;
    };

    // Without a manager: a mesh loaded by hand.
    explicit GraphicsMesh(const std::string& fileName = std::string());
    // The graphics engine defaults to the running engine's.
    GraphicsMesh(BaseResourceManager* manager, const std::string& fileName, GraphicsEngine* graphics = nullptr);
    ~GraphicsMesh() override;

    void PreLoadDependentResources() override;
    // 0 loaded; 1 loaded but a device buffer is missing (retried later);
    // 3 the device is lost; 4 the data is not a mesh this reader accepts.
    InitResult Initialize(const void* data, int size) override;
    void InitializeDefault() override;
    void Destroy() override;
    void LogInfo() const override;
    unsigned GetSystemMemoryUsage() const override;
    unsigned GetVideoMemoryUsage() const override;
    virtual OBBox GetOBBox() const;

    bool GetIsReadyToUse(bool includeVariants) const;

    // Queries that load the mesh first when needed. Indices are the caller's
    // to keep below the counts.
    uint32_t GetNumVertices() const;
    uint32_t GetNumFaces() const;
    uint32_t GetNumFaceSets() const;
    const FaceSet& GetFaceSet(int i) const;
    uint32_t GetNumBones() const;
    const Bone& GetBone(int i) const;
    uint32_t GetNumHitBoxes() const;
    const HitBox& GetHitBox(int i) const;
    uint32_t GetNumMaterials() const;
    const Material& GetMaterial(int i) const;
    uint32_t GetNumSections() const;
    const std::string& GetSection(int i) const;
    uint32_t GetNumContours() const;
    const Contour& GetContour(int i) const;
    uint32_t GetNumPortals() const;
    const Portal& GetPortal(int i) const;
    // A portal built in memory, for meshes filled without a file.
    void AddPortal(const Portal& portal) { portals.push_back(std::make_unique<Portal>(portal)); }
    const ABBox& GetBoundingBox() const;
    RenderVertexBuffer* GetVertexBuffer() const;
    RenderVertexDeclaration* GetVertexDeclaration() const;
    RenderIndexBuffer* GetIndexBuffer() const;
    // Null when the mesh has none.
    const PhysicsMesh* GetPhysicsMesh() const;
    void GetMeshRenderInfo(MeshRenderInfo& info) const;
    const MIFData& GetMIFData() const;
    Name GetRootMotionBone() const;
    int GetBoneIndex(const Name& bone) const;
    uint32_t GetNumRigidBodyDescriptions() const;
    const RigidBodyDescription& GetRigidBodyDescription(int i) const;
    bool HasRigidBodyData() const;
    uint32_t GetNumJointDescriptions() const;
    const JointDescription& GetJointDescription(int i) const;
    const std::string& GetName() const { return name; }
    uint32_t GetNumBlendedFaces() const { return blendedFaceCount; }
    int GetBlendIndexOffset() const { return blendIndexOffset; }
    int GetBlendWeightOffset() const { return blendWeightOffset; }
    uint32_t GetVertexStride() const { return vertexStride; }

    // Without loading.
    int GetNumCreationData() const { return static_cast<int>(mifData.attachList.size()); }
    bool GetCreationData(int i, std::string& entity, std::string& attach) const;
    int GetNumSkeletonEmitterBones() const { return static_cast<int>(mifData.emitterBones.size()); }
    std::string GetSkeletonEmitterBone(int i) const { return mifData.emitterBones[i]; }
    const AttachPoint* GetAttachPoint(const Name& point) const;
    void GetAllAttachedPoints(std::vector<Name>& names) const;
    // True unless some material's shader file name lacks the text.
    bool UsesShaderOfType(const char* text) const;

    // Posed geometry with a pose of bone-local transforms.
    Coords GetAbsCoords(const SkeletalPose& pose, int bone) const;
    Coords GetAbsCoords(const SkeletalPose& pose, const Name& bone) const;
    // One skinning matrix per bone.
    void GetAbsCoords(const SkeletalPose& pose, Coords* out) const;
    // The same for a mesh worn on another mesh's skeleton.
    void GetAbsCoords(const SkeletalPose& pose, Coords* out, const GraphicsMesh* other,
                      const SkeletalPose& otherPose) const;
    HitBox GetHitBox(unsigned i, const SkeletalPose& pose) const;
    void GetAttachedCoords(const SkeletalPose& pose, const Name& attachPoint, Coords& out) const;

    void SetShaderParameters(GraphicsShader2* shader, int material) const;
    void RenderBlendedFaces(RenderDevice* device, GraphicsShader2* shader) const;

    // Built in memory, for meshes that never come from a file.
    void SetBoundingBox(const ABBox& box) { bounds = box; }
    MIFData& GetMIFData() { return mifData; }
    // Reads a collision mesh; false (and none) when the data is not one.
    bool LoadPhysicsMesh(const void* data, std::size_t size);

private:
    struct LoadContext;

    GraphicsEngine* GetGraphicsEngine() const;
    RenderDevice* GetDevice() const;

    bool ReadVersion9(BinaryReader& reader, LoadContext& context);
    bool ReadChunks(BinaryReader& reader, LoadContext& context);
    bool ReadLegacyBlock(BinaryReader& reader, LoadContext& context);
    bool ReadVertices(BinaryReader& reader, LoadContext& context, uint32_t elementCount, bool legacy);
    bool ReadIndices(BinaryReader& reader, LoadContext& context, uint32_t count, bool legacy);
    bool ReadFaceSet(BinaryReader& reader, LoadContext& context, bool withSectionAndBox);
    bool ReadBones(BinaryReader& reader, uint32_t count);
    bool ReadHitBoxes(BinaryReader& reader, uint32_t count, bool dropBad);
    bool ReadMaterials(BinaryReader& reader, LoadContext& context, uint32_t count);
    bool ReadContours(BinaryReader& reader);
    bool ReadBlendedFaces(BinaryReader& reader, LoadContext& context);
    bool ReadPortals(BinaryReader& reader);
    bool ReadSections(BinaryReader& reader);
    bool ReadPhysics(BinaryReader& reader, uint32_t length);
    bool ReadMIFText(const char* text, uint32_t length);
    bool FinishLoad(LoadContext& context);
    void ReduceBonePalettes(int stride, int indexOffset, int weightOffset);
    void VisitBone(const SkeletalPose& pose, int bone, const Coords& parent, Coords* out) const;

    GraphicsEngine* graphics = nullptr;
    uint32_t vertexCount = 0;
    uint32_t vertexStride = 0;
    int blendIndexOffset = -1;
    int blendWeightOffset = -1;
    RenderVertexBuffer* vertexBuffer = nullptr;
    RenderVertexDeclaration* vertexDeclaration = nullptr;
    uint32_t faceCount = 0;
    RenderIndexBuffer* indexBuffer = nullptr;
    std::vector<FaceSet> faceSets;
    std::vector<std::string> sectionNames;
    std::vector<HitBox> hitBoxes;
    std::vector<Bone> bones;
    NameHashTable<int> boneTable;
    Name rootMotionBone;
    ABBox bounds{Vec3(), Vec3(1.0f, 1.0f, 1.0f)};
    std::vector<Material> materials;
    std::vector<const GraphicsTexture*> materialTextures;
    std::unique_ptr<PhysicsMesh> physicsMesh;
    std::vector<std::unique_ptr<Contour>> contours;
    std::vector<std::unique_ptr<Portal>> portals;
    MIFData mifData;
    std::string name;
    uint32_t blendedFaceCount = 0;
    RenderIndexBuffer* blendedIndexBuffer = nullptr;
};

} // namespace GAME
