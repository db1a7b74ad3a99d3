// Both command lines: the host's options of either program (the input split at NUL bytes
// into arguments) and the demo's DOS parameters (the input as the command tail). An error of
// the host's options shows the arguments it names as text: no control character in it.
#include <string>
#include <vector>

#include "host/options.h"
#include "platform/dos.h"
#include "platform/host_link.h"
#include "shell/options.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> args(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0)
            args.emplace_back();
        else
            args.back() += static_cast<char>(data[i]);
    }
    for (const host::Program program : {host::Program::Show86, host::Program::Setup})
        for (const char c : host::ParseHostOptions("show86", args, program).error)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
                __builtin_trap();
    const std::string tail(reinterpret_cast<const char*>(data), size);
    fuzz::RunOnFile("UNUSED", nullptr, 0, [&] {
        pc::SetCommandTail(tail);
        ParseCommandLine();
    });
    return 0;
}
