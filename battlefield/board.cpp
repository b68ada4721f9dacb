// Loading a .zem map into the board, cell access and drawing the viewport.
#include "battlefield/board.h"

#include "shell/shell.h"

#include <cstdio>

Board::Board(const std::string& mapPath) {
    std::FILE* file = std::fopen(mapPath.c_str(), "rb");
    if (!file) fatalError(errors::mapNotFound, mapPath);
    int widthByte = std::fgetc(file);
    int heightByte = std::fgetc(file);
    int firstCell = std::fgetc(file);
    // Sizes are signed bytes. A map must hold at least one cell and cover the whole 20 x 11 view.
    int width = static_cast<int8_t>(widthByte);
    int height = static_cast<int8_t>(heightByte);
    if (widthByte == EOF || heightByte == EOF || firstCell == EOF || width < viewColumns ||
        height < viewRowCount) {
        std::fclose(file);
        fatalError(errors::mapNotValid, mapPath);
    }
    allocateTiles(width, height);
    // One buffer for the whole loop: a file that ends inside the cells repeats its last cell byte.
    int8_t buffer = static_cast<int8_t>(firstCell);
    tiles_[0] = buffer;
    for (int index = 1; index < cellCount_; ++index) {
        int byte = std::fgetc(file);
        if (byte != EOF) buffer = static_cast<int8_t>(byte);
        tiles_[index] = buffer;
    }
    std::fclose(file);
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
