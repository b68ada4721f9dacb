// Full screens and their panels: backdrop, logo, title, main-menu panel, help pages and credits;
// and the game's icon, the emblem of the logo.
#include "pictures.h"
#include "style.h"

#include <algorithm>
#include <cmath>
#include <tuple>

using namespace style;

// Each output pixel averages an f by f block that starts at (x0 + x*f, y0 + y*f). Colours are
// weighted by alpha, so transparent pixels do not darken the edges. The output size is w/f by h/f,
// truncated: w = 10 with f = 4 gives 2 columns, and the last 2 source columns are dropped.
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
            // A block with no coverage stays as the new transparent canvas left it. Example with f
            // = 2: two opaque red pixels and two empty ones give pure red at alpha 2/4 = 0.5.
            if (a > 0) out.set(x, y, Colour{r / a, g / a, b / a}, a / (f * f));
        }
    return out;
}

namespace {

// Heraldic shield: red and blue halves, gilded rim, crossed swords.
void crest(Canvas& c, float cx, float top, float w) {
    float h = w * 1.2f;
    // Builds the shield outline shrunk by inset on every side; a negative inset grows it. The
    // sides run straight for the top 45% of the height, then curve into a point at (cx, b).
    auto shield = [&](float inset) {
        std::vector<Point> pts;
        float l = cx - w / 2 + inset, r = cx + w / 2 - inset, t = top + inset, b = top + h - inset;
        pts.push_back({l, t});
        pts.push_back({r, t});
        // For the right side, a = 0 gives (r, t + 0.45(b - t)) and a = 1 gives (cx, b). The left
        // side is walked back from the tip, so the points go round the shield in order for the
        // polygon.
        for (int i = 0; i <= 16; ++i) {
            float a = i / 16.0f;
            pts.push_back(
                {r - (r - cx) * a * a,
                 t + (b - t) * 0.45f + (b - t) * 0.55f * std::sin(a * static_cast<float>(M_PI) / 2)});
        }
        for (int i = 16; i >= 0; --i) {
            float a = i / 16.0f;
            pts.push_back(
                {l + (cx - l) * a * a,
                 t + (b - t) * 0.45f + (b - t) * 0.55f * std::sin(a * static_cast<float>(M_PI) / 2)});
        }
        return pts;
    };
    // Outlines are drawn from largest to smallest, so each one leaves a band of the one before
    // showing. The result is a dark edge 3 px outside the shield, then gold bands, then the field.
    c.polygon(shield(-3), rgb(50, 30, 6));
    c.polygon(shield(0), goldMid);
    c.polygon(shield(w * 0.05f), goldLight);
    c.polygon(shield(w * 0.07f), goldDark);
    auto inner = shield(w * 0.08f);
    c.polygon(inner, teamRed);
    // The blue half: clip the inner outline to the right of the middle.
    std::vector<Point> right;
    // Clamping x to at least cx flattens every left-half point onto the middle line, so this
    // polygon covers only the right half of the red field.
    for (auto& p : inner)
        right.push_back({std::max(p.x, cx), p.y});
    c.polygon(right, teamBlue);
    // Sheen and a gold line between the halves.
    c.rect(cx - w * 0.012f, top + w * 0.08f, cx + w * 0.012f, top + h - w * 0.1f, goldLight);
    // Crossed swords.
    auto sword = [&](float sx, float sy, float ex, float ey) {
        // u runs along the blade from hilt to point and n is perpendicular to it. bw is half the
        // blade width, and the blade tapers to the point over its last 0.06 w.
        float dx = ex - sx, dy = ey - sy, len = std::hypot(dx, dy);
        float ux = dx / len, uy = dy / len, nx = -uy, ny = ux;
        float bw = w * 0.035f;
        c.polygon({{sx + nx * bw, sy + ny * bw},
                   {ex - ux * w * 0.06f + nx * bw, ey - uy * w * 0.06f + ny * bw},
                   {ex, ey},
                   {ex - ux * w * 0.06f - nx * bw, ey - uy * w * 0.06f - ny * bw},
                   {sx - nx * bw, sy - ny * bw}},
                  rgb(40, 40, 48));
        // The two lit faces of the blade meet along a ridge offset towards one edge, giving a wide
        // bright face and a narrow grey one.
        c.polygon({{sx + nx * bw * 0.6f, sy + ny * bw * 0.6f},
                   {ex - ux * w * 0.06f, ey - uy * w * 0.06f},
                   {sx - nx * bw * 0.2f, sy - ny * bw * 0.2f}},
                  rgb(236, 238, 246));
        c.polygon({{sx - nx * bw * 0.2f, sy - ny * bw * 0.2f},
                   {ex - ux * w * 0.06f, ey - uy * w * 0.06f},
                   {sx - nx * bw, sy - ny * bw}},
                  rgb(170, 176, 190));
        // The guard crosses the blade at its start, perpendicular to it. The grip reaches 0.14 w
        // back along -u, and the pommel sits just beyond it at 0.16 w.
        float gx = sx, gy = sy, gw = w * 0.13f;
        c.line(gx + nx * gw, gy + ny * gw, gx - nx * gw, gy - ny * gw, w * 0.04f, goldDark);
        c.line(gx + nx * gw, gy + ny * gw, gx - nx * gw, gy - ny * gw, w * 0.022f, goldLight);
        c.line(gx, gy, gx - ux * w * 0.14f, gy - uy * w * 0.14f, w * 0.04f, rgb(90, 50, 20));
        c.ellipse(gx - ux * w * 0.16f, gy - uy * w * 0.16f, w * 0.03f, w * 0.03f, goldMid);
    };
    // The two swords mirror each other about cx: hilts low at the sides, points high at the
    // opposite sides, so they cross over the field.
    sword(cx - w * 0.36f, top + h * 0.86f, cx + w * 0.32f, top + h * 0.1f);
    sword(cx + w * 0.36f, top + h * 0.86f, cx - w * 0.32f, top + h * 0.1f);
}

// A crown above the crest.
void crown(Canvas& c, float cx, float base, float w) {
    float h = w * 0.5f;
    // Five peaks: the middle pair at ±0.17 w reach the full height h, the outer corners 0.6 h, and
    // the dips 0.3 h and 0.4 h.
    std::vector<Point> pts = {{cx - w / 2, base},
                              {cx - w / 2, base - h * 0.6f},
                              {cx - w * 0.3f, base - h * 0.3f},
                              {cx - w * 0.17f, base - h},
                              {cx, base - h * 0.4f},
                              {cx + w * 0.17f, base - h},
                              {cx + w * 0.3f, base - h * 0.3f},
                              {cx + w / 2, base - h * 0.6f},
                              {cx + w / 2, base}};
    std::vector<Point> outlinePts;
    for (auto p : pts)
        outlinePts.push_back(p);
    c.polygon(outlinePts, goldDark);
    std::vector<Point> inner;
    for (auto p : pts)
        inner.push_back({cx + (p.x - cx) * 0.92f, base - (base - p.y) * 0.9f - 1});
    c.polygon(inner, goldLight);
    c.rect(cx - w / 2, base - h * 0.22f, cx + w / 2, base, goldMid);
    for (float k : {-0.3f, 0.0f, 0.3f})
        c.ellipse(cx + w * k, base - h * 0.11f, w * 0.04f, w * 0.04f, k == 0 ? teamRed : teamBlue);
    for (float k : {-0.5f, -0.17f, 0.17f, 0.5f})
        c.ellipse(cx + w * k, base - h * (k == -0.5f || k == 0.5f ? 0.62f : 1.0f), w * 0.035f, w * 0.035f,
                  rgb(250, 244, 220));
}

// Large title lettering: dark outline, gold fill with a lighter top half.
void titleText(Canvas& c, float cx, float y, float size, const std::string& s) {
    // Stamps the text at every offset within radius sqrt(10) to build a thick outline: (3, 1) is
    // used (10), (3, 2) is not (13). Each stamp has alpha 0.35, so overlapping stamps darken
    // towards the middle of the stroke.
    for (int dy = -3; dy <= 3; ++dy)
        for (int dx = -3; dx <= 3; ++dx)
            if (dx * dx + dy * dy <= 10)
                c.text(serifBold, size, cx + dx, y + dy, s, rgb(40, 20, 4), Align::Centre, 0.35f);
    // The fill is drawn on a separate transparent layer only to get the glyph coverage. That
    // coverage then carries a vertical gradient onto c.
    Canvas fillLayer(c.width(), c.height(), true);
    fillLayer.text(serifBold, size, cx, y, s, goldMid, Align::Centre);
    float h = Canvas::lineHeight(serifBold, size);
    // Only the rows of one text line, starting at y and clipped to the canvas, can hold glyphs.
    for (int yy = std::max(0, int(y)); yy < std::min(c.height(), int(y + h)); ++yy)
        for (int xx = 0; xx < c.width(); ++xx) {
            float a = fillLayer.alphaAt(xx, yy);
            if (a <= 0) continue;
            // t is the fraction of the line height. The top 52% runs from pale gold to goldLight
            // and the rest from goldMid to goldDark: t = 0.26 is halfway from pale to light, t =
            // 0.76 is halfway from mid to dark.
            float t = (yy - y) / h;
            Colour col = t < 0.52f ? mix(rgb(255, 240, 170), goldLight, t / 0.52f)
                                   : mix(goldMid, goldDark, (t - 0.52f) / 0.48f);
            c.blend(xx, yy, col, a);
        }
}

void background(const std::string& dir) {
    Canvas c(800, 600);
    parchmentSheet(c, 0, 0, 800, 600, 1);
    // Faint lines of an old map: a compass rose and dotted roads, kept pale so that text reads over them.
    Colour faint = rgb(170, 130, 80);
    // A compass rose centred at (690, 500). Even i gives the four long points of length 60, odd i
    // the short diagonals of 34. Each point is a triangle 14 px wide at the centre.
    float rx = 690, ry = 500;
    for (int i = 0; i < 8; ++i) {
        float a = i * static_cast<float>(M_PI) / 4, len = i % 2 ? 34 : 60;
        float nx = std::cos(a), ny = std::sin(a), px = -ny * 7, py = nx * 7;
        c.polygon({{rx + nx * len, ry + ny * len}, {rx + px, ry + py}, {rx - px, ry - py}}, faint, 0.22f);
    }
    c.ring(rx, ry, 40, 1.5f, faint, 0.25f);
    c.ring(rx, ry, 46, 0.8f, faint, 0.2f);
    // A dotted road of 60 dots from x 60 to 480, wandering by a sine of ±40 px and drifting 60 px
    // down.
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
    // Sepia sketches of the land in the margins, pale enough to write over.
    Colour sepia = rgb(120, 80, 40);
    auto sketchTree = [&](float x, float y) {
        c.ellipse(x, y, 6, 7, sepia, 0.10f);
        c.line(x, y + 5, x, y + 12, 1.5f, sepia, 0.14f);
    };
    // A hill is a faint triangle whose two slopes are traced in line, with three hatch strokes on
    // the right slope.
    auto sketchHill = [&](float x, float y, float w) {
        c.polygon({{x - w, y}, {x, y - w * 0.9f}, {x + w, y}}, sepia, 0.08f);
        c.line(x, y - w * 0.9f, x + w, y, 1.2f, sepia, 0.16f);
        c.line(x - w, y, x, y - w * 0.9f, 1.2f, sepia, 0.16f);
        for (int i = 1; i < 4; ++i)
            c.line(x + w * 0.2f * i, y - w * 0.9f + w * 0.18f * i, x + w * 0.1f * i, y, 0.8f, sepia, 0.12f);
    };
    for (auto [x, y] : {std::pair{70.0f, 300.0f},
                        {88.0f, 318.0f},
                        {60.0f, 330.0f},
                        {100.0f, 340.0f},
                        {720.0f, 120.0f},
                        {738.0f, 140.0f},
                        {705.0f, 150.0f},
                        {750.0f, 170.0f}})
        sketchTree(x, y);
    sketchHill(110, 180, 30);
    sketchHill(150, 190, 22);
    sketchHill(690, 330, 28);
    sketchHill(730, 340, 20);
    // A little castle on the left, a river winding down the right margin.
    c.rect(52, 420, 92, 450, sepia, 0.10f);
    c.rect(48, 404, 60, 450, sepia, 0.12f);
    c.rect(84, 404, 96, 450, sepia, 0.12f);
    c.polygon({{46, 404}, {54, 392}, {62, 404}}, sepia, 0.14f);
    c.polygon({{82, 404}, {90, 392}, {98, 404}}, sepia, 0.14f);
    // A river of 80 faint blue dots winding from y 20 down to 280.
    for (int i = 0; i < 80; ++i) {
        float t = i / 80.0f;
        c.ellipse(640 + std::sin(t * 9) * 18 + t * 40, 20 + t * 260, 2.2f, 2.2f, rgb(60, 90, 140), 0.08f);
    }
    // Wooden frame around the screen with a gilded inner edge.
    Canvas woodLayer(800, 600);
    // The wood is drawn at full screen size on its own layer and only a 12 px border is copied.
    // The grain therefore runs across the edges as one sheet instead of restarting on each side.
    woodBoards(woodLayer, 0, 0, 800, 600, 14, 3);
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x)
            if (x < 12 || y < 12 || x >= 788 || y >= 588) c.set(x, y, woodLayer.at(x, y));
    c.bevel(0, 0, 800, 600, 4, 0.4f, true);
    // The gold frame starts exactly where the wood border ends, covering the seam between wood and
    // parchment.
    goldFrame(c, 12, 12, 788, 588, 4);
    for (auto [x, y] : {std::pair{14.0f, 14.0f}, {786.0f, 14.0f}, {14.0f, 586.0f}, {786.0f, 586.0f}})
        ornament(c, x, y, 8);
    c.save(dir + "/background.tga", false);
}

