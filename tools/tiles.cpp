// The tile strip: 25 tiles of 40 x 40, TileCode c at x = 40c, drawn to join edge to edge.
#include "pictures.h"
#include "style.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

constexpr int T = 40;

// Noise that repeats every tile, so that neighbouring tiles of any code meet without a seam.
float tileNoise(float x, float y, int cells, uint32_t seed) {
    float fx = x * cells / T, fy = y * cells / T;
    int ix = static_cast<int>(std::floor(fx)), iy = static_cast<int>(std::floor(fy));
    float tx = fx - ix, ty = fy - iy;
    tx = tx * tx * (3 - 2 * tx), ty = ty * ty * (3 - 2 * ty);
    auto h = [&](int a, int b) {
        return hashNoise(((a % cells) + cells) % cells, ((b % cells) + cells) % cells, seed);
    };
    float a = h(ix, iy), b = h(ix + 1, iy), c = h(ix, iy + 1), d = h(ix + 1, iy + 1);
    return (a + (b - a) * tx) * (1 - ty) + (c + (d - c) * tx) * ty;
}

float tileFractal(float x, float y, uint32_t seed) {
    return (tileNoise(x, y, 4, seed) * 4 + tileNoise(x, y, 8, seed + 1) * 2 + tileNoise(x, y, 20, seed + 2)) /
           7;
}

Colour grassAt(int x, int y) {
    float n = tileFractal(float(x), float(y), 17);
    Colour c = mix(rgb(92, 150, 58), rgb(122, 176, 70), n);
    float blade = hashNoise(x, y, 99);
    if (blade > 0.93f)
        c = shade(c, 1.18f);
    else if (blade < 0.06f)
        c = shade(c, 0.82f);
    return c;
}

void grass(Canvas& c, int ox) {
    for (int y = 0; y < T; ++y)
        for (int x = 0; x < T; ++x)
            c.set(ox + x, y, grassAt(x, y));
}

// The centre line of a street or river piece, as a distance function in tile coordinates.
using Path = std::function<float(float, float)>;
Path straightEW() {
    return [](float, float y) { return std::fabs(y - 20); };
}
Path straightNS() {
    return [](float x, float) { return std::fabs(x - 20); };
}
// A quarter circle of radius 20 around a tile corner joins the middles of the two edges at that corner.
Path bend(float cx, float cy) {
    return [cx, cy](float x, float y) { return std::fabs(std::hypot(x - cx, y - cy) - 20); };
}

// Paints a band of the given half width along a path; the colour function sees the distance.
void band(Canvas& c, int ox, const Path& path, float half,
          const std::function<Colour(int, int, float)>& colour) {
    for (int y = 0; y < T; ++y)
        for (int x = 0; x < T; ++x) {
            // 3x3 samples give soft edges.
            float cover = 0, dCentre = path(x + 0.5f, y + 0.5f);
            for (int sy = 0; sy < 3; ++sy)
                for (int sx = 0; sx < 3; ++sx)
                    if (path(x + (sx + 0.5f) / 3, y + (sy + 0.5f) / 3) < half) cover += 1.0f / 9;
            if (cover > 0) c.blend(ox + x, y, colour(x, y, dCentre), cover);
        }
}

Colour roadAt(int x, int y, float d) {
    float n = tileFractal(float(x), float(y), 41);
    Colour c = mix(rgb(184, 150, 100), rgb(160, 124, 80), n);
    if (d > 5.5f) c = shade(c, 0.86f);                   // worn edges
    if (hashNoise(x, y, 7) > 0.92f) c = shade(c, 0.78f); // pebbles
    if (hashNoise(x, y, 8) > 0.95f) c = shade(c, 1.15f);
    return c;
}

void road(Canvas& c, int ox, const Path& p) {
    band(c, ox, p, 8.5f, [](int, int, float) { return rgb(104, 112, 48); }); // trodden grass verge
    band(c, ox, p, 7.0f, roadAt);
}

Colour waterAt(int x, int y, float d) {
    float n = tileFractal(float(x), float(y), 61);
    // Deeper blue in the middle of the stream, lighter towards the banks.
    Colour c = mix(rgb(46, 112, 196), rgb(34, 86, 168), std::clamp(1 - d / 9.0f, 0.0f, 1.0f) * 0.8f);
    c = shade(c, 0.94f + n * 0.14f);
    if (d > 7.8f) c = mix(c, rgb(24, 60, 104), 0.45f); // shadow under the bank
    // Glints of light on the water.
    float glint = hashNoise(x, y, 62), glintRow = hashNoise(x + 1, y, 62);
    if (d < 7 && (glint > 0.965f || glintRow > 0.975f)) c = mix(c, rgb(200, 230, 255), 0.55f);
    return c;
}

