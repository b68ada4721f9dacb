// Full screens and their panels: backdrop, logo, title, main-menu panel, help pages and credits.
#include "pictures.h"
#include "style.h"

#include <algorithm>
#include <cmath>

using namespace style;

Canvas shrink(const Canvas& s, int x0, int y0, int w, int h, int f) {
    Canvas out(w / f, h / f, true);
    for (int y = 0; y < h / f; ++y)
        for (int x = 0; x < w / f; ++x) {
            float r = 0, g = 0, b = 0, a = 0;
            for (int j = 0; j < f; ++j)
                for (int i = 0; i < f; ++i) {
                    float pa = s.alphaAt(x0 + x * f + i, y0 + y * f + j);
                    Colour c = s.at(x0 + x * f + i, y0 + y * f + j);
                    r += c.r * pa, g += c.g * pa, b += c.b * pa, a += pa;
                }
            if (a > 0) out.set(x, y, Colour{r / a, g / a, b / a}, a / (f * f));
        }
    return out;
}

namespace {

// Heraldic shield: red and blue halves, gilded rim, crossed swords.
void crest(Canvas& c, float cx, float top, float w) {
    float h = w * 1.2f;
    auto shield = [&](float inset) {
        std::vector<Point> pts;
        float l = cx - w / 2 + inset, r = cx + w / 2 - inset, t = top + inset, b = top + h - inset;
        pts.push_back({l, t});
        pts.push_back({r, t});
        for (int i = 0; i <= 16; ++i) {
            float a = i / 16.0f;
            pts.push_back({r - (r - cx) * a * a, t + (b - t) * 0.45f + (b - t) * 0.55f * std::sin(a * static_cast<float>(M_PI) / 2)});
        }
        for (int i = 16; i >= 0; --i) {
            float a = i / 16.0f;
            pts.push_back({l + (cx - l) * a * a, t + (b - t) * 0.45f + (b - t) * 0.55f * std::sin(a * static_cast<float>(M_PI) / 2)});
        }
        return pts;
    };
    c.polygon(shield(-3), rgb(50, 30, 6));
    c.polygon(shield(0), goldMid);
    c.polygon(shield(w * 0.05f), goldLight);
    c.polygon(shield(w * 0.07f), goldDark);
    auto inner = shield(w * 0.08f);
    c.polygon(inner, teamRed);
    // The blue half: clip the inner outline to the right of the middle.
    std::vector<Point> right;
    for (auto& p : inner)
        right.push_back({std::max(p.x, cx), p.y});
    c.polygon(right, teamBlue);
    // Sheen and a gold line between the halves.
    c.rect(cx - w * 0.012f, top + w * 0.08f, cx + w * 0.012f, top + h - w * 0.1f, goldLight);
    // Crossed swords.
    auto sword = [&](float sx, float sy, float ex, float ey) {
        float dx = ex - sx, dy = ey - sy, len = std::hypot(dx, dy);
        float ux = dx / len, uy = dy / len, nx = -uy, ny = ux;
        float bw = w * 0.035f;
        c.polygon({{sx + nx * bw, sy + ny * bw}, {ex - ux * w * 0.06f + nx * bw, ey - uy * w * 0.06f + ny * bw}, {ex, ey},
                   {ex - ux * w * 0.06f - nx * bw, ey - uy * w * 0.06f - ny * bw}, {sx - nx * bw, sy - ny * bw}},
                  rgb(40, 40, 48));
        c.polygon({{sx + nx * bw * 0.6f, sy + ny * bw * 0.6f}, {ex - ux * w * 0.06f, ey - uy * w * 0.06f},
                   {sx - nx * bw * 0.2f, sy - ny * bw * 0.2f}},
                  rgb(236, 238, 246));
        c.polygon({{sx - nx * bw * 0.2f, sy - ny * bw * 0.2f}, {ex - ux * w * 0.06f, ey - uy * w * 0.06f},
                   {sx - nx * bw, sy - ny * bw}},
                  rgb(170, 176, 190));
        float gx = sx, gy = sy, gw = w * 0.13f;
        c.line(gx + nx * gw, gy + ny * gw, gx - nx * gw, gy - ny * gw, w * 0.04f, goldDark);
        c.line(gx + nx * gw, gy + ny * gw, gx - nx * gw, gy - ny * gw, w * 0.022f, goldLight);
        c.line(gx, gy, gx - ux * w * 0.14f, gy - uy * w * 0.14f, w * 0.04f, rgb(90, 50, 20));
        c.ellipse(gx - ux * w * 0.16f, gy - uy * w * 0.16f, w * 0.03f, w * 0.03f, goldMid);
    };
    sword(cx - w * 0.36f, top + h * 0.86f, cx + w * 0.32f, top + h * 0.1f);
    sword(cx + w * 0.36f, top + h * 0.86f, cx - w * 0.32f, top + h * 0.1f);
}

// A crown above the crest.
void crown(Canvas& c, float cx, float base, float w) {
    float h = w * 0.5f;
    std::vector<Point> pts = {{cx - w / 2, base}, {cx - w / 2, base - h * 0.6f}, {cx - w * 0.3f, base - h * 0.3f},
                              {cx - w * 0.17f, base - h},   {cx, base - h * 0.4f},        {cx + w * 0.17f, base - h},
                              {cx + w * 0.3f, base - h * 0.3f}, {cx + w / 2, base - h * 0.6f}, {cx + w / 2, base}};
    std::vector<Point> outlinePts;
    for (auto p : pts) outlinePts.push_back(p);
    c.polygon(outlinePts, goldDark);
    std::vector<Point> inner;
    for (auto p : pts) inner.push_back({cx + (p.x - cx) * 0.92f, base - (base - p.y) * 0.9f - 1});
    c.polygon(inner, goldLight);
    c.rect(cx - w / 2, base - h * 0.22f, cx + w / 2, base, goldMid);
    for (float k : {-0.3f, 0.0f, 0.3f}) c.ellipse(cx + w * k, base - h * 0.11f, w * 0.04f, w * 0.04f, k == 0 ? teamRed : teamBlue);
    for (float k : {-0.5f, -0.17f, 0.17f, 0.5f}) c.ellipse(cx + w * k, base - h * (k == -0.5f || k == 0.5f ? 0.62f : 1.0f), w * 0.035f, w * 0.035f, rgb(250, 244, 220));
}

// Large title lettering: dark outline, gold fill with a lighter top half.
void titleText(Canvas& c, float cx, float y, float size, const std::string& s) {
    for (int dy = -3; dy <= 3; ++dy)
        for (int dx = -3; dx <= 3; ++dx)
            if (dx * dx + dy * dy <= 10) c.text(serifBold, size, cx + dx, y + dy, s, rgb(40, 20, 4), Align::Centre, 0.35f);
    Canvas fillLayer(c.width(), c.height(), true);
    fillLayer.text(serifBold, size, cx, y, s, goldMid, Align::Centre);
    float h = Canvas::lineHeight(serifBold, size);
    for (int yy = std::max(0, int(y)); yy < std::min(c.height(), int(y + h)); ++yy)
        for (int xx = 0; xx < c.width(); ++xx) {
            float a = fillLayer.alphaAt(xx, yy);
            if (a <= 0) continue;
            float t = (yy - y) / h;
            Colour col = t < 0.52f ? mix(rgb(255, 240, 170), goldLight, t / 0.52f) : mix(goldMid, goldDark, (t - 0.52f) / 0.48f);
            c.blend(xx, yy, col, a);
        }
}

void background(const std::string& dir) {
    Canvas c(800, 600);
    parchmentSheet(c, 0, 0, 800, 600, 1);
    // Faint lines of an old map: a compass rose and dotted roads, kept pale so that text reads over them.
    Colour faint = rgb(170, 130, 80);
    float rx = 690, ry = 500;
    for (int i = 0; i < 8; ++i) {
        float a = i * static_cast<float>(M_PI) / 4, len = i % 2 ? 34 : 60;
        float nx = std::cos(a), ny = std::sin(a), px = -ny * 7, py = nx * 7;
        c.polygon({{rx + nx * len, ry + ny * len}, {rx + px, ry + py}, {rx - px, ry - py}}, faint, 0.22f);
    }
    c.ring(rx, ry, 40, 1.5f, faint, 0.25f);
    c.ring(rx, ry, 46, 0.8f, faint, 0.2f);
    for (int i = 0; i < 60; ++i) {
        float t = i / 60.0f;
        float x = 60 + t * 420, y = 470 + std::sin(t * 7) * 40 + t * 60;
        c.ellipse(x, y, 1.6f, 1.6f, faint, 0.22f);
    }
    for (int i = 0; i < 40; ++i) {
        float t = i / 40.0f;
        float x = 80 + std::sin(t * 5) * 30 + t * 120, y = 60 + t * 300;
        c.ellipse(x, y, 1.5f, 1.5f, faint, 0.2f);
    }
    // Wooden frame around the screen with a gilded inner edge.
    Canvas woodLayer(800, 600);
    woodBoards(woodLayer, 0, 0, 800, 600, 14, 3);
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x)
            if (x < 12 || y < 12 || x >= 788 || y >= 588) c.set(x, y, woodLayer.at(x, y));
    c.bevel(0, 0, 800, 600, 4, 0.4f, true);
    goldFrame(c, 12, 12, 788, 588, 4);
    for (auto [x, y] : {std::pair{14.0f, 14.0f}, {786.0f, 14.0f}, {14.0f, 586.0f}, {786.0f, 586.0f}}) ornament(c, x, y, 8);
    c.save(dir + "/background.tga", false);
}