void logo(const std::string& dir) {
    // Everything is centred on x 241. The crown ends at y 80, the crest takes y 87 to 369
    // including its rim, the title starts at 376, and a divider at 482 separates it from the
    // motto.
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
    // Evening sky with the first stars.
    for (int y = 0; y < 600; ++y) {
        // The gradient reaches the horizon colour at y 420 and stays flat below. The power of 1.6
        // keeps the upper sky blue longer: y = 210 gives t = 0.5 but a mix of about 0.33.
        float t = y / 420.0f;
        Colour sky = t < 1 ? mix(rgb(40, 52, 104), rgb(236, 168, 96), std::pow(t, 1.6f)) : rgb(236, 168, 96);
        for (int x = 0; x < 800; ++x)
            c.set(x, y, sky);
    }
    // Seventy stars, placed and sized by hashNoise, in the top 170 rows. Their alpha falls from
    // 0.75 at the top to 0.35 at y 170.
    for (int i = 0; i < 70; ++i) {
        float x = hashNoise(i, 1, 5) * 800, y = hashNoise(i, 2, 5) * 170;
        float r = 0.6f + hashNoise(i, 3, 5) * 0.8f;
        c.ellipse(x, y, r, r, rgb(255, 250, 230), 0.35f + 0.4f * (1 - y / 170));
    }
    // A wide faint glow, then the solid sun disc on top of it.
    c.ellipse(590, 330, 80, 80, rgb(255, 210, 140), 0.18f);
    c.ellipse(590, 330, 46, 46, rgb(255, 224, 150), 0.95f);
    // Hills in layers, the far ones paler.
    auto hills = [&](float base, float amp, float freq, uint32_t seed, Colour col) {
        for (int x = 0; x < 800; ++x) {
            // Each column is filled from its noise height down. The top pixel gets fractional
            // coverage y + 1 - hgt for a smooth skyline: hgt = 300.3 gives row 300 alpha 0.7.
            float hgt = base - amp * fractalNoise(float(x), 0, freq, seed, 4);
            for (int y = std::max(0, int(hgt)); y < 600; ++y)
                c.blend(x, y, col, std::min(1.0f, float(y + 1) - hgt));
        }
    };
    // The far layer is drawn first and the nearer one over it.
    hills(380, 120, 260, 11, rgb(112, 104, 136));
    hills(430, 90, 200, 12, rgb(84, 92, 96));
    // Birds going home.
    for (auto [x, y, s] :
         {std::tuple{150.0f, 250.0f, 7.0f}, {172, 262, 5}, {190, 246, 6}, {640, 210, 6}, {660, 222, 5}}) {
        c.line(x - s, y - s * 0.4f, x, y, 1.4f, rgb(40, 36, 50));
        c.line(x, y, x + s, y - s * 0.4f, 1.4f, rgb(40, 36, 50));
    }
    // The castle on the middle hill.
    Colour sil = rgb(44, 40, 52);
    float cx = 400, base = 420;
    c.rect(cx - 90, base - 70, cx + 90, base + 40, sil);
    // Twelve merlons 8 px wide, spaced 15 px, along the wall top from cx - 90.
    for (int i = 0; i < 12; ++i)
        c.rect(cx - 90 + i * 15, base - 80, cx - 82 + i * 15, base - 70, sil);
    auto tower = [&](float x, float w, float h) {
        c.rect(x - w / 2, base - h, x + w / 2, base + 40, sil);
        c.polygon({{x - w / 2 - 4, base - h}, {x, base - h - w * 1.2f}, {x + w / 2 + 4, base - h}},
                  rgb(60, 40, 56));
        // The returned roof tip is where the banner pole stands.
        return base - h - w * 1.2f; // the tip of the roof
    };
    float leftTip = tower(cx - 90, 34, 110);
    float rightTip = tower(cx + 90, 34, 110);
    // The middle tower is drawn last, so it stands in front of the wall.
    tower(cx, 44, 150);
    for (auto [x, y] : {std::pair{cx - 92.0f, base - 92},
                        {cx + 88.0f, base - 92},
                        {cx - 2.0f, base - 130},
                        {cx - 40.0f, base - 40},
                        {cx + 36.0f, base - 40}})
        c.rect(x, y, x + 5, y + 10, rgb(255, 200, 110));
    // Banners on the side towers: red on the left, blue on the right.
    auto banner = [&](float x, float tip, Colour col) {
        // The pole rises 34 px above the roof tip. The flag is a swallowtail, and its lower
        // triangle is shaded to 70% as a fold.
        float top = tip - 34;
        c.rect(x - 1.5f, top, x + 1.5f, tip + 2, sil);
        c.polygon({{x + 1.5f, top + 1},
                   {x + 40, top + 6},
                   {x + 31, top + 13},
                   {x + 42, top + 21},
                   {x + 1.5f, top + 24}},
                  col);
        c.polygon({{x + 1.5f, top + 13}, {x + 42, top + 21}, {x + 1.5f, top + 24}}, shade(col, 0.7f));
    };
    banner(cx - 90, leftTip, teamRed);
    banner(cx + 90, rightTip, teamBlue);
    // Near ground: dark meadow with a road to the gate.
    hills(480, 50, 300, 13, rgb(40, 58, 36));
    c.polygon({{cx - 16, 460}, {cx + 16, 460}, {cx + 140, 600}, {cx - 140, 600}}, rgb(120, 96, 62), 0.8f);
    // Two hosts facing each other across the road: shields in their colours under a hedge of spears.
    auto soldier = [&](float x, float y, Colour col, bool facingRight) {
        // d mirrors every x offset, so one routine draws both hosts facing the road.
        float d = facingRight ? 1 : -1;
        c.line(x + d * 5, y + 18, x + d * 11, y - 52, 2, rgb(34, 30, 36));
        c.polygon({{x + d * 11, y - 60}, {x + d * 13.5f, y - 50}, {x + d * 9, y - 51}}, rgb(200, 200, 210));
        c.ellipse(x, y - 8, 7, 8, rgb(170, 170, 180));                              // helmet
        c.rect(x - 8, y - 2, x + 8, y + 30, rgb(34, 30, 36));                       // body
        c.roundRect(x + d * 2 - 9, y, x + d * 2 + 9, y + 24, 4, shade(col, 0.55f)); // shield rim
        c.roundRect(x + d * 2 - 7.5f, y + 1.5f, x + d * 2 + 7.5f, y + 22.5f, 3, col);
        c.ellipse(x + d * 2, y + 12, 2.2f, 2.2f, goldLight);
    };
    // Two rows of eight per side. The second row is 30 px lower and shifted by half the 26 px
    // spacing. Both sides use the same jitter, so the hosts mirror each other: red from x 40
    // rightward, blue from 760 leftward.
    for (int row = 0; row < 2; ++row)
        for (int i = 0; i < 8; ++i) {
            float jitter = hashNoise(i, row, 9) * 6;
            soldier(40 + i * 26 + row * 13, 530 + row * 30 + jitter, teamRed, true);
            soldier(760 - i * 26 - row * 13, 530 + row * 30 + jitter, teamBlue, false);
        }
    titleText(c, 400, 30, 120, "Dravik");
    c.textShadowed(serifBold, 22, 400, 176, "A war of two banners", rgb(255, 240, 200), rgb(20, 10, 4),
                   Align::Centre);
    c.textShadowed(serif, 15, 400, 572, "Press any key", rgb(255, 236, 190), rgb(0, 0, 0), Align::Centre);
    c.save(dir + "/title.tga", false);
}

