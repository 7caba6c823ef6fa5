// One full textured batch per frame from one texture, queued and submitted through Vok::Draw2D,
// against the same quads drawn in the same run by SDL2's own renderer (SDL_RenderGeometry on its
// OpenGL back end): 20,000 small quads of 8 x 8 pixels (the submission's cost), then 22,500 quads
// of 32 x 32 pixels (45,000 triangles, bound by the rasteriser). Each frame ends with a one-pixel
// read of the target, so the GPU's work is inside the measured time for both.
//
//   bench_draw2d [frames]
#include <SDL.h>

#include <algorithm>
#include <memory>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "platform/Device.h"
#include "platform/SdlBridge.h"
#include "platform/Window.h"
#include "vok/graphics/Draw2D.h"

namespace {

using Bench::Clock;
using Bench::Median;
using Bench::Ms;

// The larger of the two cases. CopyThroughput writes the vertices of this many quads straight into
// Draw2D's batch array, so raising it needs room there: 22,500 quads are 135,000 vertices.
constexpr int MAX_QUADS = 22500;
// Both sides sample a square of g_Size texels from the texture's corner, so g_Size must not exceed
// this.
constexpr int TEX = 64;
// The case being run: its number of quads and their size in pixels.
int QUADS = 22500;
// Main sets this and QUADS before MakeQuads runs. Both must then stay unchanged until Run returns,
// because the vertex buffer is sized from QUADS and each frame reads g_Size.
int g_Size = 32;

struct Quad {
    int x, y;
};

// The fixed seed gives the same positions on every run. Unsigned arithmetic wraps, and the upper
// half of the state is used because the low bits of such a generator repeat quickly. The remainder
// keeps each quad wholly inside the 640 x 480 target: at size 32, x is 0 to 607. The first quad
// there is 41 % 608 = 41 and 51235 % 448 = 163.
std::vector<Quad> MakeQuads() {
    std::vector<Quad> q(QUADS);
    unsigned s = 1;
    for (Quad& e : q) {
        s = s * 214013u + 2531011u;
        e.x = static_cast<int>((s >> 16) % (640 - g_Size));
        s = s * 214013u + 2531011u;
        e.y = static_cast<int>((s >> 16) % (480 - g_Size));
    }
    return q;
}

// An opaque picture (a tile), or one with transparent holes (a sprite).
bool g_Holes = false;
std::vector<uint32_t> MakeTexels() {
    std::vector<uint32_t> px(TEX * TEX);
    for (int y = 0; y < TEX; ++y)
        for (int x = 0; x < TEX; ++x) {
            // Cells of 4 x 4 texels form diagonal stripes, every third one a hole: the cell at the
            // corner has sum 0 and is empty, its right neighbour has sum 1 and is opaque.
            const bool hole = g_Holes && ((x / 4 + y / 4) % 3 == 0);
            // Alpha is the top byte, then red, green and blue. Texel (5, 2) without a hole is
            // 0xFF140880; x * 4 reaches at most 252, so no channel spills into the next.
            px[y * TEX + x] = hole ? 0u : 0xFF000000u | (x * 4u) << 16 | (y * 4u) << 8 | 0x80;
        }
    return px;
}

// Per-frame times of one side.
struct Times {
    std::vector<double> queue, submit;
    double Queue() const { return Median(queue); }
    double Submit() const { return Median(submit); }
    // Sums each frame's two parts before taking the median, since the sum of two medians can
    // differ: queue 1, 2, 9 and submit 5, 1, 1 give 6, not 2 + 1. Both lists must be equally long.
    double Frame() const {
        std::vector<double> f(queue.size());
        for (size_t i = 0; i < f.size(); ++i) f[i] = queue[i] + submit[i];
        return Median(f);
    }
    double Fps() const { return 1000.0 / Frame(); }
};

// Owns the window, its GL context and Draw2D's set-up for one Run. The quads are held by reference
// and must outlive it.
class OurSide {
public:
    explicit OurSide(const std::vector<Quad>& quads) : m_Quads(quads), m_Tex(TEX, TEX) {
        std::string error;
        m_pWindow = Platform::Window::Create(L"bench", 640, 480, true, &error);
        if (!m_pWindow) {
            std::fprintf(stderr, "no GL window: %s\n", error.c_str());
            std::exit(1);
        }
        // Remembered because the SDL renderer works in a context of its own, so Frame and the
        // destructor have to switch back to this one.
        m_Context = SDL_GL_GetCurrentContext();
        const auto texels = MakeTexels();
        std::memcpy(m_Tex.Pixels(), texels.data(), texels.size() * 4);
        Vok::Draw2D::Init(&m_pWindow->GetDevice());
    }
    ~OurSide() {
        // Term needs this side's context current, and the SdlSide, destroyed just before, used
        // another.
        SDL_GL_MakeCurrent(Platform::SdlWindowOf(m_pWindow.get()), m_Context);
        Vok::Draw2D::Term();
    }

