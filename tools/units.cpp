// The fourteen unit sprites: seven kinds in red and in blue, 40 x 40, outlined so they read on any tile.
#include "pictures.h"
#include "style.h"

#include "rules/units.h"

#include <cmath>

namespace {

struct Team {
    Colour main, dark, light;
};

const Team teams[2] = {
    {rgb(214, 36, 30), rgb(130, 14, 12), rgb(255, 120, 96)},
    {rgb(40, 84, 226), rgb(16, 36, 130), rgb(120, 160, 255)},
};

const Colour skin = rgb(236, 190, 150);
const Colour steel = rgb(176, 182, 192);
const Colour steelDark = rgb(104, 110, 122);
const Colour timber = rgb(150, 98, 50);
const Colour timberDark = rgb(96, 58, 26);
const Colour leather = rgb(110, 70, 36);

// Every opaque pixel gets a dark one-pixel outline in the transparent pixels around it.
void outline(Canvas& c) {
    Canvas copy = c;
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) {
            if (copy.alphaAt(x, y) >= 0.5f) continue;
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy)
                for (int dx = -1; dx <= 1 && !near; ++dx) {
                    int nx = x + dx, ny = y + dy;
                    if ((dx || dy) && nx >= 0 && ny >= 0 && nx < c.width() && ny < c.height() &&
                        copy.alphaAt(nx, ny) >= 0.5f && (dx == 0 || dy == 0))
                        near = true;
                }
            if (near) c.set(x, y, rgb(24, 16, 10), 1);
        }
}

void head(Canvas& c, float x, float y, float r) {
    c.ellipse(x, y, r, r, skin);
    c.rect(x + r * 0.3f, y - r * 0.2f, x + r * 0.6f, y + r * 0.1f, rgb(40, 30, 20));
}

void helmet(Canvas& c, float x, float y, float r) {
    c.polygon({{x - r - 0.5f, y + 0.5f},
               {x - r, y - r * 0.4f},
               {x, y - r - 1.5f},
               {x + r, y - r * 0.4f},
               {x + r + 0.5f, y + 0.5f}},
              steel);
    c.rect(x + r * 0.2f, y, x + r * 0.55f, y + r * 0.9f, steelDark); // nasal
    c.polygon({{x - r * 0.6f, y - r * 0.5f}, {x - r * 0.1f, y - r}, {x - r * 0.3f, y - r * 0.3f}},
              rgb(230, 234, 240));
}

void legs(Canvas& c, float x, float top, float bottom, Colour col) {
    c.polygon({{x - 4, top}, {x - 0.5f, top}, {x - 1.5f, bottom}, {x - 4.5f, bottom}}, col);
    c.polygon({{x + 0.5f, top}, {x + 4, top}, {x + 4.5f, bottom}, {x + 1.5f, bottom}}, shade(col, 0.8f));
    c.rect(x - 5.5f, bottom - 1.5f, x - 1.0f, bottom + 0.5f, rgb(50, 32, 18));
    c.rect(x + 1.0f, bottom - 1.5f, x + 5.5f, bottom + 0.5f, rgb(50, 32, 18));
}

void militia(Canvas& c, const Team& t) {
    // A levied peasant: straw hat, team tunic, pitchfork.
    legs(c, 17, 25, 34, rgb(120, 96, 62));
    c.polygon({{11, 13}, {23, 13}, {25, 27}, {9, 27}}, t.main);
    c.polygon({{17, 13}, {23, 13}, {25, 27}, {18, 27}}, t.dark);
    c.rect(9.5f, 21, 24.5f, 23, leather); // belt
    c.line(12, 15, 8, 23, 3.2f, t.main);  // back arm
    head(c, 17, 9, 4);
    c.polygon({{10, 7.5f}, {24, 7.5f}, {21, 5.5f}, {19, 2.5f}, {15, 2.5f}, {13, 5.5f}}, rgb(222, 190, 90));
    c.rect(10, 6.8f, 24, 8.2f, rgb(180, 146, 60));
    // Pitchfork held upright in front.
    c.line(28, 5, 28, 35, 1.6f, timber);
    c.rect(25, 4, 31.5f, 5.2f, steelDark);
    for (float px : {25.4f, 28.0f, 30.8f})
        c.line(px, 4.5f, px, 0.8f, 1.1f, steel);
    c.line(20, 16, 28, 18, 3.0f, t.light); // arm holding the fork
    c.ellipse(28, 18, 1.8f, 1.8f, skin);
}

