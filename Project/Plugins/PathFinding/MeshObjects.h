#pragma once

// The objects the module hands out: shapes, agents, collision contexts, paths
// and meshes. A mesh owns the agents, contexts and paths made on it and
// destroys them with itself; a shape lives while it is held by its maker or by
// an agent.

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

#include "Engine/PathFinding/PathEngineInterface.h"
#include "Geometry.h"

namespace GAME::PathModule {

class ModuleEngine;
class Mesh;

class Shape final : public iShape
{
public:
    Shape(ModuleEngine& engine, std::vector<Point> given);

    void Destroy() override;
    int32_t GetVertexCount() const override { return static_cast<int32_t>(given.size()); }
    void GetVertex(int32_t index, int32_t& x, int32_t& y) const override;

    // Counter-clockwise outline and its mirror through the origin.
    const std::vector<Point>& Outline() const { return outline; }
    const std::vector<Point>& Mirrored() const { return mirrored; }

    void AddReference() { ++references; }
    void Release();
    // Frees it whatever holds it; only when everything goes.
    void ForceDelete() { delete this; }

private:
    ~Shape() = default;

    ModuleEngine& engine;
    std::vector<Point> given;
    std::vector<Point> outline;
    std::vector<Point> mirrored;
    std::atomic<int> references{1};
    std::atomic<bool> releasedByMaker{false};
};

class Context;

class Agent final : public iAgent
{
public:
    Agent(Mesh& mesh, Shape& shape, const PathEnginePosition& position);

    void Destroy() override;
    iMesh* GetMesh() const override;
    iShape* GetShape() const override { return &shape; }
    PathEnginePosition GetPosition() const override { return position; }
    bool AdvanceAlongPath(iPath* path, float distance, iCollisionContext* context, float& fractionX,
                          float& fractionY) override;

    // The ground the agent covers.
    std::vector<Point> Footprint() const;
    Shape& GetShapeObject() const { return shape; }

private:
    friend class Mesh;
    friend class Context;
    ~Agent();

    Mesh& mesh;
    Shape& shape;
    PathEnginePosition position;
    std::vector<Context*> contexts;
};

class Context final : public iCollisionContext
{
public:
    explicit Context(Mesh& mesh) : mesh(mesh) {}

    void Destroy() override;
    void AddAgent(iAgent* agent) override;
    void RemoveAgent(iAgent* agent) override;
    int32_t GetNumberOfAgents() const override { return static_cast<int32_t>(agents.size()); }
    iAgent* GetAgent(int32_t index) const override;

    const std::vector<Agent*>& Agents() const { return agents; }
    void Forget(Agent* agent);

private:
    friend class Mesh;
    ~Context();

    Mesh& mesh;
    std::vector<Agent*> agents;
};

class Path final : public iPath
{
public:
    Path(Mesh& mesh, std::vector<PathEnginePosition> points) : mesh(mesh), points(std::move(points)) {}

    void Destroy() override;
    int32_t Size() const override { return static_cast<int32_t>(points.size()); }
    PathEnginePosition Position(int32_t index) const override;
    uint32_t GetLength() const override;

    Mesh& GetMeshObject() const { return mesh; }
    std::vector<PathEnginePosition>& Points() { return points; }

private:
    friend class Mesh;
    ~Path() = default;

    Mesh& mesh;
    std::vector<PathEnginePosition> points;
};

} // namespace GAME::PathModule