    void Frame(Times* t) {
        SDL_GL_MakeCurrent(Platform::SdlWindowOf(m_pWindow.get()), m_Context);
        Platform::Device& dev = m_pWindow->GetDevice();
        dev.Clear(0xFF000000);
        dev.BeginScene();
        const auto t0 = Clock::now();
        Vok::Draw2D::Begin(&m_Tex, 1);
        // Source and target have the same size, so texels map one to one to pixels, as on the SDL
        // side.
        for (const Quad& q : m_Quads) Vok::Draw2D::BltRect(q.x, q.y, g_Size, g_Size, 0, 0, g_Size, g_Size);
        const auto t1 = Clock::now();
        Vok::Draw2D::End();
        dev.ReadPixels(0, 0, 1, 1);
        const auto t2 = Clock::now();
        dev.EndScene();
        // Warm-up frames pass null and leave no figures.
        if (t) {
            t->queue.push_back(Ms(t1 - t0));
            t->submit.push_back(Ms(t2 - t1));
        }
    }

private:
    const std::vector<Quad>& m_Quads;
    std::unique_ptr<Platform::Window> m_pWindow;
    SDL_GLContext m_Context = nullptr;
    Platform::Texture m_Tex;
};

class SdlSide {
public:
    // Six vertices per quad, allocated once outside the timed part. Frame fills them through a
    // running pointer without a bounds check, so the quad list must hold exactly QUADS entries.
    explicit SdlSide(const std::vector<Quad>& quads) : m_Quads(quads), m_Verts(static_cast<size_t>(QUADS) * 6) {
        // Hints count only if set before the renderer is created. The driver hint is just a
        // preference, hence the check of the renderer's name below.
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
        // Batched, so that its queueing is its own work and its submission is its GL work.
        SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
        m_pWindow = SDL_CreateWindow("bench", 0, 0, 640, 480, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
        m_pRen = m_pWindow ? SDL_CreateRenderer(m_pWindow, -1, SDL_RENDERER_ACCELERATED) : nullptr;
        SDL_RendererInfo info{};
        if (!m_pRen || SDL_GetRendererInfo(m_pRen, &info) != 0 || std::string(info.name) != "opengl") {
            std::fprintf(stderr, "no SDL OpenGL renderer: %s\n", SDL_GetError());
            std::exit(1);
        }
        m_pTex = SDL_CreateTexture(m_pRen, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, TEX, TEX);
        const auto texels = MakeTexels();
        SDL_UpdateTexture(m_pTex, nullptr, texels.data(), TEX * 4);
        SDL_SetTextureBlendMode(m_pTex, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(m_pTex, SDL_ScaleModeNearest);
    }
    ~SdlSide() {
        SDL_DestroyTexture(m_pTex);
        SDL_DestroyRenderer(m_pRen);
        SDL_DestroyWindow(m_pWindow);
    }

    void Frame(Times* t) {
        SDL_SetRenderDrawColor(m_pRen, 0, 0, 0, 255);
        SDL_RenderClear(m_pRen);
        const auto t0 = Clock::now();
        // The part of the texture one quad covers: 32 / 64 = 0.5, or 8 / 64 = 0.125.
        const float u1 = static_cast<float>(g_Size) / TEX, v1 = static_cast<float>(g_Size) / TEX;
        const SDL_Color white{255, 255, 255, 255};
        SDL_Vertex* v = m_Verts.data();
        for (const Quad& q : m_Quads) {
            const float l = static_cast<float>(q.x), tp = static_cast<float>(q.y), r = l + g_Size, b = tp + g_Size;
            // Two triangles sharing the diagonal from top right to bottom left, written out in
            // full because no index list is passed.
            v[0] = {{l, tp}, white, {0, 0}};
            v[1] = {{r, tp}, white, {u1, 0}};
            v[2] = {{l, b}, white, {0, v1}};
            v[3] = v[2];
            v[4] = v[1];
            v[5] = {{r, b}, white, {u1, v1}};
            v += 6;
        }
        SDL_RenderGeometry(m_pRen, m_pTex, m_Verts.data(), static_cast<int>(m_Verts.size()), nullptr, 0);
        const auto t1 = Clock::now();
        SDL_RenderFlush(m_pRen);
        uint32_t pixel = 0;
        SDL_Rect one{0, 0, 1, 1};
        SDL_RenderReadPixels(m_pRen, &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);
        const auto t2 = Clock::now();
        if (t) {
            t->queue.push_back(Ms(t1 - t0));
            t->submit.push_back(Ms(t2 - t1));
        }
    }

private:
    const std::vector<Quad>& m_Quads;
    std::vector<SDL_Vertex> m_Verts;
    SDL_Window* m_pWindow = nullptr;
    SDL_Renderer* m_pRen = nullptr;
    SDL_Texture* m_pTex = nullptr;
};

// Queueing throughput against a plain copy of the same vertex bytes into the same batch.
void CopyThroughput(int frames, double queueMsPerFrame, double* copyBps, double* queueBps) {
    const size_t bytes = static_cast<size_t>(QUADS) * 6 * sizeof(Platform::VertexTex);
    std::vector<char> src(bytes, 1);
    // Valid only while Draw2D is initialised, so Run calls this with its OurSide still alive.
    auto* dst = reinterpret_cast<char*>(Vok::Draw2D::m_pImpl->texVertices.get());
    std::vector<double> ms;
    for (int f = 0; f < frames; ++f) {
        src[static_cast<size_t>(f) % bytes] = static_cast<char>(f);
        const auto c0 = Clock::now();
        std::memcpy(dst, src.data(), bytes);
        ms.push_back(Ms(Clock::now() - c0));
    }
    *copyBps = bytes / (Median(ms) / 1000.0);
    *queueBps = bytes / (queueMsPerFrame / 1000.0);
}

void Run(int frames, const std::vector<Quad>& quads) {
    // Built first and so destroyed last; its destructor makes its own context current again.
    OurSide ours(quads);
    SdlSide sdl(quads);
    for (int i = 0; i < 5; ++i) {  // warm-up
        ours.Frame(nullptr);
        sdl.Frame(nullptr);
    }
    // Alternate in rounds of ten frames, so both see the same load of the machine.
    Times a, b;
    // Rounds up to whole tens: 25 frames asked for give 30 on each side, which is why the heading
    // prints the number of recorded times.
    for (int done = 0; done < frames; done += 10) {
        for (int i = 0; i < 10; ++i) ours.Frame(&a);
        for (int i = 0; i < 10; ++i) sdl.Frame(&b);
    }
    double copyBps = 0, queueBps = 0;
    CopyThroughput(frames, a.Queue(), &copyBps, &queueBps);
    std::printf("\n%s texture: %d quads of %dx%d (%d triangles) per frame, %zu frames each, medians\n",
                g_Holes ? "sprite (transparent holes)" : "opaque", QUADS, g_Size, g_Size, QUADS * 2, a.queue.size());
    std::printf("%-30s %10s %10s %10s %8s\n", "", "queue ms", "submit ms", "frame ms", "fps");
    std::printf("%-30s %10.3f %10.3f %10.3f %8.1f\n", "Vok::Draw2D", a.Queue(), a.Submit(), a.Frame(), a.Fps());
    std::printf("%-30s %10.3f %10.3f %10.3f %8.1f\n", "SDL_RenderGeometry (opengl)", b.Queue(), b.Submit(), b.Frame(),
                b.Fps());
    std::printf("SDL / Draw2D: queue %.2f, submit %.2f, frame %.2f (above 1: Draw2D is faster; goal: frame %s)\n",
                b.Queue() / a.Queue(), b.Submit() / a.Submit(), b.Frame() / a.Frame(),
                g_Size == 8 ? ">= 2.0" : ">= 1.0, the rasteriser bounds both");
    std::printf(
        "queueing: %.0f MB/s of vertices; plain memory copy of the same bytes: %.0f MB/s (ratio %.2f; goal >= "
        "0.5)\n",
        queueBps / 1e6, copyBps / 1e6, queueBps / copyBps);
}

}  // namespace

int main(int argc, char** argv) {
    // The 0 keeps a driver already set in the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    // Text that is not a number reads as 0 and becomes 10 frames.
    const int frames = argc > 1 ? std::max(10, std::atoi(argv[1])) : 200;
    std::printf("one full textured batch per frame through Vok::Draw2D against SDL2's renderer\n");
    // Number of quads and their size. The second case fills 22,500 x 1,024 = 23.04 million pixels,
    // 75 times the target's area; the first only about 4 times.
    const int cases[][2] = {{20000, 8}, {MAX_QUADS, 32}};
    for (const auto& c : cases) {
        QUADS = c[0];
        g_Size = c[1];
        const auto quads = MakeQuads();
        for (bool holes : {false, true}) {
            // Must be set before Run, whose two sides build their textures from it in their
            // constructors.
            g_Holes = holes;
            Run(frames, quads);
        }
    }
    return 0;
}
