// The glyph grid the datafile tool turns into the game's mono font: printable ASCII from a
// DejaVu face, rendered one bit deep by FreeType.
#include "fontgrid.h"

#include "canvas.h"

#include <allegro.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct Glyph {
    int width = 0;
    std::vector<unsigned char> ink; // width x height, 1 = ink
};

} // namespace

bool buildFontGrid(const std::string& facePath, int pixelSize, const std::string& out) {
    FT_Library lib;
    FT_Face face;
    if (FT_Init_FreeType(&lib) || FT_New_Face(lib, facePath.c_str(), 0, &face)) {
        std::fprintf(stderr, "assetbuilder: cannot open %s\n", facePath.c_str());
        return false;
    }
    FT_Set_Pixel_Sizes(face, 0, pixelSize);
    const int ascent = static_cast<int>((face->size->metrics.ascender + 63) / 64);
    const int descent = static_cast<int>((-face->size->metrics.descender + 63) / 64);
    const int height = ascent + descent;

    std::vector<Glyph> glyphs;
    for (int ch = 32; ch < 127; ++ch) {
        Glyph g;
        FT_Load_Char(face, ch, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME);
        FT_GlyphSlot slot = face->glyph;
        int left = std::max(0, slot->bitmap_left);
        g.width = std::max<int>(static_cast<int>((slot->advance.x + 32) / 64),
                                left + static_cast<int>(slot->bitmap.width));
        g.ink.assign(g.width * height, 0);
        for (unsigned r = 0; r < slot->bitmap.rows; ++r)
            for (unsigned c = 0; c < slot->bitmap.width; ++c) {
                bool on = slot->bitmap.buffer[r * slot->bitmap.pitch + c / 8] & (0x80 >> (c % 8));
                int x = left + static_cast<int>(c), y = ascent - slot->bitmap_top + static_cast<int>(r);
                if (on && x < g.width && y >= 0 && y < height) g.ink[y * g.width + x] = 1;
            }
        glyphs.push_back(std::move(g));
    }
    FT_Done_Face(face);
    FT_Done_FreeType(lib);

    // Sixteen glyphs to a row; every cell is enclosed by border pixels (index 255), the
    // background is index 0 and the ink index 1. A blank line under each row keeps the grabber
    // from taking the corner where a shorter row ends below a longer one for one more glyph.
    const int perRow = 16;
    const int rows = (static_cast<int>(glyphs.size()) + perRow - 1) / perRow;
    int gridW = 0;
    for (int r = 0; r < rows; ++r) {
        int w = 1;
        for (int i = r * perRow; i < std::min<int>((r + 1) * perRow, static_cast<int>(glyphs.size())); ++i)
            w += glyphs[i].width + 1;
        gridW = std::max(gridW, w);
    }
    const int pitch = height + 3;
    const int gridH = rows * pitch;
    BITMAP* bmp = create_bitmap_ex(8, gridW, gridH);
    clear_to_color(bmp, 0);
    for (int r = 0; r < rows; ++r) {
        int x = 0, y = r * pitch;
        for (int i = r * perRow; i < std::min<int>((r + 1) * perRow, static_cast<int>(glyphs.size())); ++i) {
            const Glyph& g = glyphs[i];
            rect(bmp, x, y, x + g.width + 1, y + height + 1, 255);
            for (int yy = 0; yy < height; ++yy)
                for (int xx = 0; xx < g.width; ++xx)
                    if (g.ink[yy * g.width + xx]) putpixel(bmp, x + 1 + xx, y + 1 + yy, 1);
            x += g.width + 1;
        }
    }
    PALETTE pal;
    for (int i = 0; i < 256; ++i)
        pal[i] = RGB{0, 0, 0, 0};
    pal[1] = RGB{63, 63, 63, 0};
    pal[255] = RGB{63, 63, 0, 0};
    bool ok = save_bitmap(out.c_str(), bmp, pal) == 0;
    destroy_bitmap(bmp);
    if (!ok) std::fprintf(stderr, "assetbuilder: cannot write %s\n", out.c_str());
    return ok;
}