// Small emblems under the menu captions: crossed swords, an open book, a quill in its inkwell.
void swordsIcon(Canvas& c, float cx, float cy, float s) {
    auto sword = [&](float dir) {
        // dir = 1 runs from lower left to upper right, dir = -1 mirrors it.
        float x0 = cx - dir * s * 0.8f, y0 = cy + s * 0.8f, x1 = cx + dir * s * 0.8f, y1 = cy - s * 0.8f;
        c.line(x0, y0, x1, y1, s * 0.16f, rgb(60, 60, 70));
        c.line(x0, y0, x1, y1, s * 0.08f, rgb(226, 230, 240));
        // The guard sits 22% along the blade. Its direction (1, dir) is perpendicular to the
        // blade's (dir, -1).
        float gx = x0 + (x1 - x0) * 0.22f, gy = y0 + (y1 - y0) * 0.22f, k = s * 0.28f;
        c.line(gx - k, gy - dir * k, gx + k, gy + dir * k, s * 0.12f, goldDark);
        c.line(x0, y0, x0 - (x1 - x0) * 0.12f, y0 - (y1 - y0) * 0.12f, s * 0.14f, rgb(96, 54, 22));
        c.ellipse(x0 - (x1 - x0) * 0.14f, y0 - (y1 - y0) * 0.14f, s * 0.09f, s * 0.09f, goldMid);
    };
    sword(1);
    sword(-1);
}

