// The board as the match draws it: the war's board with the tile strip it draws from and the
// bitmap it draws into, and loading a map file (a missing or unusable map is fatal).
#pragma once

#include "rules/board.h"

#include <allegro.h>

#include <string>

class BoardView : public Board {
  public:
    BoardView() = default;
    // Loads a .zem map; a file that cannot be opened or is not a usable map is fatal.
    explicit BoardView(const std::string& mapPath);

    void attachTileset(BITMAP* tileset, int tileWidth, int tileHeight);
    // Draws into target from now on, and opens the view.
    void attachTarget(BITMAP* target);
    void setTileset(BITMAP* tileset) { tileset_ = tileset; }
    // A board sized again draws nowhere until a target is attached.
    void allocateTiles(int width, int height) override;

    BITMAP* target() const { return target_; }
    BITMAP* tileset() const { return tileset_; }

    void drawView(int scrollX, int scrollY) const;
    // True when drawView with these values fills every place of the view with a tile picture:
    // the map covers the view and every visible cell has a picture in the tile strip.
    bool viewFullyDrawn(int scrollX, int scrollY) const;
    void drawTile(int x, int y, int code) const;

  private:
    BITMAP* tileset_ = nullptr;
    BITMAP* target_ = nullptr;
};
