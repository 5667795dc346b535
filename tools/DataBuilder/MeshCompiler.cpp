/*
 * Compiles a text description of one or more boxes into a single mesh file. Compile first gathers
 * all statements, then has AddBox append each box's vertices and indices to the shared MshMesh,
 * and last derives the bounds, the face set and the attachment text before WriteMsh makes the
 * bytes. Because nothing is built until the whole text is read, the statements may come in any
 * order. At least one box and a shader are required, and on a false return mshFile is left as it
 * was.
 */
#include "DataBuilder/MeshCompiler.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "DataBuilder/SourceText.h"
#include "Writers/MshWriter.h"

namespace GAME {
namespace {

// Vertex elements by usage code: position, normal, texture coordinates.
constexpr uint32_t kPosition = 0;
constexpr uint32_t kNormal = 1;
constexpr uint32_t kTexCoord = 4;
// Eight floats of four bytes: three of position, three of normal, two of texture coordinates. It
// must match both the element list and what AddBox writes, since the vertex count is derived from
// it.
constexpr uint32_t kStride = 32;
// The material parameter type of a texture named by file.
constexpr uint32_t kTextureParameter = 7;

// Appends the raw bytes of each float in the machine's own byte order; memcpy reads them without
// breaking the aliasing rules.
void PutFloats(std::vector<uint8_t>& out, std::initializer_list<float> values)
{
    for (float value : values)
    {
        uint8_t bytes[4];
        std::memcpy(bytes, &value, 4);
        out.insert(out.end(), bytes, bytes + 4);
    }
}

// Appends 24 vertices and 36 indices, four vertices and two triangles a face, behind whatever
// boxes the mesh already holds.
void AddBox(MshMesh& mesh, const Vec3& centre, const Vec3& half)
{
    // Each face: its normal and two axes along it, (u, v) = (+1, +1) at the
    // corner centre + normal + u + v.
    struct Face
    {
        Vec3 normal;
        Vec3 u;
        Vec3 v;
    };
    // In each row u cross v equals the normal. This makes the corner order below run
    // counter-clockwise from outside, so a changed axis has to keep that rule or the face turns
    // inside out.
    const Face faces[6] = {
        {Vec3(1, 0, 0), Vec3(0, 0, -1), Vec3(0, 1, 0)}, {Vec3(-1, 0, 0), Vec3(0, 0, 1), Vec3(0, 1, 0)},
        {Vec3(0, 1, 0), Vec3(1, 0, 0), Vec3(0, 0, -1)}, {Vec3(0, -1, 0), Vec3(1, 0, 0), Vec3(0, 0, 1)},
        {Vec3(0, 0, 1), Vec3(1, 0, 0), Vec3(0, 1, 0)},  {Vec3(0, 0, -1), Vec3(-1, 0, 0), Vec3(0, 1, 0)},
    };
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const Face& face : faces)
    {
        // The number of vertices so far, taken before this face adds its own; the second box
        // therefore starts at 24.
        const auto base = static_cast<uint16_t>(mesh.vertexData.size() / kStride);
        for (const auto& corner : corners)
        {
            // A corner of the cube from -1 to 1, scaled by the half extents on the next line. The
            // first corner of the +X face is (1, 0, 0) + (0, 0, 1) + (0, -1, 0) = (1, -1, 1).
            const Vec3 unit = face.normal + face.u * corner[0] + face.v * corner[1];
            const Vec3 p(centre.x + unit.x * half.x, centre.y + unit.y * half.y, centre.z + unit.z * half.z);
            // The second texture coordinate is flipped, so the picture's 0 lies at the +v edge:
            // corner (-1, -1) gets (0, 1) and corner (1, 1) gets (1, 0).
            PutFloats(mesh.vertexData, {p.x, p.y, p.z, face.normal.x, face.normal.y, face.normal.z,
                                        (corner[0] + 1) * 0.5f, (1 - corner[1]) * 0.5f});
        }
        // Counter-clockwise seen from outside.
        for (uint16_t index : {0, 1, 2, 0, 2, 3})
            mesh.indices.push_back(static_cast<uint16_t>(base + index));
    }
}

} // namespace

