#pragma once

// The interface between the engine and the path-finding module ("pathengine.so").
// The module is built from this header alone and links nothing of ours, so
// every type here is an abstract class or a plain value; objects are released
// through their Destroy operation, never by delete.
//
// Units: library x, y, z are world x, z, y in hundredths, each
// truncate(value / 0.01 + 0.5). Faces run clockwise in library x, y.

#include <cstdint>

namespace GAME {

// A place on a mesh: library x, y and the face holding it; cell -1 is off the mesh.
struct PathEnginePosition
{
    int32_t x = 0;
    int32_t y = 0;
    int32_t cell = -1;

    bool IsValid() const { return cell >= 0; }
};

class iMesh;
class iShape;

// Told about failures inside the module. Answers what the module should do;
// the engine's handler always answers 2 (carry on).
class iErrorHandler
{
public:
    virtual int HandleError(const char* type, const char* description, const char* const* attributes) = 0;

protected:
    ~iErrorHandler() = default;
};

// Receives saved bytes (ground and preprocess saves).
class iOutputStream
{
public:
    virtual void Put(const char* data, uint32_t size) = 0;

protected:
    ~iOutputStream() = default;
};

// Gives the height, in library units, of a terrain section at a library point.
class iTerrainCallback
{
public:
    virtual float GetHeightAt(int32_t x, int32_t y) = 0;
    virtual float GetHeightAtWithPrecision(int32_t x, int32_t y, float fractionX, float fractionY) = 0;

protected:
    ~iTerrainCallback() = default;
};

// Asked during a path search: every Frequency() steps the search calls Abort(),
// and gives up when it answers true. What a step is belongs to the module; ours
// counts the steps taken at obstacles' corners, where a way may bend, so open
// ground costs none however finely the mesh is cut.
class iQueryCallback
{
public:
    virtual int32_t Frequency() = 0;
    virtual bool Abort() = 0;

protected:
    ~iQueryCallback() = default;
};

// A convex outline around the origin, in library units.
class iShape
{
public:
    virtual void Destroy() = 0;
    virtual int32_t GetVertexCount() const = 0;
    virtual void GetVertex(int32_t index, int32_t& x, int32_t& y) const = 0;

protected:
    ~iShape() = default;
};

// A path found on a mesh: its points, first to last.
class iPath
{
public:
    virtual void Destroy() = 0;
    virtual int32_t Size() const = 0;
    virtual PathEnginePosition Position(int32_t index) const = 0;
    // Horizontal length in library units, rounded.
    virtual uint32_t GetLength() const = 0;

protected:
    ~iPath() = default;
};

class iCollisionContext;

// A shape placed on a mesh. Obstructs other shapes while it is in a context
// or burnt into the mesh.
class iAgent
{
public:
    virtual void Destroy() = 0;
    virtual iMesh* GetMesh() const = 0;
    virtual iShape* GetShape() const = 0;
    virtual PathEnginePosition GetPosition() const = 0;
    // Moves along `path` by `distance` library units, dropping the part walked
    // from the path. Answers true, without moving, when the way is obstructed in
    // `context`; otherwise the fractions are the exact place minus the position.
    virtual bool AdvanceAlongPath(iPath* path, float distance, iCollisionContext* context, float& fractionX,
                                  float& fractionY) = 0;

protected:
    ~iAgent() = default;
};

// A set of agents that obstruct queries made with it.
class iCollisionContext
{
public:
    virtual void Destroy() = 0;
    virtual void AddAgent(iAgent* agent) = 0;
    virtual void RemoveAgent(iAgent* agent) = 0;
    virtual int32_t GetNumberOfAgents() const = 0;
    virtual iAgent* GetAgent(int32_t index) const = 0;

protected:
    ~iCollisionContext() = default;
};

// A walkable surface of triangles. Collision and path queries for a shape use
// its preprocess, made on first need when it was neither generated nor loaded.
class iMesh
{
public:
    // Face attribute number of the face's "userData".
    static constexpr int32_t kUserDataAttribute = 5;

    virtual void Destroy() = 0;

    virtual int32_t GetNumberOfFaces() const = 0;
    // Corner 0, 1 or 2 of a face in library x, y, z; false for a bad index.
    virtual bool GetFaceCorner(int32_t face, int32_t corner, int32_t& x, int32_t& y, int32_t& z) const = 0;
    // The face across an edge, or -1 for an outer edge (or a bad index).
    virtual int32_t GetEdgeConnection(int32_t face, int32_t edge) const = 0;
    virtual int32_t GetFaceOf(const PathEnginePosition& position) const = 0;
    // -1 for a face or attribute that does not exist.
    virtual int32_t GetFaceAttribute(int32_t face, int32_t attribute) const = 0;

