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
  if (::stat(QFile::encodeName(Name).constData(), &st) != 0) return s;
  s.Exists = true;
  s.Device = static_cast<std::int64_t>(st.st_dev);
  s.Inode = static_cast<std::int64_t>(st.st_ino);
  s.Size = static_cast<std::int64_t>(st.st_size);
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

// Two lanes of multiply-fold mixing (the 64 x 64 -> 128 bit product folded).
struct TMixer {
  std::uint64_t A = 0x243F6A8885A308D3ULL, B = 0x13198A2E03707344ULL;
  static std::uint64_t Fold(std::uint64_t X, std::uint64_t Y) {
    const unsigned __int128 p = static_cast<unsigned __int128>(X) * Y;
    return static_cast<std::uint64_t>(p) ^ static_cast<std::uint64_t>(p >> 64);
  }
  void Add(std::uint64_t W) {
    A = Fold(A ^ W, 0xA0761D6478BD642FULL);
    B = Fold(B + W, 0xE7037ED1A0B428DBULL) ^ (B >> 31);
  }
  void Add(long double V) {
    // The value's own bytes: an x87 extended value has 80 bits, and the
    // padding after them is undefined.
    constexpr std::size_t kBytes = LDBL_MANT_DIG == 64 ? 10 : sizeof(long double);
    unsigned char bytes[16] = {};
    std::memcpy(bytes, &V, kBytes);
    std::uint64_t lo = 0, hi = 0;
    std::memcpy(&lo, bytes, 8);
    std::memcpy(&hi, bytes + 8, 8);
    Add(lo);
    Add(hi);
  }
  void Add(const QString& S) {
    Add(static_cast<std::uint64_t>(S.size()));
    const auto* p = reinterpret_cast<const unsigned char*>(S.constData());
    std::size_t n = static_cast<std::size_t>(S.size()) * sizeof(QChar);
    for (; n >= 8; n -= 8, p += 8) {
      std::uint64_t w;
      std::memcpy(&w, p, 8);
      Add(w);
    }
    std::uint64_t w = 0;
    std::memcpy(&w, p, n);
    Add(w);
  }
};

std::uint64_t Pair(std::int32_t X, std::int32_t Y) {
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(X)) << 32) | static_cast<std::uint32_t>(Y);
}

}  // namespace

TListDigest ListDigest(long double Conversion, const std::vector<Tmeasurement>& List) {
  TMixer m;
  m.Add(Conversion);
  m.Add(static_cast<std::uint64_t>(List.size()));
  for (const Tmeasurement& r : List) {
    m.Add(Pair(r.x1, r.y1));
    m.Add(Pair(r.x2, r.y2));
    m.Add(Pair(r.x3, r.y3));
    m.Add(Pair(static_cast<std::int32_t>(r.color), r.linewidth));
    m.Add(Pair(r.kind, r.options));
    m.Add(static_cast<std::uint64_t>(r.show));
    m.Add(Pair(r.center.x(), r.center.y()));
    m.Add(r.measure);
    m.Add(r.measure2);
    m.Add(r.radius);
    m.Add(r.angle);
    m.Add(r.rotation);
    m.Add(r.data);
  }
  return {m.A, m.B};
}