void warrior(Canvas& c, const Team& t) {
    // A man-at-arms: helmet, mail, surcoat, raised sword and a big round shield.
    legs(c, 19, 25, 34, steelDark);
    c.polygon({{12, 12}, {26, 12}, {27, 27}, {11, 27}}, steel);
    c.polygon({{14, 13}, {24, 13}, {25, 28}, {13, 28}}, t.main); // surcoat
    c.polygon({{19, 13}, {24, 13}, {25, 28}, {19, 28}}, t.dark);
    c.rect(13, 21, 25, 22.5f, leather);
    // Sword arm raised behind the head.
    c.line(25, 15, 30, 10, 3.2f, steel);
    c.line(30, 10, 34, 1, 2.0f, rgb(230, 234, 242));
    c.line(28, 11.5f, 32, 9.5f, 1.6f, style::goldMid);
    head(c, 19, 9, 4);
    helmet(c, 19, 8.5f, 4.5f);
    // Shield in front, team coloured with a gold boss.
    c.ellipse(12, 21, 7.5f, 8.5f, rgb(90, 60, 30));
    c.ellipse(12, 21, 6.3f, 7.3f, t.main);
    c.polygon({{12, 13.7f}, {18.3f, 21}, {12, 28.3f}}, t.dark);
    c.ellipse(12, 21, 2, 2, style::goldLight);
}

void horse(Canvas& c, Colour body, Colour dark, float legLen, bool armoured) {
    // Body, neck and head facing right; four legs.
    float top = 17, bottom = 27;
    for (float lx : {11.0f, 14.5f, 27.0f, 30.5f}) {
        bool far = lx == 14.5f || lx == 30.5f;
        c.rect(lx - 1.3f, bottom - 2, lx + 1.3f, bottom + legLen, far ? dark : body);
        c.rect(lx - 1.6f, bottom + legLen - 1.3f, lx + 1.6f, bottom + legLen + 0.4f, rgb(40, 30, 24));
    }
    c.polygon({{5, 20}, {3, 28}, {6, 27}, {8, 21}}, dark); // tail
    c.ellipse(20, (top + bottom) / 2, 13, 5.5f, body);
    c.polygon({{28, 19}, {31, 10}, {35, 8}, {38, 13}, {36.5f, 14.5f}, {33, 13}, {32, 22}}, body);
    c.polygon({{30, 10.5f}, {33, 6.5f}, {33.5f, 9}}, dark); // ear
    c.ellipse(34.5f, 10.5f, 0.8f, 0.8f, rgb(20, 16, 12));
    if (!armoured) c.polygon({{29, 18}, {30.5f, 10}, {33, 8}, {31, 19}}, dark); // mane
}

void rider(Canvas& c, const Team& t, float x, bool armoured, bool greatHelm) {
    c.polygon({{x - 3.5f, 8}, {x + 3.5f, 8}, {x + 4, 19}, {x - 4, 19}}, armoured ? steel : t.main);
    if (armoured) c.polygon({{x - 2.5f, 10}, {x + 2.5f, 10}, {x + 3, 19}, {x - 3, 19}}, t.main);
    c.polygon({{x - 1, 16}, {x + 2, 16}, {x + 4, 23}, {x + 1, 23}}, armoured ? steelDark : leather); // leg
    if (greatHelm) {
        c.rect(x - 3.2f, -0.5f + 1, x + 3.2f, 7.5f, steel);
        c.rect(x - 0.5f, 3.2f, x + 3.2f, 4.2f, rgb(20, 20, 24)); // visor slit
        c.polygon({{x - 3.2f, 1}, {x, -0.5f}, {x + 3.2f, 1}}, steelDark);
    } else {
        head(c, x, 5, 3.2f);
    }
}

