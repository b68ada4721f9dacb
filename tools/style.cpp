// The materials of the game's look: parchment, wood, stone and gilded frames.
#include "style.h"

#include <algorithm>
#include <cmath>

namespace style {

// Per pixel: base noise picks between light and dark parchment, strong blots darken further, and a
// burn darkens the outer 14% of each half-size. Example: edge 0.93 gives burn 0.5 and a mix of
// 0.1875 towards brown.
void parchmentSheet(Canvas& c, int x0, int y0, int x1, int y1, uint32_t seed) {
    float cx = (x0 + x1) / 2.0f, cy = (y0 + y1) / 2.0f;
    float hw = (x1 - x0) / 2.0f, hh = (y1 - y0) / 2.0f;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            float n = fractalNoise(float(x), float(y), 64, seed, 5);
            float blot = valueNoise(float(x), float(y), 23, seed + 7);
            Colour col = mix(parchment, parchmentDark, std::clamp((n - 0.35f) * 0.9f, 0.0f, 1.0f));
            if (blot > 0.8f) col = mix(col, parchmentDark, (blot - 0.8f) * 1.2f);
            // Edges darken like an old sheet.
            float dx = std::fabs(x + 0.5f - cx) / hw, dy = std::fabs(y + 0.5f - cy) / hh;
            float edge = std::max(dx, dy);
            float burn = std::clamp((edge - 0.86f) / 0.14f, 0.0f, 1.0f);
            col = mix(col, rgb(150, 104, 52), burn * burn * 0.75f);
            col = shade(col, 0.97f + hashNoise(x, y, seed + 3) * 0.05f);
            c.set(x, y, col);
        }
}

// Rows split into boards boardH tall. Each board has its own tone and noise seed, a dark first row
// as a seam and a light second row as a highlight. With boardH 14, row 29 is board 2, inBoard 1,
// highlight.
void woodBoards(Canvas& c, int x0, int y0, int x1, int y1, int boardH, uint32_t seed) {
    for (int y = y0; y < y1; ++y) {
        int board = (y - y0) / boardH;
        int inBoard = (y - y0) % boardH;
        float boardTone = 0.85f + hashNoise(board, 0, seed) * 0.3f;
        for (int x = x0; x < x1; ++x) {
            // Grain: noise stretched along the board, with a few darker streaks.
            float g = fractalNoise(x * 0.08f, float(y) * 1.6f + board * 50, 3, seed + board, 3);
            float streak = valueNoise(x * 0.05f, float(y) * 2.5f, 2, seed + 11 + board);
            Colour col =
                mix(wood, woodDark, std::clamp(g * 0.9f + (streak > 0.75f ? 0.3f : 0.0f), 0.0f, 1.0f));
            col = shade(col, boardTone);
            if (inBoard == 0) col = shade(col, 0.55f);
            if (inBoard == 1) col = shade(col, 1.15f);
            c.set(x, y, col);
        }
    }
}

// Odd rows shift by half a block, so joints alternate. The first row and column of each block are
// mortar, the next are lit and the last are shaded. With bw 40, row 1 offsets by 20.
void stoneBlocks(Canvas& c, int x0, int y0, int x1, int y1, int bw, int bh, uint32_t seed) {
    for (int y = y0; y < y1; ++y) {
        int row = (y - y0) / bh, inRow = (y - y0) % bh;
        int offset = (row % 2) * bw / 2;
        for (int x = x0; x < x1; ++x) {
            int col = (x - x0 + offset) / bw, inCol = (x - x0 + offset) % bw;
            float tone = 0.85f + hashNoise(col, row, seed) * 0.25f;
            float n = fractalNoise(float(x), float(y), 6, seed + 5, 2);
            Colour s = shade(stone, tone * (0.9f + n * 0.2f));
            if (inRow == 0 || inCol == 0)
                s = shade(stone, 0.45f);
            else if (inRow == 1 || inCol == 1)
                s = shade(s, 1.2f);
            else if (inRow == bh - 1 || inCol == bw - 1)
                s = shade(s, 0.8f);
            c.set(x, y, s);
        }
    }
}

void goldFrame(Canvas& c, int x0, int y0, int x1, int y1, int wd) {
    // Draws wd nested 1 px frames whose brightness follows a sine across the width. For wd = 4, t
    // runs 0.125 to 0.875, giving p² ≈ 0.15, 0.85, 0.85, 0.15.
    for (int i = 0; i < wd; ++i) {
        // A rounded profile: dark rim, bright crest, dark inner rim.
        float t = (i + 0.5f) / wd;
        float p = std::sin(t * static_cast<float>(M_PI));
        Colour col = mix(goldDark, goldLight, p * p);
        c.frame(float(x0 + i), float(y0 + i), float(x1 - i), float(y1 - i), 1, col);
    }
    // Dark lines then close both the outer and the inner edge.
    c.frame(float(x0), float(y0), float(x1), float(y1), 1, rgb(60, 36, 4));
    c.frame(float(x0 + wd), float(y0 + wd), float(x1 - wd), float(y1 - wd), 1, rgb(60, 36, 4), 0.8f);
}

void ornament(Canvas& c, float x, float y, float s) {
    c.polygon({{x, y - s}, {x + s, y}, {x, y + s}, {x - s, y}}, goldDark);
    float k = s * 0.6f;
    c.polygon({{x, y - k}, {x + k, y}, {x, y + k}, {x - k, y}}, goldLight);
}

void divider(Canvas& c, float x0, float x1, float y) {
    float mid = (x0 + x1) / 2;
    // Two slim gold tapers run from the ends to 8 px short of the middle, where the diamond
    // ornament sits.
    c.polygon({{x0, y}, {mid - 8, y - 1.2f}, {mid - 8, y + 1.2f}}, goldDark);
    c.polygon({{x1, y}, {mid + 8, y - 1.2f}, {mid + 8, y + 1.2f}}, goldDark);
    ornament(c, mid, y, 5);
}

} // namespace style

namespace style {

// Word-wraps text into lines no wider than width and returns the y below the last line drawn. A
// lineStep of zero or less means the font's own line height.
float paragraph(Canvas& c, const std::string& face, float size, float x, float y, float width,
                const std::string& text, Colour colour, float lineStep) {
    if (lineStep <= 0) lineStep = Canvas::lineHeight(face, size);
    std::string line, word;
    auto flush = [&] {
        c.text(face, size, x, y, line, colour);
        y += lineStep;
        line.clear();
    };
    // The loop runs one past the end with a made-up space, so the final word is placed without
    // extra code.
    for (size_t i = 0; i <= text.size(); ++i) {
        char ch = i < text.size() ? text[i] : ' ';
        if (ch == ' ' || ch == '\n') {
            if (!word.empty()) {
                std::string candidate = line.empty() ? word : line + " " + word;
                // A word is moved down only when the line already holds one. A single word wider
                // than width is drawn on its own line, unbroken.
                if (!line.empty() && Canvas::measure(face, size, candidate) > width) {
                    flush();
                    line = word;
                } else {
                    line = candidate;
                }
                word.clear();
            }
            // A newline ends the line at once. Two in a row flush an empty line, leaving a blank
            // one.
            if (ch == '\n') flush();
        } else {
            word += ch;
        }
    }
    if (!line.empty()) flush();
    return y;
}

} // namespace style