void river(Canvas& c, int ox, const Path& p) {
    band(c, ox, p, 11.5f,
         [](int x, int y, float) { return mix(rgb(150, 128, 78), rgb(126, 104, 62), hashNoise(x, y, 5)); });
    band(c, ox, p, 9.5f, waterAt);
}

// Wooden bridge deck; horizontal = the road runs east-west.
void bridge(Canvas& c, int ox, bool horizontal) {
    auto P = [&](float a, float b) { return horizontal ? Point{ox + a, b} : Point{ox + b, a}; };
    auto quad = [&](float a0, float b0, float a1, float b1, Colour col) {
        c.polygon({P(a0, b0), P(a1, b0), P(a1, b1), P(a0, b1)}, col);
    };
    quad(0, 11, 40, 29, rgb(96, 58, 28));
    for (int i = 0; i < 10; ++i) {
        float a = i * 4.0f;
        Colour plank = shade(rgb(158, 110, 62), 0.88f + hashNoise(i, horizontal, 31) * 0.25f);
        quad(a + 0.5f, 12, a + 3.5f, 28, plank);
    }
    // Railings with posts.
    quad(0, 9, 40, 12, rgb(88, 52, 24));
    quad(0, 28, 40, 31, rgb(88, 52, 24));
    quad(0, 9, 40, 10, rgb(140, 96, 54));
    quad(0, 28, 40, 29, rgb(140, 96, 54));
    for (float a : {4.0f, 20.0f, 36.0f}) {
        quad(a - 1.5f, 8, a + 1.5f, 12.5f, rgb(64, 36, 16));
        quad(a - 1.5f, 27.5f, a + 1.5f, 32, rgb(64, 36, 16));
    }
}

void tree(Canvas& c, float x, float y, float r, bool conifer) {
    c.ellipse(x + 2, y + r * 0.9f, r * 0.9f, r * 0.35f, rgb(30, 60, 20), 0.5f); // shadow
    if (conifer) {
        c.rect(x - 1, y + r * 0.5f, x + 1, y + r * 1.1f, rgb(80, 50, 24));
        for (int i = 0; i < 3; ++i) {
            float top = y - r + i * r * 0.45f, wid = r * (0.55f + 0.2f * i);
            c.polygon({{x, top}, {x + wid, top + r * 0.8f}, {x - wid, top + r * 0.8f}}, rgb(24, 78, 40));
            c.polygon({{x, top}, {x + wid * 0.2f, top + r * 0.8f}, {x - wid, top + r * 0.8f}},
                      rgb(40, 104, 52));
        }
    } else {
        c.rect(x - 1.2f, y, x + 1.2f, y + r * 1.0f, rgb(90, 58, 28));
        c.ellipse(x, y - r * 0.2f, r, r * 0.9f, rgb(34, 92, 34));
        c.ellipse(x - r * 0.3f, y - r * 0.45f, r * 0.55f, r * 0.45f, rgb(60, 130, 50));
        c.ellipse(x - r * 0.35f, y - r * 0.55f, r * 0.22f, r * 0.18f, rgb(100, 170, 70));
    }
}

void forest(Canvas& c, int ox) {
    // Trees are drawn wrapped around the tile (each also a tile's width away in every direction),
    // so that neighbouring forest tiles grow into one canopy instead of a grid of clumps.
    Canvas t(T, T);
    for (int y = 0; y < T; ++y)
        for (int x = 0; x < T; ++x)
            t.set(x, y, mix(grassAt(x, y), rgb(40, 80, 30), 0.45f));
    struct Tree {
        float x, y, r;
        bool conifer;
    };
    const Tree trees[] = {{6, 4, 7, true},   {26, 2, 7, false},  {16, 13, 8, false}, {36, 14, 7, true},
                          {5, 24, 7, false}, {26, 25, 8, false}, {14, 34, 7, true},  {36, 35, 6, false}};
    for (const Tree& tr : trees)
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                tree(t, tr.x + dx * T, tr.y + dy * T, tr.r, tr.conifer);
    c.draw(t, ox, 0);
}

void mountain(Canvas& c, int ox) {
    grass(c, ox);
    auto peak = [&](float x, float base, float top, float half, float shadeK) {
        c.polygon({{x, top}, {x + half, base}, {x - half, base}}, shade(rgb(128, 118, 104), shadeK));
        c.polygon({{x, top}, {x + half, base}, {x + half * 0.15f, base}}, shade(rgb(92, 84, 76), shadeK));
        float s = (base - top) * 0.3f;
        c.polygon({{x, top},
                   {x + half * s / (base - top) * 1.0f, top + s},
                   {x + 1, top + s * 0.7f},
                   {x - half * 0.3f, top + s * 1.1f},
                   {x - half * s / (base - top), top + s}},
                  rgb(244, 246, 250));
    };
    c.ellipse(ox + 20, 35, 19, 4, rgb(60, 80, 40), 0.45f);
    peak(ox + 28, 34, 10, 12, 0.9f);
    peak(ox + 15, 36, 3, 15, 1.0f);
    // Rocky speckles.
    for (int y = 10; y < 36; ++y)
        for (int x = 2; x < 38; ++x)
            if (hashNoise(x, y, 71) > 0.93f && c.at(ox + x, y).g < 0.55f && c.at(ox + x, y).r < 0.55f)
                c.blend(ox + x, y, rgb(60, 54, 50), 0.6f);
}