void scout(Canvas& c, const Team& t) {
    horse(c, rgb(160, 110, 60), rgb(110, 70, 36), 6, false);
    c.polygon({{14, 16}, {24, 16}, {25, 23}, {13, 23}}, t.main); // saddle cloth
    rider(c, t, 19, false, false);
    c.polygon({{15.5f, 3}, {19, 1}, {22.5f, 3}, {22, 5}, {16, 5}}, t.dark); // hood
    // Short bow held forward.
    c.line(24, 5, 26, 11, 1.1f, timberDark);
    c.line(26, 11, 24, 17, 1.1f, timberDark);
    c.line(24, 5, 24, 17, 0.6f, rgb(230, 230, 210));
    c.line(20, 11, 25, 11, 2.2f, t.light);
}

void cataphract(Canvas& c, const Team& t) {
    horse(c, steel, steelDark, 5, true);
    // Scale barding: rows of small arcs over the whole horse.
    for (int y = 14; y < 30; ++y)
        for (int x = 4; x < 40; ++x)
            if (c.alphaAt(x, y) > 0.5f && ((x + (y / 3) * 2) % 4 == 0 || y % 3 == 0))
                c.blend(x, y, steelDark, 0.55f);
    c.polygon({{13, 16}, {25, 16}, {24, 20}, {14, 20}}, t.main); // team saddle cloth
    rider(c, t, 19, true, false);
    helmet(c, 19, 5, 3.6f);
    c.polygon({{19, 0}, {22, -1}, {24, 2}, {20, 2}}, t.main); // plume
    // Couched lance with a pennant.
    c.line(9, 14, 39, 7, 1.4f, timber);
    c.polygon({{36, 7.6f}, {40, 6.8f}, {36.5f, 6.2f}}, steel);
    c.polygon({{30, 8.4f}, {35, 7.4f}, {34, 10.5f}, {32, 9}, {30, 11}}, t.main);
}

void knight(Canvas& c, const Team& t) {
    // A white destrier in a caparison of the team's colour, the rider in a great helm with a
    // kite shield and a couched lance: the heaviest figure of the field.
    horse(c, rgb(236, 234, 228), rgb(176, 172, 166), 5, false);
    c.polygon({{33, 8.5f}, {37.5f, 12.5f}, {36.5f, 14.5f}, {33.5f, 12}}, steel); // chanfron
    // Caparison over the body, scalloped hem with gold trim.
    std::vector<Point> cloth = {{7, 18}, {29, 16.5f}, {31, 22}, {31, 29}};
    for (int i = 0; i <= 6; ++i)
        cloth.push_back({31 - i * 4.0f, i % 2 ? 31.5f : 29.5f});
    cloth.push_back({6, 26});
    c.polygon(cloth, t.main);
    c.polygon({{19, 17.2f}, {29, 16.5f}, {31, 22}, {31, 29}, {27, 29.5f}, {23, 31.5f}, {19, 29.5f}}, t.dark);
    for (int i = 0; i < 6; ++i)
        c.line(31 - i * 4.0f, i % 2 ? 31.5f : 29.5f, 27 - i * 4.0f, i % 2 ? 29.5f : 31.5f, 1.1f,
               style::goldMid);
    c.ellipse(12, 23, 2.2f, 2.2f, style::goldLight); // badge on the cloth
    rider(c, t, 19, true, true);
    c.polygon({{16, 0.5f}, {19, -1}, {22, 0.5f}, {19, 2.5f}}, t.light); // crest
    // Kite shield on the rider's side.
    c.polygon({{13, 9}, {19, 9}, {19, 14.5f}, {16, 19.5f}, {13, 14.5f}}, t.main);
    c.polygon({{16, 9}, {19, 9}, {19, 14.5f}, {16, 19.5f}}, t.dark);
    c.line(16, 9.5f, 16, 18.5f, 1, style::goldLight);
    c.line(13.5f, 12.5f, 18.5f, 12.5f, 1, style::goldLight);
    // Lance couched under the arm, pointing ahead over the horse's head.
    c.line(20, 14, 40, 7, 1.8f, rgb(214, 196, 150));
    c.polygon({{37, 7.2f}, {40, 6.4f}, {37.8f, 8.9f}}, steel);
    c.polygon({{24, 12.6f}, {30, 10.5f}, {29.2f, 14.2f}, {27, 12.8f}, {24.6f, 15.2f}}, t.main);
}

