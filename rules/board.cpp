// Reading a .zem map's bytes or file into the board, and cell access.
#include "rules/board.h"

#include <cstdio>
#include <vector>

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
    viewCols_ = 0;
    viewRows_ = 0;
}

void Board::openView() {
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

void centreView(int& scrollX, int& scrollY, int tileX, int tileY, int maxScrollX, int maxScrollY) {
    scrollX = tileX - 10;
    scrollY = tileY - 5;
    if (scrollX < 0) scrollX = 0;
    if (scrollY < 0) scrollY = 0;
    if (scrollX > maxScrollX) scrollX = maxScrollX;
    if (scrollY > maxScrollY) scrollY = maxScrollY;
}

MapRead readMapFile(const char* path, Board& board) {
    std::FILE* file = std::fopen(path, "rb");
    if (!file) return MapRead::NotFound;
    // Bytes after the cells of the largest map the format can hold are never read.
    std::vector<uint8_t> bytes(largestMapFileSize);
    std::size_t size = std::fread(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    return board.loadMapBytes(bytes.data(), size) ? MapRead::Read : MapRead::NotValid;
}