void bookIcon(Canvas& c, float cx, float cy, float s) {
    c.polygon({{cx - s, cy - s * 0.55f},
               {cx, cy - s * 0.4f},
               {cx + s, cy - s * 0.55f},
               {cx + s, cy + s * 0.55f},
               {cx, cy + s * 0.7f},
               {cx - s, cy + s * 0.55f}},
              rgb(110, 40, 24));
    // The two pages meet 1 px apart at the spine. The right page is slightly darker, as if turned
    // from the light.
    c.polygon({{cx - s * 0.92f, cy - s * 0.62f},
               {cx - 0.5f, cy - s * 0.48f},
               {cx - 0.5f, cy + s * 0.52f},
               {cx - s * 0.92f, cy + s * 0.42f}},
              rgb(252, 244, 222));
    c.polygon({{cx + s * 0.92f, cy - s * 0.62f},
               {cx + 0.5f, cy - s * 0.48f},
               {cx + 0.5f, cy + s * 0.52f},
               {cx + s * 0.92f, cy + s * 0.42f}},
              rgb(244, 234, 206));
    // Five slanted lines of writing on each page, ending short of the spine.
    for (int i = 0; i < 5; ++i) {
        float y = cy - s * 0.35f + i * s * 0.16f;
        c.line(cx - s * 0.8f, y - s * 0.05f, cx - s * 0.15f, y + s * 0.02f, 1, ink, 0.55f);
        c.line(cx + s * 0.15f, y + s * 0.02f, cx + s * 0.8f, y - s * 0.05f, 1, ink, 0.55f);
    }
    c.line(cx, cy - s * 0.45f, cx, cy + s * 0.62f, 1.5f, rgb(150, 110, 70));
}

