#include "content/sound/drivers.h"

#include <stdexcept>

namespace content::sound {

std::vector<uint8_t> MakeDriverFile(const std::string& model, const std::string& version,
                                    size_t size) {
    std::vector<uint8_t> out = {0xE9, 0, 0};
    const std::string text = "CT-VOICE\r\nORVELANDE virtual voice driver\r\nModel: " + model +
                             "\r\nVersion " + version + "\r\n\x1A";
    out.insert(out.end(), text.begin(), text.end());
    while (out.size() % 16 != 0)
        out.push_back(0);
    // The entry point: a far return (CBh). The displacement counts from the end of the jump.
    const size_t entry = out.size();
    out[1] = static_cast<uint8_t>(entry - 3);
    out[2] = static_cast<uint8_t>((entry - 3) >> 8);
    out.push_back(0xCB);
    if (out.size() > size)
        throw std::runtime_error("driver text does not fit its size");
    out.resize(size, 0);
    return out;
}

} // namespace content::sound
