// maprender: draws a whole .zem map with the game's tile strip, view by view through the board's own
// drawView, into one picture (BMP, which every image tool reads the right way up) (for looking at maps and
// for the pictures of the map guide).
#include "battlefield/boardview.h"

#include <allegro.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: maprender TILES.tga MAP.zem OUT.bmp\n");
        return 1;
    }
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) return 1;
    set_color_depth(32);
    BITMAP* tiles = load_bitmap(argv[1], nullptr);
    if (!tiles) {
        std::fprintf(stderr, "maprender: cannot load the tile strip \"%s\"\n", argv[1]);
        return 1;
    }
    BoardView board(argv[2]);
    BITMAP* view = create_bitmap(viewColumns * 40, viewRowCount * 40);
    BITMAP* whole = create_bitmap(board.width() * 40, board.height() * 40);
    board.attachTileset(tiles, 40, 40);
    board.attachTarget(view);
    // Views whose left column and top row step by a whole view, the last ones against the map's edge.
    for (int top = 0;; top += viewRowCount) {
        int scrollY = top < board.maxScrollY() ? top : board.maxScrollY();
        for (int left = 0;; left += viewColumns) {
            int scrollX = left < board.maxScrollX() ? left : board.maxScrollX();
            board.drawView(scrollX, scrollY);
            blit(view, whole, 0, 0, scrollX * 40, scrollY * 40, view->w, view->h);
            if (scrollX == board.maxScrollX()) break;
        }
        if (scrollY == board.maxScrollY()) break;
    }
    if (save_bitmap(argv[3], whole, nullptr) != 0) {
        std::fprintf(stderr, "maprender: cannot write \"%s\"\n", argv[3]);
        return 1;
    }
    return 0;
}
