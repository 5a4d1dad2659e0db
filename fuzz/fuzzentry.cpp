// The libFuzzer entry points of one target, chosen by KVO_FUZZ_NAME.
#include "fuzzsupport.h"

#include <cstdio>
#include <cstdlib>

namespace {
TFuzzTarget Target = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FuzzSetUp(false);
  Target = FuzzTargetByName(KVO_FUZZ_NAME);
  if (!Target) {
    std::fprintf(stderr, "unknown fuzz target %s\n", KVO_FUZZ_NAME);
    std::abort();
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) { return Target(Data, Size); }
