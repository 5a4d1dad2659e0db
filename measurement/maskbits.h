// The rows of a 1-bit mask as 32-bit words: bit j of word k is pixel 32k + j.
#pragma once

#include <QImage>
#include <bit>
#include <cstdint>

static_assert(std::endian::native == std::endian::little,
              "1-bit rows are read as little-endian words, least significant bit first");

inline bool IsMono(const QImage& M) { return M.format() == QImage::Format_MonoLSB && M.colorCount() == 2; }

inline const std::uint32_t* Bits(const QImage& M, int Y) {
  return reinterpret_cast<const std::uint32_t*>(M.constScanLine(Y));
}
inline std::uint32_t* Bits(QImage& M, int Y) { return reinterpret_cast<std::uint32_t*>(M.scanLine(Y)); }