void logo(const std::string& dir) {
    Canvas c(483, 540);
    c.fill(rgb(255, 255, 255));
    crown(c, 241, 80, 120);
    crest(c, 241, 90, 230);
    titleText(c, 241, 376, 92, "Dravik");
    c.text(serif, 17, 241, 492, "a war of two banners", rgb(120, 90, 50), Align::Centre);
    divider(c, 140, 342, 482);
    c.save(dir + "/logo.tga", false);
}

void title(const std::string& dir) {
    Canvas c(800, 600);
    // Evening sky.
    for (int y = 0; y < 600; ++y) {
        float t = y / 420.0f;
        Colour sky = t < 1 ? mix(rgb(58, 74, 128), rgb(236, 168, 96), std::pow(t, 1.6f)) : rgb(236, 168, 96);
        for (int x = 0; x < 800; ++x) c.set(x, y, sky);
    }
    c.ellipse(560, 330, 46, 46, rgb(255, 224, 150), 0.9f);
    c.ellipse(560, 330, 70, 70, rgb(255, 210, 140), 0.25f);
    // Hills in layers, the far ones paler.
    auto hills = [&](float base, float amp, float freq, uint32_t seed, Colour col) {
        for (int x = 0; x < 800; ++x) {
            float hgt = base - amp * fractalNoise(float(x), 0, freq, seed, 4);
            for (int y = std::max(0, int(hgt)); y < 600; ++y) c.blend(x, y, col, std::min(1.0f, hgt - y + 1 > 1 ? 1.0f : float(y + 1) - hgt));
        }
    };
    hills(380, 120, 260, 11, rgb(112, 104, 136));
    hills(430, 90, 200, 12, rgb(84, 92, 96));
    // The castle on the middle hill.
    Colour sil = rgb(44, 40, 52);
    float cx = 400, base = 400;
    c.rect(cx - 90, base - 70, cx + 90, base + 40, sil);
    for (int i = 0; i < 12; ++i) c.rect(cx - 90 + i * 15, base - 80, cx - 82 + i * 15, base - 70, sil);
    auto tower = [&](float x, float w, float h) {
        c.rect(x - w / 2, base - h, x + w / 2, base + 40, sil);
        c.polygon({{x - w / 2 - 4, base - h}, {x, base - h - w * 1.2f}, {x + w / 2 + 4, base - h}}, rgb(60, 40, 56));
    };
    tower(cx - 90, 34, 120);
    tower(cx + 90, 34, 120);
    tower(cx, 44, 170);
    for (auto [x, y] : {std::pair{cx - 92.0f, base - 92}, {cx + 88.0f, base - 92}, {cx - 2.0f, base - 140}, {cx - 40.0f, base - 40},
                        {cx + 36.0f, base - 40}})
        c.rect(x, y, x + 5, y + 10, rgb(255, 200, 110));
    // Banners on the towers: red on the left, blue on the right.
    auto banner = [&](float x, float top, Colour col) {
        c.rect(x - 1.5f, top, x + 1.5f, top + 50, sil);
        c.polygon({{x + 1.5f, top + 2}, {x + 44, top + 8}, {x + 34, top + 16}, {x + 46, top + 26}, {x + 1.5f, top + 30}}, col);
        c.polygon({{x + 1.5f, top + 16}, {x + 46, top + 26}, {x + 1.5f, top + 30}}, shade(col, 0.7f));
    };
    banner(cx - 90, base - 200, teamRed);
    banner(cx + 90, base - 200, teamBlue);
    banner(cx, base - 262, goldMid);
    // Near ground: dark meadow with a road to the gate.
    hills(470, 60, 300, 13, rgb(40, 58, 36));
    c.polygon({{cx - 16, 440}, {cx + 16, 440}, {cx + 140, 600}, {cx - 140, 600}}, rgb(120, 96, 62), 0.8f);
    // Two armies' spears along the front.
    for (int i = 0; i < 26; ++i) {
        float x = i < 13 ? 30 + i * 16 : 450 + (i - 13) * 25;
        if (x > 360 && x < 440) continue;
        float y = 560 + hashNoise(i, 0, 9) * 20;
        c.line(x, y, x + 6, y - 70, 2, rgb(30, 26, 30));
        c.polygon({{x + 6, y - 78}, {x + 9, y - 68}, {x + 4, y - 69}}, rgb(190, 190, 200));
        c.ellipse(x, y + 10, 9, 14, i < 13 ? rgb(110, 20, 20) : rgb(20, 36, 110));
    }
    titleText(c, 400, 40, 120, "Dravik");
    c.textShadowed(serifBold, 22, 400, 196, "A war of two banners", rgb(255, 240, 200), rgb(20, 10, 4), Align::Centre);
    c.textShadowed(serif, 15, 400, 566, "Press any key", rgb(255, 236, 190), rgb(0, 0, 0), Align::Centre);
    c.save(dir + "/title.tga", false);
}

