// Loading a .zem map into the board, cell access and drawing the viewport.
#include "battlefield/board.h"

#include "shell/shell.h"

#include <cstdio>
#include <vector>

Board::Board(const std::string& mapPath) {
    std::FILE* file = std::fopen(mapPath.c_str(), "rb");
    if (!file) fatalError(errors::mapNotFound, mapPath);
    // Bytes after the cells of the largest map the format can hold are never read.
    std::vector<uint8_t> bytes(largestMapFileSize);
    std::size_t size = std::fread(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    if (!loadMapBytes(bytes.data(), size)) fatalError(errors::mapNotValid, mapPath);
}

bool Board::loadMapBytes(const uint8_t* data, std::size_t size) {
    // Sizes are signed bytes. A map must hold at least one cell and cover the whole 20 x 11 view.
    if (size < 3) return false;
    int width = static_cast<int8_t>(data[0]);
    int height = static_cast<int8_t>(data[1]);
    if (width < viewColumns || height < viewRowCount) return false;
    allocateTiles(width, height);
    // One buffer for the whole loop: a file that ends inside the cells repeats its last cell byte.
    int8_t buffer = static_cast<int8_t>(data[2]);
    tiles_[0] = buffer;
    for (int index = 1; index < cellCount_; ++index) {
        if (static_cast<std::size_t>(index) + 2 < size) buffer = static_cast<int8_t>(data[index + 2]);
        tiles_[index] = buffer;
    }
    return true;
}

Board::~Board() {
    delete[] tiles_;
}

void Board::allocateTiles(int width, int height) {
    width_ = width;
    height_ = height;
    cellCount_ = width * height;
    delete[] tiles_; // a board sized a second time must not keep its first cells
    tiles_ = new int8_t[cellCount_ > 0 ? cellCount_ : 1];
    target_ = nullptr;
    viewCols_ = 0;
    viewRows_ = 0;
}

void Board::attachTileset(BITMAP* tileset, int tileWidth, int tileHeight) {
    tileset_ = tileset;
    tileWidth_ = tileWidth;
    tileHeight_ = tileHeight;
}

void Board::attachTarget(BITMAP* target) {
    target_ = target;
    viewCols_ = viewColumns;
    viewRows_ = viewRowCount;
    maxScrollX_ = width_ - viewColumns;
    maxScrollY_ = height_ - viewRowCount;
}

int Board::tileAt(int x, int y) const {
    // Only the index is checked: a column off the row's end reaches the neighbouring row.
    int index = x + y * width_;
    if (index < 0 || index >= cellCount_) return -1;
    return tiles_[index];
}

void Board::setTile(int x, int y, int code) {
    int index = x + y * width_;
    if (index >= 0 && index < cellCount_) tiles_[index] = static_cast<int8_t>(code);
}

void Board::drawView(int scrollX, int scrollY) const {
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

bool Board::viewFullyDrawn(int scrollX, int scrollY) const {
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

void Board::drawTile(int x, int y, int code) const {
    blit(tileset_, target_, code * tileWidth_, 0, x, y, tileWidth_, tileHeight_);
}

void centreView(int& scrollX, int& scrollY, int tileX, int tileY, int maxScrollX, int maxScrollY) {
    scrollX = tileX - 10;
    scrollY = tileY - 5;
    if (scrollX < 0) scrollX = 0;
    if (scrollY < 0) scrollY = 0;
    if (scrollX > maxScrollX) scrollX = maxScrollX;
    if (scrollY > maxScrollY) scrollY = maxScrollY;
}
