// What the not-saved test remembers between calls: the measurements file's
// identity and change times, and a digest of the list with its conversion
// factor. While neither changed, the answer found last still holds, and the
// file need not be read and the list's text not built again.
#pragma once

#include "global.h"

#include <QString>
#include <cstdint>
#include <vector>

// A file's identity, size and modification and status-change times; any
// write to the file or a replacement of it changes it. Exists false when
// the file could not be examined.
struct TFileStamp {
  bool Exists = false;
  std::int64_t Device = 0, Inode = 0, Size = 0;
  std::int64_t Modified = 0, Changed = 0;  // nanoseconds
  bool operator==(const TFileStamp&) const = default;
};
TFileStamp FileStamp(const QString& Name);

// Every field of every record in order and the factor, mixed into 64 bits
// with a 64-bit checksum beside them: equal lists give equal digests;
// different ones differ but for a chance of about 2^-64.
struct TListDigest {
  std::uint64_t A = 0, B = 0;
  bool operator==(const TListDigest&) const = default;
};
TListDigest ListDigest(long double Conversion, const std::vector<Tmeasurement>& List);
