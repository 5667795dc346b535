#pragma once

// The saved forms of a shape's preprocess: our own bytes, versioned, with the
// outline and the mesh they were made for so that they are never applied to
// another mesh or shape.

#include <cstdint>
#include <string>

#include "ByteBuffer.h"
#include "Mesh.h"

namespace GAME::PathModule {

uint32_t Checksum(const char* data, size_t size, uint32_t hash = 2166136261u);

void WriteCollisionPreprocess(const ShapePreprocess& data, uint32_t meshFingerprint, ByteWriter& writer);
// Reads bytes made by WriteCollisionPreprocess for this mesh and outline.
bool ReadCollisionPreprocess(const char* bytes, size_t size, uint32_t meshFingerprint, ShapePreprocess& data);
bool CollisionBytesAreWellFormed(const char* bytes, size_t size);

void WritePathPreprocess(const ShapePreprocess& data, uint32_t meshFingerprint, ByteWriter& writer);
bool ReadPathPreprocess(const char* bytes, size_t size, uint32_t meshFingerprint, int32_t faceCount,
                        ShapePreprocess& data);

} // namespace GAME::PathModule
