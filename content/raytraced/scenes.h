// The scenes of the slide show and of the magma animation.
#pragma once

#include "content/raytraced/tracer.h"

namespace content::rt {

// A scene with its camera and how its light values become screen colours.
struct Shot {
    Scene scene;
    Camera camera;
    double exposure = 1;     // linear colour multiplier before the gamma curve
    double gamma = 1.3;      // display value = (exposure * colour) ^ (1 / gamma), clipped
    int samples = 3;         // per axis, in pixels that need anti-aliasing
    double threshold = 0.08; // corner difference that calls for anti-aliasing
};

Shot ChromeSpheres(); // QUILLA01
Shot GlassSphere();   // QUILLA02
Shot MarbleHall();    // QUILLA03
Shot SpherePile();    // QUILLA10
Shot SunsetSea();     // QUILLA13
Shot GoldTorus();     // QUILLA16
Shot BilliardTable(); // POOL

constexpr int kMagmaFrames = 10;
// Frame `frame` (0..9) of the magma loop; frame 10 would equal frame 0.
Shot Magma(int frame);

} // namespace content::rt
