// The asset builder's drawing surface: anti-aliased shapes, noise textures, FreeType text, TGA output.
#include "canvas.h"

#include <allegro.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace {

// Directory that fontPath puts before a face file name; it stays "." until setFontDirectory
// changes it. Faces are cached by name in face(), so a face opened before the change keeps the
// file it was first loaded from.
std::string fontDir = ".";

// One FreeType library per process, made on first use by a function-local static. If it cannot
// start, the program ends with status 1 instead of returning an error.
FT_Library library() {
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l)) {
            std::fprintf(stderr, "assetbuilder: FreeType could not start\n");
            std::exit(1);
        }
        return l;
    }();
    return lib;
}

FT_Face face(const std::string& name, float size) {
    static std::map<std::string, FT_Face> faces;
    auto it = faces.find(name);
    if (it == faces.end()) {
        FT_Face f = nullptr;
        std::string path = fontPath(name);
        if (FT_New_Face(library(), path.c_str(), 0, &f)) {
            std::fprintf(stderr, "assetbuilder: cannot open font %s\n", path.c_str());
            std::exit(1);
        }
        it = faces.emplace(name, f).first;
    }
    FT_Set_Char_Size(it->second, 0, static_cast<FT_F26Dot6>(size * 64), 72, 72);
    return it->second;
}

// Multiplies by large odd constants with unsigned wrap-around, then xor-shifts. The same
// coordinates and seed always give the same value, so textures come out the same on every run.
uint32_t hash3(int x, int y, uint32_t seed) {
    uint32_t h =
        seed * 374761393u + static_cast<uint32_t>(x) * 668265263u + static_cast<uint32_t>(y) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

// Smoothstep cubic: 0 gives 0, 1 gives 1 and 0.5 gives 0.5. The slope is zero at both ends, so
// neighbouring noise cells meet without a crease.
float smooth(float t) {
    return t * t * (3 - 2 * t);
}

} // namespace

void setFontDirectory(const std::string& dir) {
    fontDir = dir;
}
std::string fontPath(const std::string& fileName) {
    return fontDir + "/" + fileName;
}

