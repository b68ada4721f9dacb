// The board of one match: map size, one tile code per cell, the tile strip it draws from and the
// terrain rules read off the cells.
#pragma once

#include <allegro.h>

#include <cstddef>
#include <cstdint>
#include <string>

// A tile's letter in a text map is its code's position in this alphabet.
constexpr const char* mapAlphabet = "sStTeEbBrRiIvV-GnlLNaAmuU";
constexpr int tileCodeCount = 25;

// What a tile code means; owners: a building of player p is p + 17 (village), p + 20 (barracks), p + 23
// (castle).
enum TileCode : int {
    StreetFirst = 0,
    BridgeFirst = 6,
    RiverFirst = 8,
    Grassland = 14,
    Forest = 15,
    NeutralVillage = 16,
    RedVillage = 17,
    BlueVillage = 18,
    NeutralBarracks = 19,
    RedBarracks = 20,
    BlueBarracks = 21,
    Mountain = 22,
    RedCastle = 23,
    BlueCastle = 24,
};

enum UnitClass : int { Foot = 0, Mounted = 1, Siege = 2 };

// The viewport of the match: 20 columns by 11 rows of 40 x 40 tiles.
constexpr int viewColumns = 20;
constexpr int viewRowCount = 11;
// The most bytes a map file can use: two size bytes and 127 x 127 cells.
constexpr std::size_t largestMapFileSize = 2 + 127 * 127;

class Board {
  public:
    // Loads a .zem map; a file that cannot be opened or is not a usable map is fatal.
    explicit Board(const std::string& mapPath);
    // The loader's reading of a .zem file's bytes: false (the board left as it was) when they are
    // not a usable map.
    bool loadMapBytes(const uint8_t* data, std::size_t size);
    Board() = default; // an empty board, for tests that fill it with allocateTiles
    virtual ~Board();
    Board(const Board&) = delete;
    Board& operator=(const Board&) = delete;

    void allocateTiles(int width, int height);
    void attachTileset(BITMAP* tileset, int tileWidth, int tileHeight);
    void attachTarget(BITMAP* target);
    void setTileset(BITMAP* tileset) { tileset_ = tileset; }
    void adoptTiles(int8_t* tiles) { tiles_ = tiles; }

    int tileAt(int x, int y) const;
    void setTile(int x, int y, int code);
    int8_t* cellAt(int index) { return tiles_ + index; }
    const int8_t* cellAt(int index) const { return tiles_ + index; }

    void drawView(int scrollX, int scrollY) const;
    // True when drawView with these values fills every place of the view with a tile picture:
    // the map covers the view and every visible cell has a picture in the tile strip.
    bool viewFullyDrawn(int scrollX, int scrollY) const;
    void drawTile(int x, int y, int code) const;

    // Terrain rules.
    int moveCost(int x, int y, int unitClass) const;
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
    BITMAP* target() const { return target_; }
    BITMAP* tileset() const { return tileset_; }
    int8_t* tiles() const { return tiles_; }

    // The saved-game loader writes these back from a file (the references stay the board's own).
    void restoreRecord(int width, int height, int tileWidth, int tileHeight, int cellCount) {
        width_ = width;
        height_ = height;
        tileWidth_ = tileWidth;
        tileHeight_ = tileHeight;
        cellCount_ = cellCount;
    }

  private:
    // The record, in the order the saved-game format stores it.
    int32_t width_ = 0;
    int32_t height_ = 0;
    int8_t* tiles_ = nullptr;
    BITMAP* tileset_ = nullptr;
    BITMAP* target_ = nullptr;
    int32_t tileWidth_ = 0;
    int32_t tileHeight_ = 0;
    int32_t cellCount_ = 0;
    int32_t viewCols_ = 0;
    int32_t viewRows_ = 0;
    int32_t maxScrollX_ = 0;
    int32_t maxScrollY_ = 0;
};

// Sets a viewport so that the tile lies near its middle; the maximum wins when it is negative.
void centreView(int& scrollX, int& scrollY, int tileX, int tileY, int maxScrollX, int maxScrollY);