void quillIcon(Canvas& c, float cx, float cy, float s) {
    c.ellipse(cx - s * 0.3f, cy + s * 0.55f, s * 0.45f, s * 0.3f, rgb(40, 36, 44)); // inkwell
    c.rect(cx - s * 0.55f, cy + s * 0.2f, cx - s * 0.05f, cy + s * 0.35f, rgb(60, 56, 66));
    // A feather lying from the upper right down into the inkwell, with its shaft drawn along it.
    c.polygon({{cx + s * 0.9f, cy - s * 0.9f},
               {cx + s * 0.2f, cy - s * 0.5f},
               {cx - s * 0.25f, cy + s * 0.3f},
               {cx + s * 0.5f, cy - s * 0.2f}},
              rgb(250, 246, 236));
    c.line(cx + s * 0.85f, cy - s * 0.85f, cx - s * 0.3f, cy + s * 0.45f, 1.2f, rgb(160, 150, 130));
}

// The main-menu panel: a tall parchment banner in a wooden frame, with room for four 300 x 50 buttons
// at y 42, 192, 342 and 492 (the buttons draw themselves over it).
void menuPanel(const std::string& dir) {
    Canvas c(302, 544);
    woodBoards(c, 0, 0, 302, 544, 18, 21);
    c.bevel(0, 0, 302, 544, 3, 0.5f, true);
    parchmentSheet(c, 10, 6, 292, 538, 22);
    goldFrame(c, 8, 4, 294, 540, 3);
    ornament(c, 60, 22, 5);
    ornament(c, 242, 22, 5);
    c.text(serifBold, 24, 151, 6, "Dravik", brown, Align::Centre);
    // There are three captions, one for each gap below the first three buttons; the last button
    // has none.
    const char* captions[3] = {"Choose a map and go to war", "Rules, units, terrain and keys",
                               "Who made the game"};
    for (int i = 0; i < 3; ++i) {
        // Gap tops fall at 92, 242 and 392. The caption, the divider at +33 and the icon centred
        // at +70 all stay inside the 100 px gap before the next button.
        float y = 42 + 150 * i + 50; // top of the gap below button i
        c.text(serif, 13, 151, y + 10, captions[i], ink, Align::Centre);
        divider(c, 50, 252, y + 33);
        float iy = y + 70;
        if (i == 0) swordsIcon(c, 151, iy, 26);
        if (i == 1) bookIcon(c, 151, iy, 28);
        if (i == 2) quillIcon(c, 151, iy, 28);
    }
    c.save(dir + "/menu.tga", false);
}

} // namespace

