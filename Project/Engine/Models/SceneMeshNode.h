#pragma once

#include <cstdint>
#include <vector>

#include "Engine/Math/Color.h"
#include "Engine/Math/Vec2.h"
#include "Engine/Math/Vec3.h"
#include "Engine/Models/SceneModelNode.h"

namespace GAME {

// Mesh geometry of a model node: faces over shared arrays of vertices,
// normals, texture coordinates, bone influences and colours.
//
// Element access out of range changes nothing and reads a default element.
class SceneMeshNode : public SceneModelNode
{
public:
    struct Face
    {
        // Five indices a corner, as the modelling tool numbers them.
        int32_t corners[3][5] = {};
        // Index into the model's materials; -1 for none.
        int32_t material = 0;
        int32_t extra = 0;
    };

    struct Influence
    {
        int32_t bone = 0;
        float weight = 0.0f;
    };
    using InfluenceList = std::vector<Influence>;

    Type GetType() const override { return Mesh; }
    bool Read(BinaryReader& reader) override;
    void Write(BinaryWriter& writer) const override;

    unsigned GetNumFaces() const { return static_cast<unsigned>(faces.size()); }
    unsigned GetNumVertices() const { return static_cast<unsigned>(vertices.size()); }
    unsigned GetNumNormals() const { return static_cast<unsigned>(normals.size()); }
    unsigned GetNumTextureCoords() const { return static_cast<unsigned>(textureCoords.size()); }
    unsigned GetNumInfluences() const { return static_cast<unsigned>(influences.size()); }
    unsigned GetNumColors() const { return static_cast<unsigned>(colors.size()); }
    // Growing appends zeroed faces, empty influence lists and default
    // elements.
    void SetNumFaces(unsigned count) { faces.resize(count); }
    void SetNumVertices(unsigned count) { vertices.resize(count); }
    void SetNumNormals(unsigned count) { normals.resize(count); }
    void SetNumTextureCoords(unsigned count) { textureCoords.resize(count); }
    void SetNumInfluences(unsigned count) { influences.resize(count); }
    void SetNumColors(unsigned count) { colors.resize(count); }

    void SetFace(unsigned index, const Face& value) { Put(faces, index, value); }
    const Face& GetFace(unsigned index) const { return Get(faces, index); }
    void AppendFace(const Face& value) { faces.push_back(value); }
    void SetVertex(unsigned index, const Vec3& value) { Put(vertices, index, value); }
    const Vec3& GetVertex(unsigned index) const { return Get(vertices, index); }
    void SetNormal(unsigned index, const Vec3& value) { Put(normals, index, value); }
    const Vec3& GetNormal(unsigned index) const { return Get(normals, index); }
    void SetTextureCoord(unsigned index, const Vec2& value) { Put(textureCoords, index, value); }
    const Vec2& GetTextureCoord(unsigned index) const { return Get(textureCoords, index); }
    void SetInfluences(unsigned index, const InfluenceList& value) { Put(influences, index, value); }
    const InfluenceList& GetInfluences(unsigned index) const { return Get(influences, index); }
    void SetColor(unsigned index, const Color& value) { Put(colors, index, value); }
    const Color& GetColor(unsigned index) const { return Get(colors, index); }

    // False when some face names a material that is neither -1 nor below
    // the count.
    bool CheckConsistency(unsigned materialCount) const;

private:
    template <class T>
    static void Put(std::vector<T>& items, unsigned index, const T& value)
    {
        if (index < items.size())
            items[index] = value;
    }
    template <class T>
    static const T& Get(const std::vector<T>& items, unsigned index)
    {
        static const T none{};
        return index < items.size() ? items[index] : none;
    }

    std::vector<Face> faces;
    std::vector<Vec3> vertices;
    std::vector<Vec3> normals;
    std::vector<Vec2> textureCoords;
    std::vector<InfluenceList> influences;
    std::vector<Color> colors;
};

} // namespace GAME