bool MeshCompiler::Compile(const std::string& name, const std::string& text, std::vector<uint8_t>& mshFile,
                           std::string& error)
{
    MshMesh mesh;
    MshMaterial material;
    // Each box a centre and half extents; several make one figure.
    std::vector<std::pair<Vec3, Vec3>> boxes;
    // Kept until the end, because their parent bone may be named on a later line.
    std::vector<std::pair<std::string, Vec3>> attachPoints;
    for (const SourceLine& line : SourceText::SplitLines(text))
    {
        const std::string& word = line.words[0];
        const std::string where = name + ":" + std::to_string(line.number) + ": ";
        if (word == "name" && line.words.size() == 2)
        {
            mesh.name = line.words[1];
        }
        else if (word == "shader" && line.words.size() == 2)
        {
            material.shader = line.words[1];
        }
        else if (word == "texture" && line.words.size() == 3)
        {
            // Textures add up in the order given, while a repeated name or shader replaces the
            // earlier one.
            material.parameters.push_back(MshParameter{line.words[1], kTextureParameter, 0, line.words[2], {}});
        }
        else if (word == "bone" && line.words.size() == 2 && mesh.bones.empty())
        {
            // The one root bone that carries a figure's root motion: what a
            // walking figure's animation moves, it walks by.
            MshBone bone;
            bone.name = line.words[1];
            mesh.bones.push_back(bone);
        }
        else if (word == "box" && line.words.size() == 7)
        {
            float v[6];
            // The first three values are the centre and may have any sign. The last three must be
            // above zero, and the negated test refuses NaN as well.
            for (int i = 0; i < 6; ++i)
                if (!SourceText::ToFloat(line.words[1 + i], v[i]) || (i >= 3 && !(v[i] > 0.0f)))
                {
                    error = where + "box needs a centre and three positive half extents";
                    return false;
                }
            boxes.emplace_back(Vec3(v[0], v[1], v[2]), Vec3(v[3], v[4], v[5]));
        }
        else if (word == "attach" && line.words.size() >= 5)
        {
            // A named place on the figure that effects and items hang from.
            // The name is every word before the point, so that names with
            // spaces (a character's "L Hand") can be given.
            const size_t first = line.words.size() - 3;
            float v[3];
            for (int i = 0; i < 3; ++i)
                if (!SourceText::ToFloat(line.words[first + i], v[i]))
                {
                    error = where + "attach needs a name and a point";
                    return false;
                }
            std::string pointName = line.words[1];
            for (size_t i = 2; i < first; ++i)
                pointName += " " + line.words[i];
            attachPoints.emplace_back(pointName, Vec3(v[0], v[1], v[2]));
        }
        else
        {
            error = where + "\"" + word + "\" not understood";
            return false;
        }
    }
    if (boxes.empty() || material.shader.empty())
    {
        error = name + ": a mesh needs a box and a shader";
        return false;
    }
    mesh.elements = {kPosition, kNormal, kTexCoord};
    mesh.stride = kStride;
    // Starts from a real box, not from zero, so that a figure away from the origin does not get
    // bounds stretched to it.
    Vec3 low = boxes[0].first - boxes[0].second;
    Vec3 high = boxes[0].first + boxes[0].second;
    for (const auto& [boxCentre, boxHalf] : boxes)
    {
        AddBox(mesh, boxCentre, boxHalf);
        const Vec3 boxLow = boxCentre - boxHalf;
        const Vec3 boxHigh = boxCentre + boxHalf;
        low = Vec3(std::min(low.x, boxLow.x), std::min(low.y, boxLow.y), std::min(low.z, boxLow.z));
        high = Vec3(std::max(high.x, boxHigh.x), std::max(high.y, boxHigh.y), std::max(high.z, boxHigh.z));
    }
    // The box around all boxes: with half extents of 1 and centres at x = 0 and x = 3, it runs
    // from -1 to 4, so centre 1.5 and half 2.5.
    const Vec3 centre = (low + high) * 0.5f;
    const Vec3 half = (high - low) * 0.5f;
    MshFaceSet set;
    // Three indices a triangle, so twelve faces for every box, all drawn as one set with the one
    // material.
    set.faceCount = static_cast<uint32_t>(mesh.indices.size() / 3);
    set.boxCentre = centre;
    set.boxHalfExtents = half;
    mesh.faceSets = {set};
    // One section, so that the box can fade like any mesh.
    mesh.sections = {"Body"};
    mesh.materials = {material};
    mesh.hasBounds = true;
    mesh.boundsMin = Vec3(centre.x - half.x, centre.y - half.y, centre.z - half.z);
    mesh.boundsMax = Vec3(centre.x + half.x, centre.y + half.y, centre.z + half.z);
    if (!attachPoints.empty())
    {
        MifWriter mif;
        // All points hang from the root bone, or from an empty parent name when the text has no
        // bone.
        const std::string parent = mesh.bones.empty() ? std::string() : mesh.bones[0].name;
        for (const auto& [pointName, at] : attachPoints)
            mif.AttachPoint(pointName, parent, Coords::FromOrigin(at));
        mesh.mifText = mif.Text();
    }
    mshFile = WriteMsh(mesh, 11);
    return true;
}

} // namespace GAME