void wheel(Canvas& c, float x, float y, float r) {
    c.ellipse(x, y, r, r, timberDark);
    c.ellipse(x, y, r - 1.4f, r - 1.4f, timber);
    c.line(x - r + 1, y, x + r - 1, y, 1, timberDark);
    c.line(x, y - r + 1, x, y + r - 1, 1, timberDark);
    c.ellipse(x, y, 1.2f, 1.2f, steelDark);
}

void catapult(Canvas& c, const Team& t) {
    // Low wheeled frame with a throwing arm drawn back and a stone in its cup.
    c.rect(4, 24, 36, 28, timber);
    c.rect(4, 27, 36, 28, timberDark);
    c.polygon({{22, 24}, {25, 12}, {28, 12}, {31, 24}}, timberDark); // upright stop
    c.rect(21, 11, 32, 13.5f, timber);
    c.line(25, 23, 7, 9, 2.6f, rgb(170, 118, 64)); // arm
    c.ellipse(6, 8, 4, 3, timberDark);             // cup
    c.ellipse(6, 6.5f, 3, 3, rgb(150, 146, 140));  // stone
    c.ellipse(25, 23, 2, 2, steelDark);
    c.polygon({{8, 24}, {16, 24}, {16, 17}, {12, 19}, {8, 17}}, t.main); // team cloth on the frame
    c.polygon({{12, 24}, {16, 24}, {16, 17}, {12, 19}}, t.dark);
    c.rect(28, 3, 29.2f, 12, timberDark);
    c.polygon({{29.2f, 3}, {38, 4.5f}, {35, 6}, {38, 7.5f}, {29.2f, 9}}, t.main);
    wheel(c, 10, 30, 5);
    wheel(c, 30, 30, 5);
}

void trebuchet(Canvas& c, const Team& t) {
    // A tall A-frame with a long beam, counterweight box and sling.
    c.rect(3, 31, 37, 34, timberDark);
    c.line(12, 32, 21, 9, 2.4f, timber);
    c.line(30, 32, 21, 9, 2.4f, timber);
    c.line(15, 24, 27, 24, 1.6f, timberDark);
    // The winch that hauls the beam down, between the legs.
    c.ellipse(21, 20.5f, 3.2f, 3.2f, timberDark);
    c.ellipse(21, 20.5f, 1.8f, 1.8f, rgb(190, 170, 120));
    c.line(21, 17.3f, 21, 12, 0.8f, rgb(210, 200, 170));
    c.line(21, 9, 5, 3, 2.0f, rgb(176, 124, 70));   // long arm up to the left
    c.line(21, 9, 30, 13, 2.4f, rgb(176, 124, 70)); // short arm
    c.rect(27, 13, 35, 21, timberDark);             // counterweight
    c.rect(28, 14, 34, 20, t.main);
    c.line(31, 14, 31, 20, 1, t.dark);
    c.line(5, 3, 7, 16, 0.8f, rgb(210, 200, 170)); // sling
    c.ellipse(7, 17, 2.2f, 2.2f, rgb(150, 146, 140));
    c.ellipse(21, 9, 1.6f, 1.6f, steelDark);
    c.rect(33.5f, 22, 34.7f, 31, timberDark);
    c.polygon({{34.7f, 22}, {40, 23.5f}, {38, 25}, {40, 26.5f}, {34.7f, 28}}, t.main);
    wheel(c, 9, 34, 3.5f);
    wheel(c, 32, 34, 3.5f);
}

} // namespace

Canvas unitPicture(int kind, int player) {
    void (*draw[7])(Canvas&, const Team&) = {militia, warrior,  scout,    cataphract,
                                             knight,  catapult, trebuchet};
    Canvas c(40, 40, true);
    draw[kind](c, teams[player]);
    outline(c);
    return c;
}

void buildUnits(const std::string& dir) {
    for (int k = 0; k < unitKindCount; ++k)
        for (int p = 0; p < 2; ++p)
            unitPicture(k, p).save(dir + "/" + unitKinds[k].pictureStem + std::to_string(p + 1) + ".tga",
                                   true);
}