void buildScreens(const std::string& dir) {
    // Each step writes its own file into dir.
    background(dir);
    logo(dir);
    title(dir);
    menuPanel(dir);
}

void buildIcon(const std::string& path, int size) {
    // Drawn four times as large and shrunk, for smooth edges on a transparent ground. Down to 48
    // pixels the icon is the logo's crowned crest; smaller, the crest alone, so that it stays legible.
    const int f = 4, s = size * f;
    Canvas c(s, s, true);
    // The crown is added only at 64 pixels and above.
    const bool crowned = size >= 64;
    // Crest width w: the shield is 1.2 w high; the crown above it adds 0.3 w and a small gap.
    const float w = crowned ? s * 0.94f / 1.53f : s * 0.94f / 1.2f;
    const float top = crowned ? s * 0.03f + w * 0.33f : s * 0.03f;
    // The crown is 0.55 w wide and 0.275 w tall, with its base 0.04 w above the crest. Its peaks
    // then reach 0.03 s + 0.015 w, just inside the top margin.
    if (crowned) crown(c, s / 2.0f, top - w * 0.04f, w * 0.55f);
    crest(c, s / 2.0f, top, w);
    // The canvas is shrunk by f, back to size by size.
    shrink(c, 0, 0, s, s, f).saveTransparent(path);
}
