/*
 * Builds two kinds of change evidence. A file stamp comes from stat on Unix, with device, inode
 * and nanosecond times, and from QFileInfo elsewhere, with millisecond times and no identity. A
 * measurement list's digest is built by feeding every field through one mixer two 64-bit words at
 * a time.
 */
#include "savedcheck.h"

#include <QFile>
#include <QFileInfo>
#include <cfloat>
#include <cstring>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

TFileStamp FileStamp(const QString& Name) {
  TFileStamp s;
#ifdef Q_OS_UNIX
  struct stat st {};
  // When stat fails (missing file, no permission), the default stamp comes back: Exists false and
  // every number zero.
  if (::stat(QFile::encodeName(Name).constData(), &st) != 0) return s;
  s.Exists = true;
  s.Device = static_cast<std::int64_t>(st.st_dev);
  s.Inode = static_cast<std::int64_t>(st.st_ino);
  s.Size = static_cast<std::int64_t>(st.st_size);
  // Whole nanoseconds since the epoch, so two writes within one second still differ where the file
  // system keeps sub-second times.
  s.Modified = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  s.Changed = static_cast<std::int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
#else
  const QFileInfo fi(Name);
  if (!fi.exists()) return s;
  s.Exists = true;
  s.Size = fi.size();
  s.Modified = fi.lastModified().toMSecsSinceEpoch();
  s.Changed = fi.metadataChangeTime().toMSecsSinceEpoch();
#endif
  return s;
}

namespace {

// Multiply-fold mixing of two words at a time (the 64 x 64 -> 128 bit product
// folded), with a plain sum of every word beside it for the second half.
struct TMixer {
  std::uint64_t A = 0x243F6A8885A308D3ULL, B = 0x13198A2E03707344ULL;
  static std::uint64_t Fold(std::uint64_t X, std::uint64_t Y) {
    // The full 128-bit product, with its high half folded into the low, lets every input bit reach
    // the result.
    const unsigned __int128 p = static_cast<unsigned __int128>(X) * Y;
    return static_cast<std::uint64_t>(p) ^ static_cast<std::uint64_t>(p >> 64);
  }
  void Add(std::uint64_t W1, std::uint64_t W2) {
    A = Fold(A ^ W1 ^ 0xA0761D6478BD642FULL, W2 ^ 0xE7037ED1A0B428DBULL);
    // A second accumulator apart from A: an xor, a multiply by an odd constant, then W2 added.
    B = (B ^ W1) * 0x9E3779B97F4A7C15ULL + W2;
  }
  // Hashes the UTF-16 bytes 16 at a time. The last 0 to 15 bytes are zero-padded and always added
  // as one more block, so an empty string adds a single zero block. Its length enters the digest
  // separately through rest.
  void Add(const QString& S) {
    const auto* p = reinterpret_cast<const unsigned char*>(S.constData());
    std::size_t n = static_cast<std::size_t>(S.size()) * sizeof(QChar);
    for (; n >= 16; n -= 16, p += 16) {
      std::uint64_t w[2];
      std::memcpy(w, p, 16);
      Add(w[0], w[1]);
    }
    std::uint64_t w[2] = {0, 0};
    std::memcpy(w, p, n);
    Add(w[0], w[1]);
  }
};

std::uint64_t Pair(std::int32_t X, std::int32_t Y) {
  // Y goes through uint32 first so a negative Y does not sign-extend over X's half; X=1, Y=-1
  // gives 0x00000001FFFFFFFF.
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(X)) << 32) | static_cast<std::uint32_t>(Y);
}

// A value's own bytes: an x87 extended value has 80 bits, and the padding
// after them is undefined. Lo takes the first 8, Hi the rest.
void Split(long double V, std::uint64_t& Lo, std::uint64_t& Hi) {
  constexpr std::size_t kBytes = LDBL_MANT_DIG == 64 ? 10 : sizeof(long double);
  unsigned char bytes[16] = {};
  std::memcpy(bytes, &V, kBytes);
  std::memcpy(&Lo, bytes, 8);
  std::memcpy(&Hi, bytes + 8, 8);
}

}  // namespace

TListDigest ListDigest(long double Conversion, const std::vector<Tmeasurement>& List) {
  TMixer m;
  std::uint64_t lo = 0, hi = 0;
  Split(Conversion, lo, hi);
  m.Add(lo, hi);
  // The record count is mixed in before the records, so a list and a longer list sharing its
  // beginning still differ.
  m.Add(List.size(), 0);
  for (const Tmeasurement& r : List) {
    m.Add(Pair(r.x1, r.y1), Pair(r.x2, r.y2));
    m.Add(Pair(r.x3, r.y3), Pair(static_cast<std::int32_t>(r.color), r.linewidth));
    m.Add(Pair(r.kind, r.options), Pair(r.center.x(), r.center.y()));
    std::uint64_t l[5], h[5];
    Split(r.measure, l[0], h[0]);
    Split(r.measure2, l[1], h[1]);
    Split(r.radius, l[2], h[2]);
    Split(r.angle, l[3], h[3]);
    Split(r.rotation, l[4], h[4]);
    m.Add(l[0], l[1]);
    m.Add(l[2], l[3]);
    // The data length is shifted left one place, with the show flag in bit 0.
    const std::uint64_t rest = static_cast<std::uint64_t>(r.data.size()) << 1 | (r.show ? 1 : 0);
    if constexpr (LDBL_MANT_DIG == 64) {
      // The exponent parts: 16 bits each.
      m.Add(l[4], h[0] | h[1] << 16 | h[2] << 32 | h[3] << 48);
      m.Add(h[4], rest);
    } else {
      m.Add(l[4], h[0]);
      m.Add(h[1], h[2]);
      m.Add(h[3], h[4]);
      m.Add(rest, 0);
    }
    // Empty data adds nothing beyond its zero length, already in rest.
    if (!r.data.isEmpty()) m.Add(r.data);
  }
  return {m.A, m.B};
}