// A cottage: walls, door and a roof in the owner's colour.
void cottage(Canvas& c, float x, float y, float w, Colour roof) {
    float wallH = w * 0.55f;
    c.ellipse(x + w / 2 + 2, y + wallH + 1, w * 0.6f, 2.5f, rgb(40, 70, 30), 0.5f);
    c.rect(x, y, x + w, y + wallH, rgb(226, 208, 168));
    c.rect(x + w * 0.6f, y, x + w, y + wallH, rgb(196, 176, 136));
    c.frame(x, y, x + w, y + wallH, 1, rgb(90, 60, 30));
    c.rect(x + w * 0.2f, y + wallH * 0.4f, x + w * 0.4f, y + wallH, rgb(90, 56, 26));
    c.rect(x + w * 0.62f, y + wallH * 0.3f, x + w * 0.82f, y + wallH * 0.6f, rgb(60, 50, 40));
    float rh = w * 0.55f;
    c.polygon({{x - 2, y + 1}, {x + w / 2, y - rh}, {x + w + 2, y + 1}}, shade(roof, 0.6f));
    c.polygon({{x - 1, y}, {x + w / 2, y - rh + 1.5f}, {x + w + 1, y}}, roof);
    c.polygon({{x + w / 2, y - rh + 1.5f}, {x + w + 1, y}, {x + w / 2 + 1, y}}, shade(roof, 0.78f));
}

void flag(Canvas& c, float x, float y, float h, Colour col) {
    c.rect(x - 0.8f, y, x + 0.8f, y + h, rgb(60, 40, 20));
    c.polygon({{x + 0.8f, y}, {x + 10, y + 2}, {x + 8, y + 4}, {x + 11, y + 6.5f}, {x + 0.8f, y + 7}}, col);
    c.polygon({{x + 0.8f, y + 4}, {x + 11, y + 6.5f}, {x + 0.8f, y + 7}}, shade(col, 0.7f));
}

Colour roofColour(int owner) {
    return owner == 0 ? style::teamRed : owner == 1 ? style::teamBlue : rgb(132, 132, 132);
}

void village(Canvas& c, int ox, int owner) {
    grass(c, ox);
    // A little yard of dirt ties the houses together.
    c.ellipse(ox + 20, 26, 17, 10, rgb(170, 140, 90), 0.7f);
    Colour roof = roofColour(owner);
    cottage(c, ox + 4, 12, 14, roof);
    cottage(c, ox + 22, 17, 14, roof);
    cottage(c, ox + 10, 28, 12, roof);
    flag(c, ox + 30, 1, 14, roof);
}

void barracks(Canvas& c, int ox, int owner) {
    grass(c, ox);
    Colour roof = roofColour(owner);
    c.rect(ox + 2, 30, ox + 38, 38, rgb(170, 140, 90), 0.8f);
    // A long timber hall on a stone footing.
    c.ellipse(ox + 21, 33, 18, 3, rgb(40, 70, 30), 0.5f);
    style::stoneBlocks(c, ox + 3, 24, ox + 37, 33, 6, 3, 13);
    c.rect(ox + 3, 16, ox + 37, 26, rgb(150, 100, 56));
    for (int i = 0; i < 6; ++i)
        c.rect(ox + 4 + i * 6, 16, ox + 5 + i * 6, 26, rgb(96, 60, 30));
    c.rect(ox + 16, 20, ox + 24, 33, rgb(70, 42, 20));
    c.polygon({{ox + 1.0f, 17}, {ox + 7.0f, 7}, {ox + 33.0f, 7}, {ox + 39.0f, 17}}, shade(roof, 0.65f));
    c.polygon({{ox + 2.0f, 16}, {ox + 7.5f, 8}, {ox + 32.5f, 8}, {ox + 38.0f, 16}}, roof);
    c.rect(ox + 7.5f, 8, ox + 32.5f, 10, shade(roof, 1.25f));
    // Crossed spears over the door: a place of arms.
    c.line(ox + 13, 18, ox + 27, 32, 1.2f, rgb(60, 40, 20));
    c.line(ox + 27, 18, ox + 13, 32, 1.2f, rgb(60, 40, 20));
    c.polygon({{ox + 12.0f, 17}, {ox + 15.0f, 18}, {ox + 13.0f, 20}}, rgb(210, 210, 220));
    c.polygon({{ox + 28.0f, 17}, {ox + 25.0f, 18}, {ox + 27.0f, 20}}, rgb(210, 210, 220));
    flag(c, ox + 5, 0, 16, roof);
    flag(c, ox + 33, 0, 16, roof);
}

