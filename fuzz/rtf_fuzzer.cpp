// libFuzzer target for the RTF reader and writer: build with -DKELVANA_BUILD_FUZZERS=ON and clang.
#include "RtfFuzzTarget.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzRtfOnce(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    return 0;
}
