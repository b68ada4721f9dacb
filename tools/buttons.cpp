// Buttons: the four main-menu boards and the Replays board beside them, the 150 x 40 dialog and
// match buttons (normal, pressed, disabled).
#include "pictures.h"
#include "style.h"

#include <algorithm>

namespace {

enum class Look { Normal, Pressed, Disabled };

// A wooden board in a gilded rim with rounded, masked corners and a carved label.
Canvas board(int w, int h, const std::string& label, const std::string& hint, Look look, float labelSize,
             uint32_t seed) {
    Canvas c(w, h, true);
    Canvas wood(w, h);
    style::woodBoards(wood, 0, 0, w, h, h / 2 + 1, seed);
    if (look == Look::Pressed) wood.grain(0, 0, w, h, 0.0f, 8, seed); // same boards, shaded below
    const float r = 6;
    // Rim, then the board inset inside it.
    Canvas rim(w, h, true);
    rim.roundRect(0, 0, float(w), float(h), r, style::goldDark);
    rim.roundRect(1, 1, float(w - 1), float(h - 1), r - 1, style::goldMid);
    rim.roundRect(2, 2, float(w - 2), float(h - 2), r - 1.5f, style::goldLight);
    rim.roundRect(3, 3, float(w - 3), float(h - 3), r - 2, style::goldDark);
    c.draw(rim, 0, 0);
    for (int y = 4; y < h - 4; ++y)
        for (int x = 4; x < w - 4; ++x) {
            Colour col = wood.at(x, y);
            if (look == Look::Pressed) col = shade(col, 0.72f);
            if (look == Look::Disabled) {
                float g = (col.r + col.g + col.b) / 3;
                col = mix(Colour{g, g, g}, rgb(120, 116, 110), 0.5f);
            }
            c.set(x, y, col);
        }
    if (look == Look::Disabled) {
        // Greyed gilding too.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if ((x < 4 || y < 4 || x >= w - 4 || y >= h - 4) && c.alphaAt(x, y) >= 0.5f) {
                    Colour col = c.at(x, y);
                    float g = (col.r + col.g + col.b) / 3;
                    c.set(x, y, shade(Colour{g, g, g}, 0.9f));
                }
    }
    c.bevel(4, 4, w - 4, h - 4, 3, 0.45f, look != Look::Pressed);
    float off = look == Look::Pressed ? 1.5f : 0;
    float hintW = hint.empty() ? 0 : Canvas::measure(style::sansBold, 9, hint) + 8;
    float cx = w / 2.0f + off - hintW / 2;
    float ty = (h - Canvas::lineHeight(style::serifBold, labelSize)) / 2 + off + 0.5f;
    Colour text = look == Look::Disabled ? rgb(200, 198, 192) : rgb(255, 232, 160);
    Colour under = look == Look::Disabled ? rgb(90, 88, 84) : rgb(40, 20, 6);
    c.text(style::serifBold, labelSize, cx + 1, ty + 1, label, under, Align::Centre, 0.9f);
    c.text(style::serifBold, labelSize, cx, ty, label, text, Align::Centre);
    if (!hint.empty()) {
        // The key that does the same, on a small plaque at the right end.
        float hx1 = w - 9 + off, hx0 = hx1 - hintW + 2, hy0 = h / 2.0f - 7 + off, hy1 = h / 2.0f + 7 + off;
        Colour plaque = look == Look::Disabled ? rgb(170, 168, 162) : style::parchment;
        c.roundRect(hx0, hy0, hx1, hy1, 3, rgb(40, 20, 6));
        c.roundRect(hx0 + 1, hy0 + 1, hx1 - 1, hy1 - 1, 2.5f, plaque);
        c.text(style::sansBold, 9, (hx0 + hx1) / 2, hy0 + 1.5f, hint,
               look == Look::Disabled ? rgb(110, 108, 104) : style::brown, Align::Centre);
    }
    if (look == Look::Disabled) {
        // A chain of little strokes across the label: this action cannot be taken now.
        c.line(14, h / 2.0f + 1, w - 14 - hintW, h / 2.0f + 1, 1.4f, rgb(100, 40, 30), 0.7f);
    }
    return c;
}

struct Dialog {
    const char* file;
    const char* label;
    const char* hint;
};

} // namespace

void buildButtons(const std::string& dir) {
    // Main menu: 300 x 50 boards, only a normal picture each.
    const Dialog menu[4] = {
        {"play", "Play", ""}, {"helpmenu", "Help", ""}, {"credits", "Credits", ""}, {"exit", "Exit", ""}};
    for (int i = 0; i < 4; ++i)
        board(300, 50, menu[i].label, "", Look::Normal, 24, 200 + i)
            .save(dir + "/" + menu[i].file + ".tga", true);
    // The records of past wars, on the parchment beside the menu's column.
    board(150, 40, "Replays", "", Look::Normal, 17, 210).save(dir + "/replays.tga", true);
    // The map editor, under it.
    board(150, 40, "Map editor", "", Look::Normal, 15, 211).save(dir + "/editor.tga", true);
    // A war between two machines, on the parchment left of the column.
    board(150, 40, "Network", "", Look::Normal, 17, 212).save(dir + "/network.tga", true);
    // Wars by turn files, under it.
    board(150, 40, "Turn files", "", Look::Normal, 17, 213).save(dir + "/turnfiles.tga", true);

    // Dialog and match buttons: 150 x 40, 1 = normal, 2 = pressed.
    const Dialog pairs[] = {
        {"yes", "Yes", ""},
        {"no", "No", ""},
        {"ok", "OK", ""},
        {"cancel", "Cancel", ""},
        {"park", "Park", "Enter"},
        {"attackbutton", "Attack", "A"},
        {"movebutton", "Move", "Enter"},
        {"capture", "Capture", "C"},
        {"endround", "End Round", "R"},
        {"help", "Help", "F1"},
        {"buy", "Buy", "Enter"},
        {"mainmenu", "Main Menu", "Esc"},
        {"host", "Host", ""},
        {"join", "Join", ""},
        {"byturnfiles", "By turn files", ""},
        {"newwar", "New war", ""},
        {"openturn", "Open a file", ""},
        {"watch", "Watch", ""},
    };
    uint32_t seed = 300;
    for (const Dialog& d : pairs) {
        float size = std::string(d.label).size() > 7 ? 15 : 17;
        board(150, 40, d.label, d.hint, Look::Normal, size, seed).save(dir + "/" + d.file + "1.tga", true);
        board(150, 40, d.label, d.hint, Look::Pressed, size, seed).save(dir + "/" + d.file + "2.tga", true);
        ++seed;
    }
    // The disabled actions: Move, Attack and Capture when the selected unit cannot take them, and
    // every action of the war while the side to move is not played at this screen.
    const Dialog disabled[] = {
        {"noattackbutton", "Attack", "A"}, {"nomovebutton", "Move", "Enter"}, {"nocapture", "Capture", "C"},
        {"nopark", "Park", "Enter"},       {"noendround", "End Round", "R"},  {"nobuy", "Buy", "Enter"},
        {"nocancel", "Cancel", ""},
    };
    seed = 400;
    for (const Dialog& d : disabled) {
        float size = std::string(d.label).size() > 7 ? 15 : 17;
        board(150, 40, d.label, d.hint, Look::Disabled, size, seed++).save(dir + "/" + d.file + ".tga", true);
    }
}
