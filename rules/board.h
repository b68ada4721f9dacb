// The board of one war: map size, one tile code per cell, the view's size and scroll limits, and
// the terrain rules read off the cells. Plain values: the pictures it is drawn with are the board
// view's (battlefield/boardview.h).
#pragma once

#include "rules/terrain.h"
#include "rules/tiles.h"

#include <cstddef>
#include <cstdint>

// The viewport of the match: 20 columns by 11 rows of 40 x 40 tiles.
constexpr int viewColumns = 20;
constexpr int viewRowCount = 11;

class Board {
  public:
    Board() = default; // an empty board, for tests that fill it with allocateTiles
    virtual ~Board();
    Board(const Board&) = delete;
    Board& operator=(const Board&) = delete;

    // The loader's reading of a .zem file's bytes: false (the board left as it was) when they are
    // not a usable map.
    bool loadMapBytes(const uint8_t* data, std::size_t size);
    virtual void allocateTiles(int width, int height);
    void setTileSize(int tileWidth, int tileHeight) {
        tileWidth_ = tileWidth;
        tileHeight_ = tileHeight;
    }
    // The 20 x 11 view and the scroll limits of this board's size.
    void openView();
    void adoptTiles(int8_t* tiles) { tiles_ = tiles; }

    int tileAt(int x, int y) const;
    void setTile(int x, int y, int code);
    int8_t* cellAt(int index) { return tiles_ + index; }
    const int8_t* cellAt(int index) const { return tiles_ + index; }

    // Terrain rules.
    int moveCost(int x, int y, UnitClass unitClass) const;
    int defenceAt(int x, int y) const;
    const char* terrainName(int x, int y) const;
    void addIncome(int& total, int player, int amount) const;

    int width() const { return width_; }
    int height() const { return height_; }
    int cellCount() const { return cellCount_; }
    int maxScrollX() const { return maxScrollX_; }
    int maxScrollY() const { return maxScrollY_; }
    int tileWidth() const { return tileWidth_; }
    int tileHeight() const { return tileHeight_; }
    int viewCols() const { return viewCols_; }
    int viewRows() const { return viewRows_; }
    int8_t* tiles() const { return tiles_; }

    // The saved-game loader writes these back from a file (the cells stay the board's own).
    void restoreRecord(int width, int height, int tileWidth, int tileHeight, int cellCount) {
        width_ = width;
        height_ = height;
        tileWidth_ = tileWidth;
        tileHeight_ = tileHeight;
        cellCount_ = cellCount;
    }

  protected:
    // The record, in the order the saved-game format stores it (the three references of the
    // running game between the height and the tile width are written as 0).
    int32_t width_ = 0;
    int32_t height_ = 0;
    int8_t* tiles_ = nullptr;
    int32_t tileWidth_ = 0;
    int32_t tileHeight_ = 0;
    int32_t cellCount_ = 0;
    int32_t viewCols_ = 0;
    int32_t viewRows_ = 0;
    int32_t maxScrollX_ = 0;
    int32_t maxScrollY_ = 0;
};

// Reading a .zem map file into a board, for play without a screen.
enum class MapRead { Read, NotFound, NotValid };
MapRead readMapFile(const char* path, Board& board);

// Sets a viewport so that the tile lies near its middle; the maximum wins when it is negative.
void centreView(int& scrollX, int& scrollY, int tileX, int tileY, int maxScrollX, int maxScrollY);
