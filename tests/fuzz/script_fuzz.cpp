// The host's script format. Whatever the script holds, its error is one short line of text
// that a terminal shows as it stands: no control character, however long the bad token.
#include <string_view>

#include "host/formats/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const host::ScriptResult result =
        host::ParseScript(std::string_view(reinterpret_cast<const char*>(data), size));
    for (const char c : result.error)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            __builtin_trap();
    if (result.error.size() > 2000)
        __builtin_trap();
    return 0;
}
