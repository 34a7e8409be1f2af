// The picture-in-picture meshes, built on the CPU: five rectangles and four quarter-ellipse corner
// fans, with image coordinates (the picture) or edge-distance coordinates (the frame and its
// shadow, faded towards the outer edge by the geometry program's edge smoothing).
#pragma once

#include <cstdint>

namespace OrsaNodesStandard {

constexpr unsigned kPipMaxSegments = 20;
constexpr unsigned kPipMaxVertices = 4 * kPipMaxSegments + 28;
constexpr unsigned kPipMaxIndices = 12 * kPipMaxSegments + 30;

// Fixed-size work arrays: building never allocates. Counts of floats, indices and vertices.
struct PipMeshArrays {
  float positions[kPipMaxVertices * 3];
  float normals[kPipMaxVertices * 3];
  float coordinates[kPipMaxVertices * 2];
  unsigned short indices[kPipMaxIndices];
  unsigned positionCount = 0;
  unsigned normalCount = 0;
  unsigned coordinateCount = 0;
  unsigned indexCount = 0;
  unsigned vertexCount = 0;
};

// Appends one rectangle: corners bottom-left, bottom-right, top-right, top-left; triangles 0-2-3, 0-1-2.
void AddRectangle(float* positions, unsigned& positionCount, float* normals, unsigned& normalCount, float* texCoords,
                  unsigned& texCoordCount, unsigned short* indices, unsigned& indexCount, unsigned& vertexCount,
                  float left, float bottom, float right, float top, float uLeft, float vBottom, float uRight,
                  float vTop);

struct PipCrop {
  float left = 0, right = 0, top = 0, bottom = 0;
};

// Fills the arrays: 4N + 28 vertices and 12N + 30 indices for N = segments, at most 20 and at
// least 1. The crop amounts move the edges in mesh units and the coordinates as image fractions.
void GeneratePipMesh(PipMeshArrays& out, unsigned segments, bool frame, float borderX, float borderY, float radiusX,
                     float radiusY, float centerX, float centerY, float width, float height, const PipCrop& crop);

}  // namespace OrsaNodesStandard
