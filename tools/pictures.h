// The picture groups the asset builder writes into GFX/.
#pragma once

#include "canvas.h"

#include <string>

void buildTiles(const std::string& gfxDir);
void buildUnits(const std::string& gfxDir);
void buildButtons(const std::string& gfxDir);
void buildScreens(const std::string& gfxDir);
void buildPanels(const std::string& gfxDir);
void buildSmallPictures(const std::string& gfxDir);
// The game's icon for the desktop, size x size pixels with a transparent ground, as a 32-bit TGA.
void buildIcon(const std::string& path, int size);

// Pictures other pictures reuse: one unit sprite (kind 0..6, player 0 red or 1 blue), the tile strip.
Canvas unitPicture(int kind, int player);
Canvas tileStrip();
// A copy of part of a canvas, shrunk by an integer factor (box filter), for thumbnails.
Canvas shrink(const Canvas& source, int x, int y, int w, int h, int factor);
