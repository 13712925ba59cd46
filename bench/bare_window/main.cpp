// A bare SDL2 window: the same window flags and renderer as the game's, a
// clear and a present every 1/60 s. Prints "first-frame-at <epoch seconds>"
// after the first present, like `sugarlane --report-first-frame`, so a script
// can compare the two start-up times. Runs until the window is closed or for
// the number of seconds given as an argument.
//
// With --texture it also draws one small alpha-blended texture every frame: the
// least any game draws, which makes Mesa's software renderer compile (and keep)
// its shaders for textured, blended geometry. Comparing the two modes shows what
// that costs on its own.

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

int main(int argc, char** argv) {
    double runSeconds = 0.0;
    bool drawTexture = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--texture") == 0) {
            drawTexture = true;
        } else {
            runSeconds = std::atof(argv[i]);
        }
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "bare_window: no display (%s)\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1024, 576,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
    if (!renderer) {
        std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Texture* texture = nullptr;
    if (drawTexture) {
        // 64x64 pixels, half-transparent white: blending is on, as for any sprite.
        constexpr int kSide = 64;
        std::vector<Uint32> pixels(kSide * kSide, 0x80ffffffu);
        texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, kSide, kSide);
        if (!texture) {
            std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
            return 1;
        }
        SDL_UpdateTexture(texture, nullptr, pixels.data(), kSide * 4);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    }
    const Uint64 frequency = SDL_GetPerformanceFrequency();
    const Uint64 start = SDL_GetPerformanceCounter();
    Uint64 nextFrame = start;
    bool first = true;
    for (;;) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT) return 0;
        }
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        if (texture) {
            const SDL_Rect where{100, 100, 64, 64};
            SDL_RenderCopy(renderer, texture, nullptr, &where);
        }
        SDL_RenderPresent(renderer);
        if (first) {
            first = false;
            const double t = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
            std::printf("first-frame-at %.6f\n", t);
            std::fflush(stdout);
        }
        nextFrame += frequency / 60;
        const Uint64 now = SDL_GetPerformanceCounter();
        if (runSeconds > 0 && double(now - start) / double(frequency) >= runSeconds) break;
        if (nextFrame > now) SDL_Delay(Uint32((nextFrame - now) * 1000 / frequency));
    }
    if (texture) SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
