// The two help pages and the credits page: what a first-time player needs, and who made the game.
#include "pictures.h"
#include "style.h"

#include "rules/terrain.h"
#include "rules/units.h"

using namespace style;

namespace {

// Fills the whole canvas with wood boards and a bevel, then lays parchment inset by 9 px and a
// gold frame inset by 6 px, so the frame sits 3 px outside the parchment's edge. The wood uses
// seed and the parchment seed + 1, and each page passes its own seed (81, 91, 101).
void page(Canvas& c, uint32_t seed) {
    int w = c.width(), h = c.height();
    woodBoards(c, 0, 0, w, h, 16, seed);
    c.bevel(0, 0, w, h, 3, 0.5f, true);
    parchmentSheet(c, 9, 9, w - 9, h - 9, seed + 1);
    goldFrame(c, 6, 6, w - 6, h - 6, 3);
}

// Returns the top of the next block, 19 px below the heading, so callers can chain y =
// heading(...).
float heading(Canvas& c, float x, float y, const std::string& s) {
    c.text(serifBold, 14.5f, x, y, s, brown);
    return y + 19;
}

// Text size of every table cell on page 2.
const float body = 11.5f;

// Wraps s into width at size 11 with a 13.6 px line step and returns the position that paragraph
// reports plus a 4 px gap, so blocks stack by chaining the result.
float para(Canvas& c, float x, float y, float width, const std::string& s) {
    return paragraph(c, sans, 11, x, y, width, s, ink, 13.6f) + 4;
}

// Two columns, each threading its own running y from 58 downwards, so a block's position depends
// only on the text above it in the same column.
void helpPage1(const std::string& dir) {
    Canvas c(690, 482);
    page(c, 81);
    c.text(serifBold, 22, 345, 16, "How to play Dravik", brown, Align::Centre);
    divider(c, 200, 490, 48);
    // The left column spans 26..338 and the right 352..664, leaving a 14 px gutter and 26 px of
    // parchment on the right of the 690 px page.
    const float lx = 26, rx = 352, cw = 312;
    float y = 58;
    y = heading(c, lx, y, "The goal");
    y = para(c, lx, y, cw,
             "Red and Blue share this screen and take turns; Red moves first. Take the enemy castle "
             "with a foot soldier and you win at once. A war that ends without that (the day limit "
             "runs out, or the players leave for the main menu) goes to the player whose attacks did "
             "more damage, counted in money; on a tie Blue wins.");
    y = heading(c, lx, y, "A turn");
    y = para(c, lx, y, cw,
             "When your turn begins you are paid the chosen income for every village, barracks and "
             "castle you hold. Your units get their move points back, and a damaged unit standing "
             "on one of your buildings is repaired by up to 20 life, for a fifth of its price, "
             "as long as your money lasts.");
    y = para(c, lx, y, cw,
             "Then buy, move, attack and capture in any order, and press End Round (R) to hand over. "
             "A day is one turn of Red and one of Blue.");
    y = heading(c, lx, y, "Buying");
    y = para(c, lx, y, cw,
             "Put the cursor on one of your barracks with no unit selected and press Buy (Enter). "
             "A new unit stands on the barracks and may act from your next turn.");
    y = heading(c, lx, y, "The panel");
    y = para(c, lx, y, cw,
             "Below the map: the tile under the cursor, the selected unit and whose turn it is, "
             "with money and day. A greyed button is an action not possible now.");

    // The right column restarts at 58 and does not depend on where the left column ended.
    float r = 58;
    r = heading(c, rx, r, "Moving");
    r = para(c, rx, r, cw,
             "Click a unit to select it (an enemy's too, to read its figures), or press U (or, with "
             "nothing selected, click the panel's unit column) for your next unit with move points. Press "
             "Move (Enter), then "
             "step with the arrow keys: every tile costs move points by its terrain (page 2). Park "
             "(Enter) stops; the unit may go on later in the turn. Two units never share a tile. "
             "Arrow keys or the pointer at the screen's edge scroll the map.");
    r = heading(c, rx, r, "Fighting");
    r = para(c, rx, r, cw,
             "Once a turn a unit may attack: press Attack (A) and click an enemy in range. Foot and "
             "mounted units strike a unit next to them (not diagonally), a Catapult at 2 to 3 tiles, "
             "a Trebuchet at 3 to 5. Damage grows with the attacker's life and falls with the "
             "defender's life and the defence of its tile. A surviving target strikes back unless a "
             "siege engine took part. Afterwards the attacker cannot move. A siege engine that has "
             "moved cannot attack in that turn.");
    r = heading(c, rx, r, "Capturing");
    r = para(c, rx, r, cw,
             "A Militia or Warrior that starts its turn on a neutral or enemy village or barracks, or "
             "on the enemy castle, and has not moved yet, takes it with Capture (C).");
    // In the column's free space above the page's foot.
    r = heading(c, rx, r, "Against the computer");
    r = para(c, rx, r, cw,
             "Choose Computer for a side on the setup screen: it plays its turns itself. H hurries "
             "one on.");
    // The footer sits at a fixed y of 458 whatever the columns' heights, so text added to either
    // column must stay above it.
    c.text(serif, 11, 345, 458, "Press a key for page 2", brown, Align::Centre);
    c.save(dir + "/helppage1.tga", false);
}

// Draws a unit table at the top left and a terrain table at the top right, each filled from the
// game's rule tables, then the map-mark legend below the units. Beneath a divider at y 302 come
// the keys, in two columns of seven.
void helpPage2(const std::string& dir) {
    Canvas c(678, 481);
    page(c, 91);
    c.text(serifBold, 20, 339, 14, "Units, terrain and keys", brown, Align::Centre);
    divider(c, 200, 478, 44);

    // Units: picture, name, class, cost, move points, range, strength, from the game's own table.
    const char* classes[unitClassCount] = {"Foot", "Mounted", "Siege"};
    float x = 22, y = 52;
    // Column 0 holds the picture and has no header, which is why the header loop starts at 1.
    const float ux[7] = {x, x + 22, x + 101, x + 155, x + 194, x + 230, x + 276};
    const char* uHead[7] = {"", "Unit", "Class", "Cost", "Move", "Range", "Strength"};
    for (int i = 1; i < 7; ++i)
        c.text(sansBold, 10.5f, ux[i], y, uHead[i], brown);
    y += 16;
    for (int k = 0; k < unitKindCount; ++k) {
        const UnitKindInfo& kind = unitKinds[k];
        // Rows are 22 px apart; every even row gets a faint parchmentDark band from x - 4 to x +
        // 330 to guide the eye.
        float ry = y + k * 22;
        if (k % 2 == 0) c.rect(x - 4, ry - 2, x + 330, ry + 20, parchmentDark, 0.25f);
        c.draw(shrink(unitPicture(k, k % 2), 0, 0, 40, 40, 2), int(ux[0]), int(ry));
        c.text(sansBold, body, ux[1], ry + 3, kind.name, ink);
        c.text(sans, body, ux[2], ry + 3, classes[static_cast<int>(kind.unitClass)], ink);
        c.text(sans, body, ux[3], ry + 3, std::to_string(kind.price), ink);
        // The Move and Range values are centred at fixed offsets from their column starts, so they
        // sit under their headers rather than left-aligned.
        c.text(sans, body, ux[4] + 13, ry + 3, std::to_string(kind.movePoints), ink, Align::Centre);
        c.text(sans, body, ux[5] + 16, ry + 3, kind.rangeLabel, ink, Align::Centre);
        c.text(sans, body, ux[6], ry + 3, kind.damageLabel, ink);
    }

    // Terrain: picture, name, move cost per class ("-" = cannot enter), defence, from the game's table.
    auto cost = [](int points) { return points == 0 ? std::string("-") : std::to_string(points); };
    Canvas tiles = tileStrip();
    float tx = 368, ty = 52;
    const float tcol[6] = {tx, tx + 26, tx + 106, tx + 146, tx + 206, tx + 248};
    const char* tHead[6] = {"", "Terrain", "Foot", "Mounted", "Siege", "Defence"};
    for (int i = 1; i < 6; ++i)
        c.text(sansBold, 10.5f, tcol[i], ty, tHead[i], brown);
    ty += 16;
    for (int i = 0; i < terrainKindCount; ++i) {
        const TerrainKind& terrain = terrainKinds[i];
        float ry = ty + i * 22;
        if (i % 2 == 0) c.rect(tx - 4, ry - 2, tx + 294, ry + 20, parchmentDark, 0.25f);
        // The terrain's picture is cut from the strip at pictureCode * 40. For example, code 2
        // reads x 80..120.
        c.draw(shrink(tiles, terrain.pictureCode * 40, 0, 40, 40, 2), int(tcol[0]), int(ry));
        c.text(sansBold, body, tcol[1], ry + 3, terrain.name, ink);
        c.text(sans, body, tcol[2] + 10, ry + 3, cost(terrain.costFor(UnitClass::Foot)), ink, Align::Centre);
        c.text(sans, body, tcol[3] + 18, ry + 3, cost(terrain.costFor(UnitClass::Mounted)), ink, Align::Centre);
        c.text(sans, body, tcol[4] + 12, ry + 3, cost(terrain.costFor(UnitClass::Siege)), ink, Align::Centre);
        c.text(sans, body, tcol[5] + 18, ry + 3, std::to_string(terrain.defence), ink, Align::Centre);
    }
    c.text(sans, 10, 22, 226, "Cost: price in $. Move: move points per turn. Range: in tiles, counted", ink);
    c.text(sans, 10, 22, 239, "along rows and columns. Repairs cost a fifth of the price per 20 life.", ink);
    // The marks the battle draws on the map, each on a small grassland tile as the map shows it.
    const char* marks[3] = {"Gold ring, pale tiles: where a moving unit can go",
                            "Red ring: the tiles within the attacker's range",
                            "Red corners: an enemy it can hit (damage in the panel)"};
    for (int i = 0; i < 3; ++i) {
        float my = 256 + i * 14.5f;
        // Makes a fresh icon on each pass, so the fill and frame drawn for one mark never carry
        // into the next.
        Canvas icon = shrink(tiles, 14 * 40, 0, 40, 40, 3);
        const float e = static_cast<float>(icon.width());
        const Colour gold = rgb(255, 214, 64), red = rgb(200, 30, 20), bright = rgb(255, 40, 20);
        if (i == 0) {
            icon.rect(0, 0, e, e, rgb(255, 238, 160), 0.4f);
            icon.frame(0, 0, e, e, 1.5f, gold);
        } else if (i == 1) {
            icon.frame(0, 0, e, e, 1.5f, red);
        } else {
            for (int corner = 0; corner < 4; ++corner) {
                // corner % 2 picks the right edge and corner / 2 the bottom edge. For example,
                // corner 3 gives cx = cy = e - 4. Each corner gets a 4 × 1.5 horizontal bar and a
                // 1.5 × 4 vertical bar that together form an L.
                float cx = corner % 2 ? e - 4 : 0, cy = corner / 2 ? e - 4 : 0;
                icon.rect(cx, cy, cx + 4, cy + 1.5f, bright);
                icon.rect(corner % 2 ? e - 1.5f : 0, cy, corner % 2 ? e : 1.5f, cy + 4, bright);
            }
        }
        c.draw(icon, 22, static_cast<int>(my));
        c.text(sans, 10, 40, my, marks[i], ink);
    }
    c.text(sans, 10, 368, 268, "Move cost per tile; - cannot be entered. A higher", ink);
    c.text(sans, 10, 368, 281, "defence means less damage taken on that tile.", ink);

    divider(c, 60, 618, 302);
    c.text(serifBold, 15, 339, 310, "Keys and buttons of the battle", brown, Align::Centre);
    const char* keys[][2] = {
        {"Mouse", "click a tile to select; click a target"},
        {"Arrows", "scroll the map; while moving: step"},
        {"Enter", "Move, Park, Buy; cancel a target"},
        {"U", "next unit with move points"},
        {"A  /  C", "Attack  /  Capture"},
        {"R", "End Round: the other player's turn"},
        {"F1", "Help: these pages"},
        {"Esc", "Main Menu: ends the war"},
        {"Ctrl+S", "save the war beside the map"},
        {"Ctrl+O", "load the saved war"},
        {"V  /  B", "music on  /  off"},
        {"N  /  M", "previous  /  next song"},
        {"F", "show frames per second"},
        {"W", "window or full screen"},
    };
    for (int i = 0; i < 14; ++i) {
        // The first seven entries go in the left column at x 30 and the rest at x 356, with the
        // row taken from i % 7 at 17 px steps. For example, i = 9 lands at (356, 370). The bound
        // of 14 must match the number of rows in keys.
        float kx = i < 7 ? 30 : 356, ky = 336 + (i % 7) * 17;
        c.text(sansBold, body, kx, ky, keys[i][0], brown);
        c.text(sans, body, kx + 62, ky, keys[i][1], ink);
    }
    c.text(serif, 11, 339, 458, "Press a key to return", brown, Align::Centre);
    c.save(dir + "/helppage2.tga", false);
}

// The entry lambda captures y by reference. Each call writes its heading at y and the paragraph 16
// px lower, then moves y past the paragraph plus 6 px, so the entries stack in call order.
void creditsPage(const std::string& dir) {
    Canvas c(475, 299);
    page(c, 101);
    c.text(serifBold, 24, 237, 16, "Dravik", brown, Align::Centre);
    c.text(serif, 12, 237, 46, "made by The Dravik developers", ink, Align::Centre);
    divider(c, 120, 355, 70);
    float y = 82;
    auto entry = [&](const std::string& what, const std::string& text) {
        c.text(serifBold, 12.5f, 30, y, what, brown);
        y = paragraph(c, sans, 11, 30, y + 16, 415, text, ink, 14) + 6;
    };
    entry("Pictures, music and sounds",
          "Drawn and composed by The Dravik developers; every file is built from the game's own sources.");
    entry("Font", "DejaVu fonts (Bitstream Vera licence, DejaVu changes in the public domain).");
    entry("Instrument patches", "FreePats, by the FreePats project (GNU GPL, version 2 or later).");
    entry("Game library", "Allegro 4, by Shawn Hargreaves and the Allegro developers (giftware licence).");
    c.text(serif, 11, 237, 272, "Press a key to return", brown, Align::Centre);
    c.save(dir + "/creditspage.tga", false);
}

} // namespace

// Writes the three pages into dir one after another; each builds its own canvas, so the order does
// not affect the output.
void buildHelpPages(const std::string& dir) {
    helpPage1(dir);
    helpPage2(dir);
    creditsPage(dir);
}