// The main-menu panel: a tall parchment banner in a wooden frame, with room for four 300 x 50 buttons
// at y 42, 192, 342 and 492 (the buttons draw themselves over it).
void menuPanel(const std::string& dir) {
    Canvas c(302, 544);
    woodBoards(c, 0, 0, 302, 544, 18, 21);
    c.bevel(0, 0, 302, 544, 3, 0.5f, true);
    parchmentSheet(c, 10, 6, 292, 538, 22);
    goldFrame(c, 8, 4, 294, 540, 3);
    c.text(serifBold, 26, 151, 7, "Dravik", brown, Align::Centre);
    const char* captions[3] = {"Choose a map and go to war", "Rules, units, terrain and keys", "Who made the game"};
    for (int i = 0; i < 3; ++i) {
        float y = 42 + 150 * i + 50;
        c.text(serif, 13, 151, y + 10, captions[i], ink, Align::Centre);
        divider(c, 60, 242, y + 40);
        if (i == 0) crest(c, 151, y + 52, 40);
    }
    crown(c, 151, 42 + 150 + 50 + 88, 44);
    ornament(c, 151, 42 + 300 + 50 + 72, 10);
    c.save(dir + "/menu.tga", false);
}

} // namespace

void buildScreens(const std::string& dir) {
    background(dir);
    logo(dir);
    title(dir);
    menuPanel(dir);
}
