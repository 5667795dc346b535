#pragma once

#include <string>
#include <vector>

#include "Engine/Core/Object.h"
#include "Engine/Math/Vec3.h"

namespace GAME {

class GraphicsMesh;
class LoadTable;

// The record behind an underground grid: the size of a cell, the wall pieces
// a cell picks from by its corner and edge marks, the placeable features and
// how far walls may fade.
class GridSystem : public Object
{
    GAME_DECLARE_CLASS(GridSystem)

public:
    static const Vec3 defaultCellSpacing;
    static constexpr int kNumWallPieces = 15;

    GridSystem();
    // Gives back every mesh reference the record took.
    ~GridSystem() override;

    void Load(const LoadTable& table) override;
    // Queues every wall-piece and feature mesh on the resource loader.
    void PreLoad(int value);

    const Vec3& GetCellSpacing() const { return cellSpacing; }
    float GetMinWallOpacity() const { return minWallOpacity; }
    int GetNumFeatures() const { return static_cast<int>(features.size()); }
    // Null beyond the list.
    const GraphicsMesh* GetFeatureMesh(int index) const;
    // The feature mesh's file name; empty beyond the list.
    std::string GetFeatureName(int index) const;

    // The piece for a cell whose corners and edges are given as four
    // characters each ('1' marks a wall): the first table entry that matches
    // the cell turned by some quarter turns, with the turn that maps the
    // piece onto the cell in `rotation`. Null and rotation 0 without a match.
    const GraphicsMesh* GetMeshForCell(const char* corners, const char* edges, bool base, int& rotation) const;

private:
    struct WallPiece
    {
        unsigned char pattern = 0;
        const GraphicsMesh* base = nullptr;
        const GraphicsMesh* mid = nullptr;
    };

    void ReleaseMeshes();

    Vec3 cellSpacing = defaultCellSpacing;
    WallPiece wallPieces[kNumWallPieces];
    std::vector<const GraphicsMesh*> features;
    float minWallOpacity = 0.0f;
};

} // namespace GAME
