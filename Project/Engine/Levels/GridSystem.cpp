/*
 * Turns a table record into the meshes of an underground grid and picks the wall mesh that fits a
 * given cell. Load drops the meshes held so far, reads the spacing and opacity, and takes a mesh
 * reference for each wall piece and feature it can find. PreLoad then queues what Load found, and
 * the getters hand out pointers whose references stay with the grid. Those references go back
 * through ReleaseMeshes, which both Load and the destructor call.
 */
#include "Engine/Levels/GridSystem.h"

#include "Engine/Graphics/BaseResourceManager.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Models/GraphicsMesh.h"

namespace GAME {

GAME_REGISTER_CLASS(GridSystem, Object)

const Vec3 GridSystem::defaultCellSpacing(8.0f, 8.0f, 8.0f);

namespace {

// Ties a wall pattern to the two record keys that name its meshes. 145 is binary 1001 0001, so it
// stands for corners 0 and 3 with edge 3.
struct WallPieceKeys
{
    unsigned char pattern;
    const char* base;
    const char* mid;
};

// Bits 7 to 4 are corners 0 to 3, bits 3 to 0 edges 0 to 3.
constexpr WallPieceKeys kWallPieceKeys[GridSystem::kNumWallPieces] = {
    {145, "wallPieceBaseA", "wallPieceMidA"}, {179, "wallPieceBaseB", "wallPieceMidB"},
    {245, "wallPieceBaseC", "wallPieceMidC"}, {247, "wallPieceBaseD", "wallPieceMidDD"},
    {160, "wallPieceBaseE", "wallPieceMidE"}, {128, "wallPieceBaseF", "wallPieceMidF"},
    {192, "wallPieceBaseG", "wallPieceMidG"}, {224, "wallPieceBaseH", "wallPieceMidH"},
    {0, "wallPieceBaseI", "wallPieceMidI"},   {177, "wallPieceBaseJ", "wallPieceMidJ"},
    {241, "wallPieceBaseK", "wallPieceMidK"}, {209, "wallPieceBaseL", "wallPieceMidL"},
    {243, "wallPieceBaseM", "wallPieceMidM"}, {255, "wallPieceBaseN", "wallPieceMidN"},
    {240, "wallPieceBaseO", "wallPieceMidO"},
};

GraphicsEngine* Graphics()
{
    return gEngine != nullptr ? gEngine->GetGraphicsEngine() : nullptr;
}

// Gives null for an empty name or without a graphics engine, so an absent key simply leaves its
// piece without a mesh.
const GraphicsMesh* LoadMeshNamed(const std::string& name)
{
    GraphicsEngine* graphics = Graphics();
    if (name.empty() || graphics == nullptr)
        return nullptr;
    return graphics->LoadMesh(name);
}

void UnloadMeshRef(const GraphicsMesh* mesh)
{
    if (GraphicsEngine* graphics = Graphics(); graphics != nullptr && mesh != nullptr)
        graphics->UnloadMesh(mesh);
}

void PreLoadMesh(const GraphicsMesh* mesh)
{
    if (mesh != nullptr && mesh->GetResourceManager() != nullptr)
        mesh->GetResourceManager()->PreLoadResource(mesh);
}

} // namespace

GridSystem::GridSystem()
{
    for (int i = 0; i < kNumWallPieces; ++i)
        wallPieces[i].pattern = kWallPieceKeys[i].pattern;
}

GridSystem::~GridSystem()
{
    ReleaseMeshes();
}

void GridSystem::ReleaseMeshes()
{
    for (WallPiece& piece : wallPieces)
    {
        UnloadMeshRef(piece.base);
        UnloadMeshRef(piece.mid);
        // Nulling the pointers keeps a later call, such as the destructor's, from giving the same
        // reference back twice.
        piece.base = piece.mid = nullptr;
    }
    for (const GraphicsMesh* mesh : features)
        UnloadMeshRef(mesh);
    features.clear();
}

void GridSystem::Load(const LoadTable& table)
{
    Object::Load(table);
    // A record loaded twice must not keep the first load's references.
    ReleaseMeshes();
    cellSpacing = Vec3(table.GetFloat("cellSpacingX", defaultCellSpacing.x),
                       table.GetFloat("cellSpacingY", defaultCellSpacing.y),
                       table.GetFloat("cellSpacingZ", defaultCellSpacing.z));
    for (int i = 0; i < kNumWallPieces; ++i)
    {
        wallPieces[i].pattern = kWallPieceKeys[i].pattern;
        wallPieces[i].base = LoadMeshNamed(table.GetValue(kWallPieceKeys[i].base, ""));
        wallPieces[i].mid = LoadMeshNamed(table.GetValue(kWallPieceKeys[i].mid, ""));
    }
    std::vector<std::string> names;
    table.GetArrayValue("feature", names);
    // Names without a mesh are skipped, so feature indices can differ from record positions: if
    // the second of three names fails, the third gets index 1.
    for (const std::string& name : names)
        if (const GraphicsMesh* mesh = LoadMeshNamed(name))
            features.push_back(mesh);
    minWallOpacity = table.GetFloat("minWallOpacity", 0.0f);
}

void GridSystem::PreLoad(int /*value*/)
{
    for (const WallPiece& piece : wallPieces)
    {
        PreLoadMesh(piece.base);
        PreLoadMesh(piece.mid);
    }
    for (const GraphicsMesh* mesh : features)
        PreLoadMesh(mesh);
}

const GraphicsMesh* GridSystem::GetFeatureMesh(int index) const
{
    if (index < 0 || index >= GetNumFeatures())
        return nullptr;
    return features[static_cast<size_t>(index)];
}

std::string GridSystem::GetFeatureName(int index) const
{
    const GraphicsMesh* mesh = GetFeatureMesh(index);
    return mesh != nullptr ? mesh->GetFileName() : std::string();
}

const GraphicsMesh* GridSystem::GetMeshForCell(const char* corners, const char* edges, bool base, int& rotation) const
{
    rotation = 0;
    if (corners == nullptr || edges == nullptr)
        return nullptr;
    // Fewer turns win over table order. Corners "0100" without edges give 64 at r = 0, which no
    // piece has; at r = 1 corner 1 moves to bit 7 and gives 128, which matches.
    for (int r = 0; r < 4; ++r)
    {
        unsigned pattern = 0;
        for (int k = 0; k < 4; ++k)
        {
            if (corners[(r + k) % 4] == '1')
                pattern |= 0x80u >> k;
            if (edges[(r + k) % 4] == '1')
                pattern |= 0x08u >> k;
        }
        for (const WallPiece& piece : wallPieces)
        {
            if (piece.pattern != pattern)
                continue;
            // Reading the cell from position r is undone by turning the piece the remaining way: r
            // = 1 gives 3, and r = 0 gives 0 through the modulo.
            rotation = (4 - r) % 4;
            // The matched piece may have no mesh, so null can come back with a rotation other than
            // 0.
            return base ? piece.base : piece.mid;
        }
    }
    return nullptr;
}

} // namespace GAME
