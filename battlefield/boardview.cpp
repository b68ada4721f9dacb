// Loading a map file into the board view, and drawing the viewport from the tile strip.
#include "battlefield/boardview.h"

#include "shell/shell.h"

#include <cstdio>
#include <vector>

BoardView::BoardView(const std::string& mapPath) {
    std::FILE* file = std::fopen(mapPath.c_str(), "rb");
    if (!file) fatalError(errors::mapNotFound, mapPath);
    // Bytes after the cells of the largest map the format can hold are never read.
    std::vector<uint8_t> bytes(largestMapFileSize);
    std::size_t size = std::fread(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    if (!loadMapBytes(bytes.data(), size)) fatalError(errors::mapNotValid, mapPath);
}

void BoardView::allocateTiles(int width, int height) {
    Board::allocateTiles(width, height);
    target_ = nullptr;
}

void BoardView::attachTileset(BITMAP* tileset, int tileWidth, int tileHeight) {
    tileset_ = tileset;
    setTileSize(tileWidth, tileHeight);
}

void BoardView::attachTarget(BITMAP* target) {
    target_ = target;
    openView();
}

void BoardView::drawView(int scrollX, int scrollY) const {
    // Limit to the maximum first, then to 0: a board narrower than the view starts at 0.
    int sx = scrollX > maxScrollX_ ? maxScrollX_ : scrollX;
    if (sx < 0) sx = 0;
    int sy = scrollY > maxScrollY_ ? maxScrollY_ : scrollY;
    if (sy < 0) sy = 0;
    for (int i = 0; i < viewRows_; ++i) {
        for (int j = 0; j < viewCols_; ++j) {
            int x = sx + j, y = sy + i;
            if (x >= width_ || y >= height_) continue; // never read past the cells
            drawTile(j * tileWidth_, i * tileHeight_, tiles_[x + y * width_]);
        }
    }
}

bool BoardView::viewFullyDrawn(int scrollX, int scrollY) const {
    if (!tileset_ || width_ < viewCols_ || height_ < viewRows_ || tileset_->h < tileHeight_) return false;
    int sx = scrollX > maxScrollX_ ? maxScrollX_ : scrollX;
    if (sx < 0) sx = 0;
    int sy = scrollY > maxScrollY_ ? maxScrollY_ : scrollY;
    if (sy < 0) sy = 0;
    const int pictures = tileWidth_ > 0 ? tileset_->w / tileWidth_ : 0;
    for (int y = sy; y < sy + viewRows_; ++y)
        for (int x = sx; x < sx + viewCols_; ++x) {
            int code = tiles_[x + y * width_];
            if (code < 0 || code >= pictures) return false;
        }
    return true;
}

void BoardView::drawTile(int x, int y, int code) const {
    blit(tileset_, target_, code * tileWidth_, 0, x, y, tileWidth_, tileHeight_);
}
