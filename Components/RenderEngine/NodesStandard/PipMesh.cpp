// The picture-in-picture mesh builder.
#include "Components/RenderEngine/NodesStandard/PipMesh.h"

#include <cmath>

namespace OrsaNodesStandard {

// Builds a rounded rectangle as flat triangles facing +z, writing into caller-owned arrays.
// GeneratePipMesh works out the outer and inner edges, lays five rectangles through AddRectangle
// and then closes the corners with four fans through AddVertex. The running counts are the shared
// state: they say where the next float or index goes, and vertexCount gives the base for new
// indices. Nothing here checks the array bounds; the segment limit in GeneratePipMesh keeps the
// counts within them.
void AddRectangle(float* positions, unsigned& positionCount, float* normals, unsigned& normalCount, float* texCoords,
                  unsigned& texCoordCount, unsigned short* indices, unsigned& indexCount, unsigned& vertexCount,
                  float left, float bottom, float right, float top, float uLeft, float vBottom, float uRight,
                  float vTop) {
  const float corners[4][2] = {{left, bottom}, {right, bottom}, {right, top}, {left, top}};
  const float uv[4][2] = {{uLeft, vBottom}, {uRight, vBottom}, {uRight, vTop}, {uLeft, vTop}};
  for (int i = 0; i < 4; ++i) {
    positions[positionCount++] = corners[i][0];
    positions[positionCount++] = corners[i][1];
    positions[positionCount++] = 0.0f;
    texCoords[texCoordCount++] = uv[i][0];
    texCoords[texCoordCount++] = uv[i][1];
    normals[normalCount++] = 0.0f;
    normals[normalCount++] = 0.0f;
    normals[normalCount++] = 1.0f;
  }
  // Indices are relative to the vertices already present: the second rectangle has base 4 and gets
  // 4, 6, 7, 4, 5, 6. vertexCount may therefore move on only after this loop.
  const unsigned base = vertexCount;
  const unsigned order[6] = {0, 2, 3, 0, 1, 2};
  for (unsigned k : order) indices[indexCount++] = static_cast<unsigned short>(base + k);
  vertexCount += 4;
}

namespace {

// Leaves vertexCount alone; the fan loop adds the whole fan at its end.
void AddVertex(PipMeshArrays& m, float x, float y, float u, float v) {
  m.positions[m.positionCount++] = x;
  m.positions[m.positionCount++] = y;
  m.positions[m.positionCount++] = 0.0f;
  m.normals[m.normalCount++] = 0.0f;
  m.normals[m.normalCount++] = 0.0f;
  m.normals[m.normalCount++] = 1.0f;
  m.coordinates[m.coordinateCount++] = u;
  m.coordinates[m.coordinateCount++] = v;
}

}  // namespace

void GeneratePipMesh(PipMeshArrays& m, unsigned segments, bool frame, float borderX, float borderY, float radiusX,
                     float radiusY, float centerX, float centerY, float width, float height, const PipCrop& crop) {
  // No segments would divide the quarter turn by zero: one is the least.
  const unsigned n = segments > kPipMaxSegments ? kPipMaxSegments : segments == 0 ? 1 : segments;
  // Starting from zero makes the arrays reusable. At 20 segments the mesh needs 20 + 4 * 22 = 108
  // vertices and 30 + 4 * 60 = 270 indices, exactly the array sizes.
  m.positionCount = m.normalCount = m.coordinateCount = m.indexCount = m.vertexCount = 0;
  const float cl = crop.left, cr = crop.right, ct = crop.top, cb = crop.bottom;

  // Outer edges: a crop pulls an edge inwards and a border pushes it out. Width 1 around 0 with a
  // left crop of 0.1 and a border of 0.05 gives -0.5 + 0.1 - 0.05 = -0.45.
  const float L = centerX - width / 2 + cl - borderX;
  const float R = centerX + width / 2 - cr + borderX;
  const float B = centerY - height / 2 + cb - borderY;
  const float T = centerY + height / 2 - ct + borderY;
  // Inner edges, one radius in from the outer ones. With zero radii the strips and fans collapse
  // to no area and the middle rectangle covers everything.
  const float Li = L + radiusX, Ri = R - radiusX, Bi = B + radiusY, Ti = T - radiusY;

  // Frame: one edge fraction for both axes (none for a flat frame); picture: image coordinates.
  const float f = T - B != 0.0f ? radiusY / (T - B) : 0.0f;
  // This equals radius / (width + 2 * border): 0.1 on width 0.8 with border 0.1 gives 0.125 / 1.25
  // = 0.1. A zero size gives 0 instead of a division by zero.
  const float ru = width != 0.0f ? (radiusX / width) / (1 + 2 * borderX / width) : 0.0f;
  const float rv = height != 0.0f ? (radiusY / height) / (1 + 2 * borderY / height) : 0.0f;
  const float uLi = cl + ru, uRi = 1 - cr - ru, vBi = cb + rv, vTi = 1 - ct - rv;

  struct Rect {
    float left, bottom, right, top;
    float frameUV[4];
    float pictureUV[4];
  };
  // The middle rectangle has to stay first, since PipNode::BuildMesh reads its corners from the
  // first four vertices. The frame coordinates of a strip hold one axis at 0.5, so just the other
  // axis tells the distance to the edge.
  const Rect rects[5] = {
      {Li, Bi, Ri, Ti, {f, f, 1 - f, 1 - f}, {uLi, vBi, uRi, vTi}},
      {Li, Ti, Ri, T, {0.5f, 1 - f, 0.5f, 1}, {uLi, vTi, uRi, 1 - ct}},
      {Li, B, Ri, Bi, {0.5f, 0, 0.5f, f}, {uLi, cb, uRi, vBi}},
      {L, Bi, Li, Ti, {0, 0.5f, f, 0.5f}, {cl, vBi, uLi, vTi}},
      {Ri, Bi, R, Ti, {1 - f, 0.5f, 1, 0.5f}, {uRi, vBi, 1 - cr, vTi}},
  };
  for (const Rect& r : rects) {
    const float* uv = frame ? r.frameUV : r.pictureUV;
    AddRectangle(m.positions, m.positionCount, m.normals, m.normalCount, m.coordinates, m.coordinateCount, m.indices,
                 m.indexCount, m.vertexCount, r.left, r.bottom, r.right, r.top, uv[0], uv[1], uv[2], uv[3]);
  }

  struct Fan {
    float cx, cy, ex, ey;
    float frameCentre[2], frameArc[2];
    float pictureCentre[2], pictureOuter[2];
  };
  // Each fan has its centre at an inner corner; ex and ey are the outer edges it reaches.
  const Fan fans[4] = {
      {Li, Bi, L, B, {f, f}, {0, 0}, {uLi, vBi}, {cl, cb}},
      {Ri, Bi, R, B, {1 - f, f}, {1, 0}, {uRi, vBi}, {1 - cr, cb}},
      {Ri, Ti, R, T, {1 - f, 1 - f}, {1, 1}, {uRi, vTi}, {1 - cr, 1 - ct}},
      {Li, Ti, L, T, {f, 1 - f}, {0, 1}, {uLi, vTi}, {cl, 1 - ct}},
  };
  const float step = 1.5707964f / static_cast<float>(n);
  for (const Fan& fan : fans) {
    const unsigned c = m.vertexCount;
    const float* centreUV = frame ? fan.frameCentre : fan.pictureCentre;
    AddVertex(m, fan.cx, fan.cy, centreUV[0], centreUV[1]);
    // n segments need n + 1 arc points; the first and last meet the corners of the neighbouring
    // strips.
    for (unsigned j = 0; j <= n; ++j) {
      const float t = step * static_cast<float>(j);
      const float s = std::sin(t), k = std::cos(t);
      const float x = fan.cx + (fan.ex - fan.cx) * k;
      const float y = fan.cy + (fan.ey - fan.cy) * s;
      if (frame) {
        // All arc points share one corner coordinate, so the value runs evenly from centre to
        // curve and the edge fade follows the rounding.
        AddVertex(m, x, y, fan.frameArc[0], fan.frameArc[1]);
      } else {
        // The coordinates take the same cosine and sine as the position, so the image runs on
        // undistorted into the corner.
        AddVertex(m, x, y, fan.pictureCentre[0] + (fan.pictureOuter[0] - fan.pictureCentre[0]) * k,
                  fan.pictureCentre[1] + (fan.pictureOuter[1] - fan.pictureCentre[1]) * s);
      }
      // Arc point k is vertex c + 1 + k: the triangle joins arc points j - 1 and j.
      if (j >= 1) {
        m.indices[m.indexCount++] = static_cast<unsigned short>(c);
        m.indices[m.indexCount++] = static_cast<unsigned short>(c + j);
        m.indices[m.indexCount++] = static_cast<unsigned short>(c + j + 1);
      }
    }
    // One centre and n + 1 arc points. With 10 segments the four fans add 48 to the 20 rectangle
    // vertices.
    m.vertexCount += n + 2;
  }
}

}  // namespace OrsaNodesStandard