// Per-channel linear blend. t = 0 gives a and t = 1 gives b; t is not clamped, so values outside
// 0..1 extrapolate.
Colour mix(Colour a, Colour b, float t) {
    return Colour{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Factors up to 1 scale the colour toward black. Above 1, the colour moves toward white by f - 1,
// capped at 1: shade(c, 1.3) goes 30% of the way to white, and any factor of 2 or more gives
// white.
Colour shade(Colour c, float f) {
    if (f <= 1) return Colour{c.r * f, c.g * f, c.b * f};
    float t = f - 1;
    return mix(c, Colour{1, 1, 1}, std::min(t, 1.0f));
}

// Keeps the low 24 bits so every value is exact in a float. Dividing by 0xffffff then gives a
// value in 0..1, both ends included.
float hashNoise(int x, int y, uint32_t seed) {
    return (hash3(x, y, seed) & 0xffffff) / float(0xffffff);
}

// Lattice values sit every scale pixels and are bilinearly blended with smoothstep weights. floor,
// not truncation, puts negative coordinates in the right cell. Example: x = 10 and scale = 8 give
// fx = 1.25, ix = 1 and tx = smooth(0.25) = 0.15625.
float valueNoise(float x, float y, float scale, uint32_t seed) {
    float fx = x / scale, fy = y / scale;
    int ix = static_cast<int>(std::floor(fx)), iy = static_cast<int>(std::floor(fy));
    float tx = smooth(fx - ix), ty = smooth(fy - iy);
    float a = hashNoise(ix, iy, seed), b = hashNoise(ix + 1, iy, seed);
    float c = hashNoise(ix, iy + 1, seed), d = hashNoise(ix + 1, iy + 1, seed);
    return (a + (b - a) * tx) * (1 - ty) + (c + (d - c) * tx) * ty;
}

// Each octave halves both amplitude and cell size and offsets the seed by 101. The sum is divided
// by the total weight so it stays in 0..1. The check comes after adding, so with scale 3 and three
// octaves: scales 3 and 1.5 are used, then 0.75 stops the loop, with weight 1.5.
float fractalNoise(float x, float y, float scale, uint32_t seed, int octaves) {
    float sum = 0, weight = 0, amp = 1;
    for (int i = 0; i < octaves; ++i) {
        sum += valueNoise(x, y, scale, seed + i * 101) * amp;
        weight += amp;
        amp *= 0.5f;
        scale *= 0.5f;
        if (scale < 1) break;
    }
    return sum / weight;
}

// Pixels start black. Transparent canvases start at opacity 0 and the others fully opaque.
Canvas::Canvas(int width, int height, bool transparent)
    : w(width), h(height), px(width * height), alpha(width * height, transparent ? 0.0f : 1.0f) {}

// Overwrites colour and opacity with no blending. Coordinates off the canvas are ignored.
void Canvas::set(int x, int y, Colour c, float a) {
    if (!inside(x, y)) return;
    px[idx(x, y)] = c;
    alpha[idx(x, y)] = a;
}

// Source-over with straight, not premultiplied, colour. The result opacity is a + da(1 - a), and
// the colour is each contribution divided by that. Example: a = 0.5 over da = 0 gives oa = 0.5 and
// exactly colour c, so the black start colour of an empty pixel does not darken the paint.
void Canvas::blend(int x, int y, Colour c, float a) {
    if (!inside(x, y) || a <= 0) return;
    a = std::min(a, 1.0f);
    int i = idx(x, y);
    float da = alpha[i];
    float oa = a + da * (1 - a);
    if (oa <= 0) return;
    Colour d = px[i];
    px[i] = Colour{(c.r * a + d.r * da * (1 - a)) / oa, (c.g * a + d.g * da * (1 - a)) / oa,
                   (c.b * a + d.b * da * (1 - a)) / oa};
    alpha[i] = oa;
}

// Also makes every pixel fully opaque.
void Canvas::fill(Colour c) {
    std::fill(px.begin(), px.end(), c);
    std::fill(alpha.begin(), alpha.end(), 1.0f);
}

void Canvas::rect(float x0, float y0, float x1, float y1, Colour c, float a) {
    polygon({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, c, a);
}

// Scanline fill with four sample rows per pixel row. Horizontal coverage within each row is
// measured exactly, and the bounding box is clipped to the canvas first.
void Canvas::polygon(const std::vector<Point>& pts, Colour c, float a) {
    if (pts.size() < 3) return;
    float minX = pts[0].x, maxX = pts[0].x, minY = pts[0].y, maxY = pts[0].y;
    for (auto& p : pts) {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    int x0 = std::max(0, static_cast<int>(std::floor(minX))),
        x1 = std::min(w - 1, static_cast<int>(std::ceil(maxX)));
    int y0 = std::max(0, static_cast<int>(std::floor(minY))),
        y1 = std::min(h - 1, static_cast<int>(std::ceil(maxY)));
    if (x0 > x1 || y0 > y1) return; // wholly outside the canvas
    const int n = static_cast<int>(pts.size());
    std::vector<float> xs;
    for (int y = y0; y <= y1; ++y) {
        // Four sample rows per pixel row; each gives the crossing points of the polygon.
        std::vector<float> cover(x1 - x0 + 2, 0.0f);
        for (int sy = 0; sy < 4; ++sy) {
            float fy = y + (sy + 0.5f) / 4;
            xs.clear();
            for (int i = 0; i < n; ++i) {
                Point p = pts[i], q = pts[(i + 1) % n];
                // Half-open test: a vertex lying on the sample line is counted once. Horizontal
                // edges never match, so the division below never divides by zero.
                if ((p.y <= fy && q.y > fy) || (q.y <= fy && p.y > fy))
                    xs.push_back(p.x + (fy - p.y) / (q.y - p.y) * (q.x - p.x));
            }
            std::sort(xs.begin(), xs.end());
            // Sorted crossings are taken in pairs (even-odd rule), so regions covered twice by a
            // self-overlapping outline come out unfilled.
            for (size_t k = 0; k + 1 < xs.size(); k += 2) {
                // x1 + 1 is the right edge of the last column in the box.
                float l = std::max(xs[k], float(x0)), r = std::min(xs[k + 1], float(x1 + 1));
                for (int x = static_cast<int>(std::floor(l)); x < r && x <= x1; ++x) {
                    float cl = std::max(l, float(x)), cr = std::min(r, float(x + 1));
                    // Each sample row adds at most 1/4, so a pixel covered in all four rows
                    // reaches 1. Example: a span from 10.25 to 12 adds 0.75 / 4 = 0.1875 to pixel
                    // 10.
                    if (cr > cl) cover[x - x0] += (cr - cl) / 4;
                }
            }
        }
        // Coverage below 0.001 is skipped so near-empty pixels are not touched.
        for (int x = x0; x <= x1; ++x)
            if (cover[x - x0] > 0.001f) blend(x, y, c, a * std::min(1.0f, cover[x - x0]));
    }
}

void Canvas::ellipse(float cx, float cy, float rx, float ry, Colour c, float a) {
    std::vector<Point> pts;
    // Vertex count grows with the radii: rx = ry = 10 gives 40 points, and small ellipses get at
    // least 16.
    int steps = std::max(16, static_cast<int>((rx + ry) * 2));
    for (int i = 0; i < steps; ++i) {
        float t = 2 * static_cast<float>(M_PI) * i / steps;
        pts.push_back({cx + rx * std::cos(t), cy + ry * std::sin(t)});
    }
    polygon(pts, c, a);
}

void Canvas::ring(float cx, float cy, float r, float width, Colour c, float a) {
    // The band is centred on r, running from r - width/2 to r + width/2, drawn as one quad per
    // step.
    int steps = std::max(24, static_cast<int>(r * 4));
    for (int i = 0; i < steps; ++i) {
        float t0 = 2 * static_cast<float>(M_PI) * i / steps,
              t1 = 2 * static_cast<float>(M_PI) * (i + 1) / steps;
        float ro = r + width / 2, ri = r - width / 2;
        polygon({{cx + ro * std::cos(t0), cy + ro * std::sin(t0)},
                 {cx + ro * std::cos(t1), cy + ro * std::sin(t1)},
                 {cx + ri * std::cos(t1), cy + ri * std::sin(t1)},
                 {cx + ri * std::cos(t0), cy + ri * std::sin(t0)}},
                c, a);
    }
}

void Canvas::line(float x0, float y0, float x1, float y1, float width, Colour c, float a) {
    float dx = x1 - x0, dy = y1 - y0, len = std::sqrt(dx * dx + dy * dy);
    if (len <= 0) return;
    // Perpendicular offset of half the width. Ends are square, and a zero-length line draws
    // nothing.
    float nx = -dy / len * width / 2, ny = dx / len * width / 2;
    polygon({{x0 + nx, y0 + ny}, {x1 + nx, y1 + ny}, {x1 - nx, y1 - ny}, {x0 - nx, y0 - ny}}, c, a);
}

// Seven points per quarter circle give a 28-point outline, starting at the top-right corner. With
// r = 0 each corner's points coincide and a plain rectangle results.
void Canvas::roundRect(float x0, float y0, float x1, float y1, float r, Colour c, float a) {
    std::vector<Point> pts;
    auto corner = [&](float cx, float cy, float start) {
        for (int i = 0; i <= 6; ++i) {
            float t = start + static_cast<float>(M_PI) / 2 * i / 6;
            pts.push_back({cx + r * std::cos(t), cy + r * std::sin(t)});
        }
    };
    const float pi = static_cast<float>(M_PI);
    corner(x1 - r, y0 + r, -pi / 2);
    corner(x1 - r, y1 - r, 0);
    corner(x0 + r, y1 - r, pi / 2);
    corner(x0 + r, y0 + r, pi);
    polygon(pts, c, a);
}

// Top and bottom strips span the full width, and the side strips fit between them, so no corner
// pixel is painted twice.
void Canvas::frame(float x0, float y0, float x1, float y1, float wd, Colour c, float a) {
    rect(x0, y0, x1, y0 + wd, c, a);
    rect(x0, y1 - wd, x1, y1, c, a);
    rect(x0, y0 + wd, x0 + wd, y1 - wd, c, a);
    rect(x1 - wd, y0 + wd, x1, y1 - wd, c, a);
}

// Draws wd one-pixel bands, each inside the last, with strength falling linearly from s. wd = 3
// and s = 0.45 give 0.45, 0.3 and 0.15. Raised puts light top and left, dark bottom and right;
// sunken swaps them.
void Canvas::bevel(int x0, int y0, int x1, int y1, int wd, float s, bool raised) {
    Colour light{1, 0.97f, 0.85f}, dark{0.1f, 0.05f, 0.0f};
    Colour top = raised ? light : dark, bottom = raised ? dark : light;
    for (int i = 0; i < wd; ++i) {
        float k = s * (1 - float(i) / wd);
        for (int x = x0 + i; x < x1 - i; ++x) {
            blend(x, y0 + i, top, k);
            blend(x, y1 - 1 - i, bottom, k);
        }
        // Side columns stop short of the rows already drawn at this depth, so corner pixels are
        // blended only once.
        for (int y = y0 + i + 1; y < y1 - i - 1; ++y) {
            blend(x0 + i, y, top, k);
            blend(x1 - 1 - i, y, bottom, k);
        }
    }
}

// Noise is centred on 0, so each channel is multiplied by a factor between 1 - amount and 1 +
// amount; an amount of 0 leaves colours as they are. Always uses three octaves, and fully
// transparent pixels are left untouched.
void Canvas::grain(int x0, int y0, int x1, int y1, float amount, float scale, uint32_t seed) {
    for (int y = std::max(0, y0); y < std::min(h, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(w, x1); ++x) {
            int i = idx(x, y);
            if (alpha[i] <= 0) continue;
            float n = fractalNoise(float(x), float(y), scale, seed, 3) - 0.5f;
            float f = 1 + n * 2 * amount;
            px[i] = Colour{std::clamp(px[i].r * f, 0.0f, 1.0f), std::clamp(px[i].g * f, 0.0f, 1.0f),
                           std::clamp(px[i].b * f, 0.0f, 1.0f)};
        }
}

// Each source pixel is blended with its own opacity; blend drops fully transparent pixels and
// anything off this canvas.
void Canvas::draw(const Canvas& o, int x, int y) {
    for (int j = 0; j < o.h; ++j)
        for (int i = 0; i < o.w; ++i)
            blend(x + i, y + j, o.px[o.idx(i, j)], o.alpha[o.idx(i, j)]);
}

// Measures first so Centre and Right can shift x. The baseline is y plus the ascender, which makes
// y the top of the line.
float Canvas::text(const std::string& faceName, float size, float x, float y, const std::string& s, Colour c,
                   Align align, float a) {
    FT_Face f = face(faceName, size);
    float width = measure(faceName, size, s);
    if (align == Align::Centre) x -= width / 2;
    if (align == Align::Right) x -= width;
    float baseline = y + f->size->metrics.ascender / 64.0f;
    float pen = x;
    FT_UInt previous = 0;
    // Bytes are read as unsigned so codes above 127 are not negative.
    for (unsigned char ch : s) {
        FT_UInt glyph = FT_Get_Char_Index(f, ch);
        // Kerning applies only between two glyphs the face has, and only if it has kerning data.
        // Values are in 26.6, so they are divided by 64.
        if (previous && glyph && FT_HAS_KERNING(f)) {
            FT_Vector k;
            FT_Get_Kerning(f, previous, glyph, FT_KERNING_DEFAULT, &k);
            pen += k.x / 64.0f;
        }
        previous = glyph;
        // Render at the pen's fractional position so that spacing stays even.
        FT_Vector shift{static_cast<FT_Pos>((pen - std::floor(pen)) * 64), 0};
        FT_Set_Transform(f, nullptr, &shift);
        // A glyph that fails to load is skipped and does not advance the pen.
        if (FT_Load_Glyph(f, glyph, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT)) continue;
        FT_GlyphSlot g = f->glyph;
        int ox = static_cast<int>(std::floor(pen)) + g->bitmap_left;
        int oy = static_cast<int>(std::lround(baseline)) - g->bitmap_top;
        for (unsigned r = 0; r < g->bitmap.rows; ++r)
            for (unsigned col = 0; col < g->bitmap.width; ++col) {
                unsigned char v = g->bitmap.buffer[r * g->bitmap.pitch + col];
                // The 0..255 glyph coverage scales the opacity a.
                if (v) blend(ox + col, oy + r, c, a * v / 255.0f);
            }
        pen += g->advance.x / 64.0f;
    }
    // The face is shared through the cache, so the shift is cleared to keep later loads from
    // inheriting it.
    FT_Set_Transform(f, nullptr, nullptr);
    return width;
}

// Follows the same kerning and advance steps as text, without rendering, so text can align before
// drawing.
float Canvas::measure(const std::string& faceName, float size, const std::string& s) {
    FT_Face f = face(faceName, size);
    float pen = 0;
    FT_UInt previous = 0;
    for (unsigned char ch : s) {
        FT_UInt glyph = FT_Get_Char_Index(f, ch);
        if (previous && glyph && FT_HAS_KERNING(f)) {
            FT_Vector k;
            FT_Get_Kerning(f, previous, glyph, FT_KERNING_DEFAULT, &k);
            pen += k.x / 64.0f;
        }
        previous = glyph;
        if (FT_Load_Glyph(f, glyph, FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT)) continue;
        pen += f->glyph->advance.x / 64.0f;
    }
    return pen;
}

float Canvas::lineHeight(const std::string& faceName, float size) {
    FT_Face f = face(faceName, size);
    // The face's line spacing from 26.6 units, in pixels.
    return f->size->metrics.height / 64.0f;
}

void Canvas::textShadowed(const std::string& faceName, float size, float x, float y, const std::string& s,
                          Colour c, Colour shadow, Align align) {
    // Shadow is one pixel down and right at 60% opacity, drawn first so the text lies on top.
    text(faceName, size, x + 1, y + 1, s, shadow, align, 0.6f);
    text(faceName, size, x, y, s, c, align);
}

// Masked output is 24-bit: pixels below half opacity become magenta 255,0,255, and all others lose
// their partial opacity.
void Canvas::save(const std::string& path, bool masked) const {
    BITMAP* bmp = create_bitmap_ex(24, w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int i = idx(x, y);
            int colour;
            if (masked && alpha[i] < 0.5f) {
                colour = makecol24(255, 0, 255);
            } else {
                auto to8 = [](float v) {
                    return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
                };
                int r = to8(px[i].r), g = to8(px[i].g), b = to8(px[i].b);
                // A drawn pixel must never collide with the mask colour.
                if (r == 255 && g == 0 && b == 255) g = 1;
                colour = makecol24(r, g, b);
            }
            putpixel(bmp, x, y, colour);
        }
    // Allegro picks the file format from the extension. A failed write ends the program.
    if (save_bitmap(path.c_str(), bmp, nullptr) != 0) {
        std::fprintf(stderr, "assetbuilder: cannot write %s\n", path.c_str());
        std::exit(1);
    }
    destroy_bitmap(bmp);
}

void Canvas::saveTransparent(const std::string& path) const {
    // 32-bit output keeps each pixel's opacity as the alpha byte.
    BITMAP* bmp = create_bitmap_ex(32, w, h);
    auto to8 = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int i = idx(x, y);
            putpixel(bmp, x, y, makeacol32(to8(px[i].r), to8(px[i].g), to8(px[i].b), to8(alpha[i])));
        }
    if (save_bitmap(path.c_str(), bmp, nullptr) != 0) {
        std::fprintf(stderr, "assetbuilder: cannot write %s\n", path.c_str());
        std::exit(1);
    }
    destroy_bitmap(bmp);
}
