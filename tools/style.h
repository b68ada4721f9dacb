// The game's look in one place: palette, faces and the parchment, wood, stone and gold materials.
#pragma once

#include "canvas.h"

namespace style {

// Faces of fonts-dejavu-core.
inline const std::string serifBold = "DejaVuSerif-Bold.ttf";
inline const std::string serif = "DejaVuSerif.ttf";
inline const std::string serifCondBold = "DejaVuSerifCondensed-Bold.ttf";
inline const std::string sans = "DejaVuSans.ttf";
inline const std::string sansBold = "DejaVuSans-Bold.ttf";
inline const std::string sansCond = "DejaVuSansCondensed.ttf";
inline const std::string sansCondBold = "DejaVuSansCondensed-Bold.ttf";

// The game's own text colours, so that the pictures match what it writes on them.
constexpr Colour gold = rgb(156, 103, 0);
constexpr Colour brown = rgb(99, 36, 16);
constexpr Colour red = rgb(255, 50, 50);
constexpr Colour blue = rgb(0, 0, 200);
constexpr Colour grey = rgb(150, 150, 150);

constexpr Colour parchment = rgb(238, 223, 184);
constexpr Colour parchmentDark = rgb(196, 164, 110);
constexpr Colour ink = rgb(60, 30, 12);
constexpr Colour wood = rgb(120, 72, 36);
constexpr Colour woodDark = rgb(70, 38, 16);
constexpr Colour stone = rgb(128, 124, 116);
constexpr Colour goldLight = rgb(250, 216, 110);
constexpr Colour goldMid = rgb(204, 150, 40);
constexpr Colour goldDark = rgb(120, 78, 10);

// Team colours for flags, roofs and tunics.
constexpr Colour teamRed = rgb(200, 30, 30);
constexpr Colour teamBlue = rgb(30, 70, 200);
constexpr Colour teamGrey = rgb(150, 150, 150);

// An aged sheet of parchment filling the rectangle, darker towards its edges.
void parchmentSheet(Canvas& c, int x0, int y0, int x1, int y1, uint32_t seed);
// Wooden boards with grain, running horizontally.
void woodBoards(Canvas& c, int x0, int y0, int x1, int y1, int boardHeight, uint32_t seed);
// Dressed stone blocks.
void stoneBlocks(Canvas& c, int x0, int y0, int x1, int y1, int blockW, int blockH, uint32_t seed);
// A gilded frame of the given width along the inside of the rectangle.
void goldFrame(Canvas& c, int x0, int y0, int x1, int y1, int width);
// A small gilded diamond ornament centred on (x, y).
void ornament(Canvas& c, float x, float y, float size);
// A horizontal flourish line with a diamond in its middle.
void divider(Canvas& c, float x0, float x1, float y);

} // namespace style

namespace style {
// Word-wrapped text inside a column; returns the y below the last line.
float paragraph(Canvas& c, const std::string& face, float size, float x, float y, float width,
                const std::string& text, Colour colour, float lineStep = 0);
} // namespace style