    virtual PathEnginePosition PositionFor3DPoint(const int32_t point[3]) const = 0;
    virtual PathEnginePosition PositionNear3DPoint(const int32_t point[3], int32_t horizontalRange,
                                                   int32_t verticalRange) const = 0;
    virtual int32_t HeightAtPosition(const PathEnginePosition& position) const = 0;

    virtual void BurnContextIntoMesh(iCollisionContext* context) = 0;
    // Writes the ground in format "tok"; false for another format.
    virtual bool SaveGround(const char* format, bool includeMapping, iOutputStream* stream) const = 0;
    virtual void SetTerrainCallback(int32_t section, iTerrainCallback* callback) = 0;

    virtual void GenerateCollisionPreprocessFor(iShape* shape) = 0;
    virtual void SaveCollisionPreprocessFor(iShape* shape, iOutputStream* stream) = 0;
    virtual bool LoadCollisionPreprocessFor(iShape* shape, const char* data, uint32_t size) = 0;
    virtual void GeneratePathfindPreprocessFor(iShape* shape) = 0;
    virtual void SavePathfindPreprocessFor(iShape* shape, iOutputStream* stream) = 0;
    virtual bool LoadPathfindPreprocessFor(iShape* shape, const char* data, uint32_t size) = 0;

    virtual iAgent* PlaceAgent(iShape* shape, const PathEnginePosition& position) = 0;
    virtual iCollisionContext* NewContext() = 0;

    // Collision tests answer true when obstructed. A null context means none.
    virtual bool TestPointCollision(iShape* shape, iCollisionContext* context,
                                    const PathEnginePosition& position) = 0;
    virtual bool TestLineCollision(iShape* shape, iCollisionContext* context, const PathEnginePosition& from,
                                   const PathEnginePosition& to) = 0;
    virtual bool TestLineCollisionXY(iShape* shape, iCollisionContext* context, const PathEnginePosition& from,
                                     int32_t x, int32_t y) = 0;
    // The nearest position where the shape is free, within maximumDistance; cell -1 when none.
    virtual PathEnginePosition FindClosestUnobstructedPosition(iShape* shape, iCollisionContext* context,
                                                               const PathEnginePosition& position,
                                                               int32_t maximumDistance) = 0;
    // Null when there is no path or the callback aborted the search.
    virtual iPath* FindShortestPath(iShape* shape, iCollisionContext* context, const PathEnginePosition& from,
                                    const PathEnginePosition& to, iQueryCallback* callback) = 0;
    virtual iPath* GenerateCurvedPath(iShape* shape, iPath* basePath, iCollisionContext* context,
                                      int32_t startVectorX, int32_t startVectorY, int32_t sectionLength,
                                      float turnRatio1, float turnRatio2) = 0;
    // A position for an obstacle outline (points relative to x, y) centred near x, y,
    // in the given section (-1 any); cell -1 when the outline misses the mesh.
    virtual PathEnginePosition PositionForOutline(int32_t section, int32_t x, int32_t y, int32_t pointCount,
                                                  const int32_t* coordinates) const = 0;

protected:
    ~iMesh() = default;
};

// The module's root object.
class iPathEngine
{
public:
    // Name, value, name, value ... ending with a null name.
    virtual const char* const* GetVersionAttributes() const = 0;
    virtual int32_t GetInterfaceMajorVersion() const = 0;
    virtual int32_t GetInterfaceMinorVersion() const = 0;

    // Convex, at least 3 points, either orientation, origin inside or on the outline.
    virtual bool ShapeIsValid(int32_t vertexCount, const int32_t* coordinates) = 0;
    virtual iShape* NewShape(int32_t vertexCount, const int32_t* coordinates) = 0;
    // Format "xml" or "tok"; null for anything it cannot read.
    virtual iMesh* LoadMeshFromBuffer(const char* format, const char* data, uint32_t size,
                                      const char* const* options) = 0;
    virtual bool CollisionPreprocessVersionIsCompatible(const char* data, uint32_t size) = 0;
    virtual void DeleteAllObjects() = 0;

protected:
    ~iPathEngine() = default;
};

// The module's one exported entry, looked up by name.
using GetIPathEngineFunction = iPathEngine* (*)(iErrorHandler*);

} // namespace GAME
