// orv_contentgen DATA_DIR REVIEW_DIR: makes the whole content pack of the demo from code.
#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>

#include "content/common/content.h"
#include "content/common/parallel.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: orv_contentgen DATA_DIR REVIEW_DIR\n");
        return 2;
    }
    const content::Context ctx{argv[1], argv[2]};
    try {
        std::filesystem::create_directories(ctx.data);
        std::filesystem::create_directories(ctx.review);
        const auto start = std::chrono::steady_clock::now();
        // The groups share nothing but the folders they write to. The overview reads the
        // pictures' review images back, so it waits for the picture groups; the sound group
        // makes none and runs on beside it.
        content::RunConcurrently({
            [&] { content::GenerateSoundContent(ctx); },
            [&] {
                content::RunConcurrently({
                    [&] { content::GenerateMenuContent(ctx); },
                    [&] { content::GeneratePartsContent(ctx); },
                    [&] { content::GenerateRaytracedContent(ctx); },
                });
                content::WriteOverview(ctx);
            },
        });
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("content pack generated in %.2f s\n", seconds);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "orv_contentgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