void castle(Canvas& c, int ox, int owner) {
    grass(c, ox);
    Colour col = roofColour(owner);
    c.ellipse(ox + 20, 37, 19, 3, rgb(40, 70, 30), 0.5f);
    style::stoneBlocks(c, ox + 5, 14, ox + 35, 38, 6, 4, 23);
    // Towers.
    style::stoneBlocks(c, ox + 1, 10, ox + 11, 38, 5, 4, 24);
    style::stoneBlocks(c, ox + 29, 10, ox + 39, 38, 5, 4, 25);
    for (int i = 0; i < 3; ++i) {
        c.rect(ox + 1 + i * 4, 7, ox + 3.5f + i * 4, 10, rgb(118, 114, 108));
        c.rect(ox + 29 + i * 4, 7, ox + 31.5f + i * 4, 10, rgb(118, 114, 108));
    }
    for (int i = 0; i < 4; ++i)
        c.rect(ox + 12 + i * 4.5f, 11, ox + 14.5f + i * 4.5f, 14, rgb(118, 114, 108));
    c.frame(ox + 1, 10, ox + 11, 38, 1, rgb(50, 48, 46));
    c.frame(ox + 29, 10, ox + 39, 38, 1, rgb(50, 48, 46));
    // Gate and windows.
    c.ellipse(ox + 20, 28, 5, 5, rgb(40, 28, 18));
    c.rect(ox + 15, 28, ox + 25, 38, rgb(40, 28, 18));
    for (int i = 0; i < 4; ++i)
        c.rect(ox + 16 + i * 2.5f, 26, ox + 16.8f + i * 2.5f, 38, rgb(90, 80, 70));
    c.rect(ox + 5, 18, ox + 7, 22, rgb(30, 24, 20));
    c.rect(ox + 33, 18, ox + 35, 22, rgb(30, 24, 20));
    // Banners hang on the wall and fly on top, in the owner's colour.
    c.polygon({{ox + 13.0f, 15}, {ox + 17.0f, 15}, {ox + 17.0f, 23}, {ox + 15.0f, 21}, {ox + 13.0f, 23}},
              col);
    c.polygon({{ox + 23.0f, 15}, {ox + 27.0f, 15}, {ox + 27.0f, 23}, {ox + 25.0f, 21}, {ox + 23.0f, 23}},
              col);
    c.rect(ox + 19.2f, 0, ox + 20.8f, 12, rgb(60, 40, 20));
    c.polygon({{ox + 20.8f, 0}, {ox + 36.0f, 2}, {ox + 32.0f, 5}, {ox + 36.0f, 8}, {ox + 20.8f, 9}}, col);
    c.polygon({{ox + 20.8f, 5}, {ox + 36.0f, 8}, {ox + 20.8f, 9}}, shade(col, 0.7f));
}

} // namespace

Canvas tileStrip() {
    Canvas c(25 * T, T);
    auto at = [](int code) { return code * T; };
    // Streets 0..5: s S t T e E.
    const Path streets[6] = {straightEW(), straightNS(), bend(40, 40), bend(0, 40), bend(40, 0), bend(0, 0)};
    for (int i = 0; i < 6; ++i) {
        grass(c, at(i));
        road(c, at(i), streets[i]);
    }
    // Bridges 6, 7: b carries an east-west road over a north-south river, B the other way.
    grass(c, at(6));
    river(c, at(6), straightNS());
    bridge(c, at(6), true);
    grass(c, at(7));
    river(c, at(7), straightEW());
    bridge(c, at(7), false);
    // Rivers 8..13: r R i I v V.
    const Path rivers[6] = {straightEW(), straightNS(), bend(40, 40), bend(0, 40), bend(40, 0), bend(0, 0)};
    for (int i = 0; i < 6; ++i) {
        grass(c, at(8 + i));
        river(c, at(8 + i), rivers[i]);
    }
    grass(c, at(14));
    forest(c, at(15));
    village(c, at(16), -1);
    village(c, at(17), 0);
    village(c, at(18), 1);
    barracks(c, at(19), -1);
    barracks(c, at(20), 0);
    barracks(c, at(21), 1);
    mountain(c, at(22));
    castle(c, at(23), 0);
    castle(c, at(24), 1);
    return c;
}

void buildTiles(const std::string& dir) {
    tileStrip().save(dir + "/tiles.tga", false);
}
