// Panels the game writes on (message box, setup, buy dialog, info panel) and the small pictures.
#include "pictures.h"
#include "style.h"

#include "rules/settings.h"
#include "rules/units.h"

#include <cmath>

using namespace style;

namespace {

// A parchment sheet in a wooden frame with a gilded edge: the common dialog look.
void framedSheet(Canvas& c, int x0, int y0, int x1, int y1, int woodWidth, uint32_t seed) {
    woodBoards(c, x0, y0, x1, y1, 16, seed);
    c.bevel(x0, y0, x1, y1, 3, 0.5f, true);
    parchmentSheet(c, x0 + woodWidth, y0 + woodWidth, x1 - woodWidth, y1 - woodWidth, seed + 1);
    goldFrame(c, x0 + woodWidth - 3, y0 + woodWidth - 3, x1 - woodWidth + 3, y1 - woodWidth + 3, 3);
}

// A sunken plate on the parchment for a value the game writes, or a choice to click.
void plate(Canvas& c, float x0, float y0, float x1, float y1, bool raised) {
    c.roundRect(x0, y0, x1, y1, 4, rgb(120, 84, 40));
    c.roundRect(x0 + 1, y0 + 1, x1 - 1, y1 - 1, 3.5f, raised ? rgb(248, 238, 210) : rgb(246, 236, 206));
    c.bevel(int(x0 + 1), int(y0 + 1), int(x1 - 1), int(y1 - 1), 2, 0.35f, raised);
}

void box(const std::string& dir) {
    // 330 x 220 at (235, 190). The question is written in gold at y 250 (here 60); the yes and no
    // buttons sit at y 149..189, the OK button at y 140..180.
    Canvas c(330, 220);
    framedSheet(c, 0, 0, 330, 220, 10, 41);
    c.text(serifBold, 16, 165, 16, "Dravik", brown, Align::Centre);
    divider(c, 70, 260, 44);
    divider(c, 70, 260, 98);
    c.save(dir + "/box.tga", false);
}

void mapSelect(const std::string& dir) {
    // 748 x 295 drawn at (52, 162): every position below is the screen's minus that offset. The
    // choices run from x 70 (the first income) to 780 (the last day limit, its hotspot's right
    // end): the sheet leaves about the same margin of parchment on either side, so the panel
    // reaches the right edge of the screen, over the screen's own frame.
    const int ox = 52, oy = 162, w = 800 - ox, h = 295;
    Canvas c(w, h);
    framedSheet(c, 0, 0, w, h, 10, 51);
    c.text(serifBold, 20, w / 2.0f, 14, "Prepare for war", brown, Align::Centre);
    divider(c, w / 2.0f - 114, w / 2.0f + 114, 44);
    // The unit row: the game draws the red sprites at (220 + 50k, 220) and check boxes at (235 + 50k, 270).
    c.text(serifBold, 14, 34, 70 + 0, "Units for sale", ink);
    c.text(sans, 11, 34, 90, "Untick a kind to", ink);
    c.text(sans, 11, 34, 104, "forbid it in this war.", ink);
    for (int k = 0; k < unitKindCount; ++k) {
        float sx = 220 + 50 * k - ox, sy = 220 - oy;
        c.roundRect(sx - 4, sy - 4, sx + 44, sy + 44, 4, rgb(150, 120, 76));
        c.roundRect(sx - 3, sy - 3, sx + 43, sy + 43, 3.5f, rgb(206, 214, 170));
        float bx = 235 + 50 * k - ox, by = 270 - oy;
        c.rect(bx - 2, by - 2, bx + 12, by + 12, rgb(90, 56, 24));
        c.rect(bx - 1, by - 1, bx + 11, by + 11, rgb(252, 246, 228));
        c.text(sansCondBold, 9.5f, sx + 20, by + 14, unitKinds[k].name, ink, Align::Centre);
    }
    // Income choices, hotspots 70..360 x 380..415, and the day limits, 430..780.
    c.text(serifBold, 14, (70 + 360) / 2.0f - ox, 336 - oy, "Income per building", ink, Align::Centre);
    c.text(sans, 10.5f, (70 + 360) / 2.0f - ox, 356 - oy,
           "paid each turn for every village, barracks and castle", ink, Align::Centre);
    c.text(serifBold, 14, (430 + 780) / 2.0f - ox, 336 - oy, "Day limit", ink, Align::Centre);
    c.text(sans, 10.5f, (430 + 780) / 2.0f - ox, 356 - oy,
           "after it the greater damage wins; Off: until a castle falls", ink, Align::Centre);
    divider(c, 60, w - 60, 320 - oy);
    for (int i = 0; i < incomeChoiceCount; ++i) {
        float x0 = 70 + 60 * i - ox, y0 = 380 - oy;
        plate(c, x0, y0, x0 + 51, y0 + 36, true);
        c.text(serifBold, 14, x0 + 25.5f, y0 + 9, std::to_string(incomeChoices[i]), gold, Align::Centre);
    }
    for (int i = 0; i < dayLimitChoiceCount; ++i) {
        const std::string days = dayLimitChoices[i] == 0 ? "Off" : std::to_string(dayLimitChoices[i]);
        float x0 = 430 + 60 * i - ox, y0 = 380 - oy;
        plate(c, x0, y0, x0 + 51, y0 + 36, true);
        c.text(serifBold, 14, x0 + 25.5f, y0 + 9, days, gold, Align::Centre);
    }
    // The chosen values are written centred at (215, 427) and (605, 427).
    plate(c, 215 - 60 - ox, 423 - oy, 215 + 60 - ox, 446 - oy, false);
    plate(c, 605 - 60 - ox, 423 - oy, 605 + 60 - ox, 446 - oy, false);
    c.text(sans, 11, 215 - 66 - ox, 428 - oy, "Chosen:", ink, Align::Right);
    c.text(sans, 11, 605 - 66 - ox, 428 - oy, "Chosen:", ink, Align::Right);
    c.save(dir + "/mapSelect.tga", false);
}

void buyUnit(const std::string& dir) {
    // 485 x 177 at (166, 145): the kinds at (220 + 50k, 220), the chosen one large at (380, 280).
    const int ox = 166, oy = 145;
    Canvas c(485, 177);
    framedSheet(c, 0, 0, 485, 177, 10, 61);
    c.text(serifBold, 18, 242, 14, "Barracks: hire a unit", brown, Align::Centre);
    c.text(sans, 11, 242, 38, "Click a picture or press 1-7; Buy or Enter hires it.", ink, Align::Centre);
    for (int k = 0; k < 7; ++k) {
        float sx = 220 + 50 * k - ox, sy = 220 - oy;
        c.roundRect(sx - 3, sy - 3, sx + 43, sy + 43, 4, rgb(150, 120, 76));
        c.roundRect(sx - 2, sy - 2, sx + 42, sy + 42, 3.5f, rgb(206, 214, 170));
        c.text(sansBold, 9, sx + 20, sy + 44, std::to_string(k + 1), ink, Align::Centre);
    }
    float bx = 380 - ox, by = 280 - oy;
    c.roundRect(bx - 4, by - 3, bx + 44, by + 42, 4, goldDark);
    c.roundRect(bx - 3, by - 2, bx + 43, by + 41, 3.5f, rgb(206, 214, 170));
    c.save(dir + "/buyUnit.tga", false);
}

void info(const std::string& dir) {
    // 800 x 160 at (0, 440). Columns: terrain x 20, unit x 140 (large life bar at 135, 575 up to
    // 100 px), player x 255, action buttons 370..520, system buttons 640..790.
    Canvas c(800, 160);
    woodBoards(c, 0, 0, 800, 160, 20, 71);
    c.bevel(0, 0, 800, 160, 3, 0.5f, true);
    goldFrame(c, 0, 0, 800, 4, 2);
    auto sheet = [&](int x0, int x1, uint32_t seed) {
        parchmentSheet(c, x0, 10, x1, 152, seed);
        goldFrame(c, x0 - 2, 8, x1 + 2, 154, 2);
    };
    sheet(12, 126, 72);
    sheet(132, 244, 73);
    sheet(250, 362, 74);
    // The large life bar's slot, at (135, 575) on screen.
    c.rect(133, 133, 237, 147, rgb(70, 40, 16));
    c.rect(135, 135, 235, 145, rgb(60, 50, 40));
    c.bevel(133, 133, 237, 147, 2, 0.4f, false);
    // The action column is parchment: the match writes its gold prompts there ("Select a unit to
    // attack.", the damage of a strike, "Use arrow keys to move."), some wider than a button.
    sheet(366, 632, 75);
    for (int row = 0; row < 3; ++row) {
        float y = 10 + 50 * row;
        c.roundRect(368, y - 1, 522, y + 41, 6, rgb(170, 140, 96), 0.35f);
    }
    // Empty beds behind the system buttons (they draw only when they apply).
    for (int row = 0; row < 3; ++row) {
        float y = 10 + 50 * row;
        c.roundRect(638, y - 2, 792, y + 42, 7, rgb(50, 28, 10), 0.8f);
        c.roundRect(640, y, 790, y + 40, 6, rgb(92, 60, 30), 0.9f);
    }
    c.save(dir + "/info.tga", false);
}

void smallPictures(const std::string& dir) {
    // The check mark of the setup boxes, 10 x 10.
    {
        Canvas c(10, 10, true);
        c.line(1, 1, 9, 9, 2.6f, rgb(150, 20, 10));
        c.line(9, 1, 1, 9, 2.6f, rgb(150, 20, 10));
        c.save(dir + "/cross.tga", true);
    }
    // Selection frame: gilded corner brackets, open in the middle so the tile shows.
    {
        Canvas c(40, 40, true);
        auto corner = [&](float x, float y, float sx, float sy) {
            c.polygon({{x, y},
                       {x + sx * 13, y},
                       {x + sx * 13, y + sy * 4},
                       {x + sx * 4, y + sy * 4},
                       {x + sx * 4, y + sy * 13},
                       {x, y + sy * 13}},
                      rgb(40, 20, 4));
            c.polygon({{x + sx, y + sy},
                       {x + sx * 12, y + sy},
                       {x + sx * 12, y + sy * 3},
                       {x + sx * 3, y + sy * 3},
                       {x + sx * 3, y + sy * 12},
                       {x + sx, y + sy * 12}},
                      rgb(255, 214, 60));
        };
        corner(0, 0, 1, 1);
        corner(40, 0, -1, 1);
        corner(0, 40, 1, -1);
        corner(40, 40, -1, -1);
        c.frame(0, 0, 40, 40, 1, rgb(255, 240, 150), 0.9f);
        c.save(dir + "/rahmen.tga", true);
    }
    // Life bars: red at the left end through yellow to green, so a short bar is also a red one.
    auto lifeBar = [&](int w, int h, const std::string& name) {
        Canvas c(w, h);
        for (int x = 0; x < w; ++x) {
            float t = x / float(w - 1);
            Colour col = t < 0.5f ? mix(rgb(220, 30, 20), rgb(240, 200, 30), t * 2)
                                  : mix(rgb(240, 200, 30), rgb(40, 190, 40), (t - 0.5f) * 2);
            for (int y = 0; y < h; ++y) {
                float k = y == 0 ? 1.35f : y == h - 1 ? 0.6f : 1.0f;
                c.set(x, y, shade(col, k));
            }
        }
        c.save(dir + "/" + name, true);
    };
    lifeBar(40, 4, "lifebar.tga");
    lifeBar(100, 10, "lifebarBig.tga");
    // Mouse pointer: a gilded arrow, hot spot at the top-left pixel.
    {
        Canvas c(20, 24, true);
        std::vector<Point> arrow = {{0, 0}, {0, 18}, {4.5f, 14}, {8, 22}, {11, 20.5f}, {7.5f, 13}, {13, 13}};
        c.polygon(arrow, rgb(30, 16, 4));
        std::vector<Point> inner = {{1.4f, 3},     {1.4f, 15},    {5, 11.8f}, {8.6f, 19.6f},
                                    {9.4f, 19.2f}, {5.8f, 11.6f}, {10, 11.6f}};
        c.polygon(inner, rgb(250, 210, 90));
        c.polygon({{1.4f, 3}, {1.4f, 15}, {4, 12.5f}}, rgb(255, 246, 200));
        c.set(0, 0, rgb(30, 16, 4));
        c.save(dir + "/cursor.tga", true);
    }
}

} // namespace

void buildPanels(const std::string& dir) {
    box(dir);
    mapSelect(dir);
    buyUnit(dir);
    info(dir);
}

void buildSmallPictures(const std::string& dir) {
    smallPictures(dir);
}
