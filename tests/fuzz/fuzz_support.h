// Running one fuzz input through a reader of the demo: the input becomes a file in the
// machine's current directory, the machine is powered on afresh, and the reader runs as a
// program. Run-time errors and exits are expected outcomes; a crash or a sanitizer report is
// a finding. A run that waits too long (an error box asking, say) is ended after a few
// thousand frames.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace fuzz {

void RunOnFile(const std::string& name, const uint8_t* data, size_t size,
               const std::function<void()>& reader);

} // namespace fuzz
