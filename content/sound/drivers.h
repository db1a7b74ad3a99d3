// Our own stand-ins for the voice driver files SB.DRV and SBPRO.DRV.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace content::sound {

// A near jump (E9h and a 16-bit displacement) over the driver's identification, "CT-VOICE" at
// offsets 3..10 as the program checks, a readable block naming the driver, model and version,
// then a far return where the jump lands, padded with zeros to `size` bytes.
std::vector<uint8_t> MakeDriverFile(const std::string& model, const std::string& version,
                                    size_t size);

} // namespace content::sound
