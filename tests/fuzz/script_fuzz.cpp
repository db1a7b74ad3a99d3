// The host's script format.
#include <string_view>

#include "host/formats/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    host::ParseScript(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
