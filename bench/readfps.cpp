// Reads the match's frame-rate line ("%i fps", brown, at 255,570, or where another screen draws it)
// off a screenshot: the number whose text, drawn with the game's font, matches the picture exactly.
// Prints it, or -1.
//
//   readfps SHOT.bmp [FONT.dat [X Y]]
#include <allegro.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {
bool showsText(BITMAP* shot, FONT* font, const std::string& text, int x, int y, int colour) {
    int width = text_length(font, text.c_str()), height = text_height(font);
    BITMAP* scratch = create_bitmap(width, height);
    clear_to_color(scratch, colour == 0 ? 1 : 0);
    textout_ex(scratch, font, text.c_str(), 0, 0, colour, -1);
    bool same = true;
    // Every pixel of the text box: ink where the text has ink and nothing of that colour elsewhere.
    for (int j = 0; same && j < height; ++j)
        for (int i = 0; same && i < width; ++i)
            same = (getpixel(scratch, i, j) == colour) == (getpixel(shot, x + i, y + j) == colour);
    destroy_bitmap(scratch);
    return same;
}
} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: readfps SHOT.bmp [FONT.dat [X Y]]\n");
        return 2;
    }
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) return 2;
    set_color_depth(32);
    set_color_conversion(COLORCONV_TOTAL);
    set_uformat(U_ASCII);
    DATAFILE* data = load_datafile(argc > 2 ? argv[2] : "font.dat");
    BITMAP* shot = load_bitmap(argv[1], nullptr);
    if (!data || !shot) {
        std::fprintf(stderr, "readfps: cannot load the font or the screenshot\n");
        return 2;
    }
    FONT* font = static_cast<FONT*>(data[0].dat);
    int brown = makecol(99, 36, 16);
    const int x = argc > 4 ? std::atoi(argv[3]) : 255, y = argc > 4 ? std::atoi(argv[4]) : 570;
    for (int fps = 0; fps < 1000; ++fps)
        if (showsText(shot, font, std::to_string(fps) + " fps", x, y, brown)) {
            std::printf("%d\n", fps);
            return 0;
        }
    std::printf("-1\n");
    return 1;
}
