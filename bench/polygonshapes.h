// Polygons for the area benchmarks (ours and the OpenCV comparison): the
// same shapes in both, built from fixed seeds.
#pragma once

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

#include "global.h"

namespace PolygonShapes {

// A closed square of Side x Side pixels, outline included.
inline dparray Square(int Side) { return {{0, 0}, {Side - 1, 0}, {Side - 1, Side - 1}, {0, Side - 1}}; }

// A random star-shaped outline (a simple polygon): Vertices in angle order
// around the centre of a Box-sized square at random radii from 5% to 100%
// of the half box: jagged, every row crosses many edges.
inline dparray JaggedStar(int Vertices, int Box, unsigned Seed = 1) {
  std::mt19937 rng(Seed);
  dparray p;
  const double r = (Box - 1) / 2.0;
  for (int k = 0; k < Vertices; ++k) {
    const double a = 2 * std::numbers::pi * k / Vertices, f = 0.05 + 0.95 * (rng() % 10000) / 10000.0;
    p.emplace_back(static_cast<int>(std::lround(r + f * r * std::cos(a))),
                   static_cast<int>(std::lround(r + f * r * std::sin(a))));
  }
  return p;
}

// A closed free form as a hand traces it with the mouse: Vertices points a
// pixel or two apart along a smooth wavy loop in a Box-sized square.
inline dparray SmoothTrace(int Vertices, int Box) {
  dparray p;
  const double r = (Box - 1) / 2.0;
  for (int k = 0; k < Vertices; ++k) {
    const double a = 2 * std::numbers::pi * k / Vertices, f = 0.8 + 0.15 * std::sin(5 * a) + 0.05 * std::cos(17 * a);
    p.emplace_back(static_cast<int>(std::lround(r + f * r * std::cos(a))),
                   static_cast<int>(std::lround(r + f * r * std::sin(a))));
  }
  return p;
}

// A five-pointed star in a Box-sized square: Outline true gives its 10-vertex
// outline (a simple polygon), false the 5-vertex pentagram that crosses
// itself (its centre wound twice).
inline dparray Pentagram(int Box, bool Outline) {
  const double r = (Box - 1) / 2.0, inner = r * std::sin(std::numbers::pi / 10) / std::sin(7 * std::numbers::pi / 10);
  dparray p;
  for (int k = 0; k < 10; ++k) {
    if (!Outline && k % 2 == 1) continue;
    const double a = -std::numbers::pi / 2 + k * std::numbers::pi / 5 * (Outline ? 1 : 2);
    const double f = Outline && k % 2 == 1 ? inner : r;
    p.emplace_back(static_cast<int>(std::lround(r + f * std::cos(a))),
                   static_cast<int>(std::lround(r + f * std::sin(a))));
  }
  return p;
}

// A closed walk of long random steps in a Box-sized square that crosses
// itself everywhere.
inline dparray CrossingWalk(int Vertices, int Box, int Step) {
  std::mt19937 rng(17);
  dparray p;
  int x = Box / 2, y = Box / 2;
  for (int i = 0; i < Vertices; ++i) {
    x = std::clamp(x + static_cast<int>(rng() % (2 * Step + 1)) - Step, 0, Box - 1);
    y = std::clamp(y + static_cast<int>(rng() % (2 * Step + 1)) - Step, 0, Box - 1);
    p.emplace_back(x, y);
  }
  return p;
}

}  // namespace PolygonShapes
