// The yardsticks of the frame benchmarks (bench/scripts/frames_cpu.sh): minimal SDL2 programs that
// draw what the game's moving screens draw, every frame in full, with SDL's default renderer.
//   frame_reference rain ASSETS W H   the menu's background and 20 tilted tiles falling through it
//   frame_reference drag ASSETS W H   the play screen's background, 25 tiles and one following a path
// Both run until killed, paced at 60 frames a second.
#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int TILES = 20;

struct Falling {
    float x, y, speed, angle;
    int frame;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s rain|drag ASSETS WIDTH HEIGHT\n", argv[0]);
        return 2;
    }
    const std::string mode = argv[1], assets = argv[2];
    const int w = std::atoi(argv[3]), h = std::atoi(argv[4]);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* window = SDL_CreateWindow("frame reference", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, 0);
    SDL_Renderer* renderer =
        window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC) : nullptr;
    if (!renderer) return 1;
    const std::string theme = assets + "/graphics/theme/blue/";
    SDL_Texture* background = IMG_LoadTexture(renderer, (theme + "background_default@2x.png").c_str());
    SDL_Texture* sheet = IMG_LoadTexture(renderer, (theme + "spritesheet_tile@2x.png").c_str());
    if (!background || !sheet) return 1;
    int sheetW = 0, sheetH = 0;
    SDL_QueryTexture(sheet, nullptr, nullptr, &sheetW, &sheetH);
    const int cell = sheetH;  // square frames in one row
    const float unit = std::min(static_cast<float>(w) / 360.0f, static_cast<float>(h) / 570.0f);
    const float side = 40 * unit;

    Falling tiles[TILES];
    std::srand(7);
    for (int i = 0; i < TILES; ++i)
        tiles[i] = {static_cast<float>(std::rand() % w), static_cast<float>(std::rand() % h),
                    (1 + static_cast<float>(std::rand() % 100) / 100.0f) * unit * 2.5f,
                    static_cast<float>(std::rand() % 60 - 30), std::rand() % std::max(1, sheetW / cell)};
    const Uint64 start = SDL_GetTicks64();
    for (;;) {
        const Uint64 frameStart = SDL_GetTicks64();
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (e.type == SDL_QUIT) return 0;
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, background, nullptr, nullptr);
        if (mode == "rain") {
            for (Falling& t : tiles) {
                t.y += t.speed;
                if (t.y > static_cast<float>(h)) t.y = -side;
                const SDL_Rect src{t.frame * cell, 0, cell, cell};
                const SDL_FRect dst{t.x, t.y, side, side};
                SDL_RenderCopyExF(renderer, sheet, &src, &dst, t.angle, nullptr, SDL_FLIP_NONE);
            }
        } else {
            for (int i = 0; i < 25; ++i) {
                const SDL_Rect src{(i % std::max(1, sheetW / cell)) * cell, 0, cell, cell};
                const SDL_FRect dst{static_cast<float>(w) * 0.3f + static_cast<float>(i % 5) * side * 1.1f,
                                    static_cast<float>(h) * 0.35f + static_cast<float>(i / 5) * side * 1.1f, side, side};
                SDL_RenderCopyF(renderer, sheet, &src, &dst);
            }
            const double t = static_cast<double>(SDL_GetTicks64() - start) / 1000.0;
            const SDL_Rect src{0, 0, cell, cell};
            const SDL_FRect dst{static_cast<float>(w) * 0.5f + static_cast<float>(std::cos(t * 3)) * 80 * unit,
                                static_cast<float>(h) * 0.5f + static_cast<float>(std::sin(t * 3)) * 80 * unit,
                                side * 1.3f, side * 1.3f};
            SDL_RenderCopyF(renderer, sheet, &src, &dst);
        }
        SDL_RenderPresent(renderer);
        const Uint64 spent = SDL_GetTicks64() - frameStart;
        if (spent < 16) SDL_Delay(static_cast<Uint32>(16 - spent));
    }
}
