// Checks the built asset files of the runnable folder: picture sizes and masks, the font, the music list.
#include "shell/shell.h"
#include "support/headless.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

enum class Mask { Opaque, Masked };

struct Picture {
    const char* name;
    int w, h;
    Mask mask;
};

// Every picture the game loads, with the size it cuts from it and how it is drawn.
const Picture pictures[] = {
    {"background.tga", 800, 600, Mask::Opaque},   {"logo.tga", 483, 540, Mask::Opaque},
    {"title.tga", 800, 600, Mask::Opaque},        {"menu.tga", 302, 544, Mask::Opaque},
    {"play.tga", 300, 50, Mask::Masked},          {"helpmenu.tga", 300, 50, Mask::Masked},
    {"credits.tga", 300, 50, Mask::Masked},       {"exit.tga", 300, 50, Mask::Masked},
    {"replays.tga", 150, 40, Mask::Masked},
    {"editor.tga", 150, 40, Mask::Masked},
    {"helppage1.tga", 690, 482, Mask::Opaque},    {"helppage2.tga", 678, 481, Mask::Opaque},
    {"creditspage.tga", 475, 299, Mask::Opaque},  {"box.tga", 330, 220, Mask::Opaque},
    {"yes1.tga", 150, 40, Mask::Masked},          {"yes2.tga", 150, 40, Mask::Masked},
    {"no1.tga", 150, 40, Mask::Masked},           {"no2.tga", 150, 40, Mask::Masked},
    {"ok1.tga", 150, 40, Mask::Masked},           {"ok2.tga", 150, 40, Mask::Masked},
    {"cancel1.tga", 150, 40, Mask::Masked},       {"cancel2.tga", 150, 40, Mask::Masked},
    {"mapSelect.tga", 748, 295, Mask::Opaque},    {"cross.tga", 10, 10, Mask::Masked},
    {"militia1.tga", 40, 40, Mask::Masked},       {"militia2.tga", 40, 40, Mask::Masked},
    {"warrior1.tga", 40, 40, Mask::Masked},       {"warrior2.tga", 40, 40, Mask::Masked},
    {"scout1.tga", 40, 40, Mask::Masked},         {"scout2.tga", 40, 40, Mask::Masked},
    {"cataphract1.tga", 40, 40, Mask::Masked},    {"cataphract2.tga", 40, 40, Mask::Masked},
    {"knight1.tga", 40, 40, Mask::Masked},        {"knight2.tga", 40, 40, Mask::Masked},
    {"catapult1.tga", 40, 40, Mask::Masked},      {"catapult2.tga", 40, 40, Mask::Masked},
    {"trebuchet1.tga", 40, 40, Mask::Masked},     {"trebuchet2.tga", 40, 40, Mask::Masked},
    {"tiles.tga", 1000, 40, Mask::Opaque},        {"rahmen.tga", 40, 40, Mask::Masked},
    {"lifebar.tga", 40, 4, Mask::Masked},         {"lifebarBig.tga", 100, 10, Mask::Opaque},
    {"info.tga", 800, 160, Mask::Opaque},         {"park1.tga", 150, 40, Mask::Masked},
    {"park2.tga", 150, 40, Mask::Masked},         {"attackbutton1.tga", 150, 40, Mask::Masked},
    {"attackbutton2.tga", 150, 40, Mask::Masked}, {"movebutton1.tga", 150, 40, Mask::Masked},
    {"movebutton2.tga", 150, 40, Mask::Masked},   {"capture1.tga", 150, 40, Mask::Masked},
    {"capture2.tga", 150, 40, Mask::Masked},      {"endround1.tga", 150, 40, Mask::Masked},
    {"endround2.tga", 150, 40, Mask::Masked},     {"help1.tga", 150, 40, Mask::Masked},
    {"help2.tga", 150, 40, Mask::Masked},         {"buy1.tga", 150, 40, Mask::Masked},
    {"buy2.tga", 150, 40, Mask::Masked},          {"mainmenu1.tga", 150, 40, Mask::Masked},
    {"mainmenu2.tga", 150, 40, Mask::Masked},     {"noattackbutton.tga", 150, 40, Mask::Masked},
    {"nomovebutton.tga", 150, 40, Mask::Masked},  {"nocapture.tga", 150, 40, Mask::Masked},
    {"nopark.tga", 150, 40, Mask::Masked},        {"noendround.tga", 150, 40, Mask::Masked},
    {"nobuy.tga", 150, 40, Mask::Masked},         {"nocancel.tga", 150, 40, Mask::Masked},
    {"buyUnit.tga", 485, 177, Mask::Opaque},      {"cursor.tga", 20, 24, Mask::Masked},
};

struct BitmapDeleter {
    void operator()(BITMAP* b) const { destroy_bitmap(b); }
};
using Bitmap = std::unique_ptr<BITMAP, BitmapDeleter>;

Bitmap load(const std::string& name) {
    return Bitmap(load_bitmap(("GFX/" + name).c_str(), nullptr));
}

bool isMask(BITMAP* b, int x, int y) {
    return pixelAt(b, x, y) == Rgb{255, 0, 255};
}

int countMask(BITMAP* b) {
    int n = 0;
    for (int y = 0; y < b->h; ++y)
        for (int x = 0; x < b->w; ++x)
            n += isMask(b, x, y);
    return n;
}

// Pixels that differ from their left neighbour: a plain fill scores 0, a picture scores high.
int edges(BITMAP* b, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0 + 1; x < x1; ++x)
            n += !(pixelAt(b, x, y) == pixelAt(b, x - 1, y));
    return n;
}

void PrintTo(const Picture& p, std::ostream* os) {
    *os << p.name;
}

class AssetPicture : public testing::TestWithParam<Picture> {};

TEST_P(AssetPicture, HasItsSizeAndMask) {
    const Picture& p = GetParam();
    Bitmap b = load(p.name);
    ASSERT_TRUE(b) << p.name << " is missing";
    EXPECT_EQ(b->w, p.w) << p.name;
    EXPECT_EQ(b->h, p.h) << p.name;
    int mask = countMask(b.get());
    int all = b->w * b->h;
    if (p.mask == Mask::Opaque) {
        // Blitted without a mask: a magenta pixel would show as magenta.
        EXPECT_EQ(mask, 0) << p.name;
    } else {
        // Drawn masked: some of it is see-through (button corners, the space around a figure)
        // and most of the rest is drawn, except for frames and marks that are meant to be open.
        EXPECT_LT(mask, all) << p.name << " is empty";
        EXPECT_GT(all - mask, all / 8) << p.name << " shows too little";
    }
    // Nothing is a flat placeholder.
    EXPECT_GT(edges(b.get(), 0, 0, b->w, b->h), b->w * b->h / 50) << p.name;
}

std::string pictureName(const testing::TestParamInfo<Picture>& info) {
    std::string s = info.param.name;
    return s.substr(0, s.find('.'));
}

INSTANTIATE_TEST_SUITE_P(Gfx, AssetPicture, testing::ValuesIn(pictures), pictureName);

TEST(AssetPictures, SpritesAndButtonsHaveSeeThroughParts) {
    // Figures stand on the tile: their corners are the mask colour. Buttons have rounded corners.
    for (const Picture& p : pictures) {
        std::string name = p.name;
        if (p.mask != Mask::Masked || p.w < 40 || name.rfind("lifebar", 0) == 0 || name == "rahmen.tga")
            continue;
        Bitmap b = load(p.name);
        ASSERT_TRUE(b);
        EXPECT_TRUE(isMask(b.get(), b->w - 1, b->h - 1)) << p.name;
        EXPECT_TRUE(isMask(b.get(), 0, b->h - 1) || isMask(b.get(), 0, 0)) << p.name;
    }
}

TEST(AssetPictures, LoadRightWayUp) {
    // The pointer's hot spot is its top-left pixel, which must be drawn; its bottom-right is clear.
    Bitmap cursor = load("cursor.tga");
    ASSERT_TRUE(cursor);
    EXPECT_FALSE(isMask(cursor.get(), 0, 0));
    EXPECT_TRUE(isMask(cursor.get(), cursor->w - 1, cursor->h - 1));
    // The logo sits on white; its name is written in its lower part, the crest above it.
    Bitmap logo = load("logo.tga");
    ASSERT_TRUE(logo);
    EXPECT_EQ(pixelAt(logo.get(), 2, 2), (Rgb{255, 255, 255}));
    EXPECT_GT(edges(logo.get(), 0, 380, 483, 470), 500);
}

TEST(AssetPictures, LifeBarsAreFullAndRunFromRedToGreen) {
    for (const char* name : {"lifebar.tga", "lifebarBig.tga"}) {
        Bitmap b = load(name);
        ASSERT_TRUE(b);
        EXPECT_EQ(countMask(b.get()), 0) << name << ": every column is cut from the left and must show";
        Rgb left = pixelAt(b.get(), 0, b->h / 2), right = pixelAt(b.get(), b->w - 1, b->h / 2);
        EXPECT_GT(left.r, left.g) << name;
        EXPECT_GT(right.g, right.r) << name;
    }
}

TEST(AssetPictures, SelectionFrameMarksTheTileEdgesAndLeavesTheMiddleOpen) {
    Bitmap b = load("rahmen.tga");
    ASSERT_TRUE(b);
    EXPECT_FALSE(isMask(b.get(), 1, 1));
    EXPECT_FALSE(isMask(b.get(), 38, 38));
    EXPECT_TRUE(isMask(b.get(), 20, 20));
    EXPECT_GT(40 * 40 - countMask(b.get()), 100);
}

TEST(AssetPictures, RedAndBlueUnitsDiffer) {
    const char* kinds[] = {"militia", "warrior", "scout", "cataphract", "knight", "catapult", "trebuchet"};
    for (const char* kind : kinds) {
        Bitmap red = load(std::string(kind) + "1.tga"), blue = load(std::string(kind) + "2.tga");
        ASSERT_TRUE(red && blue);
        // The figure covers the middle of its tile.
        EXPECT_FALSE(isMask(red.get(), 20, 20)) << kind;
        EXPECT_FALSE(isMask(blue.get(), 20, 20)) << kind;
        int reddish = 0, bluish = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x) {
                Rgb r = pixelAt(red.get(), x, y), b = pixelAt(blue.get(), x, y);
                reddish += !isMask(red.get(), x, y) && r.r > 150 && r.g < 90 && r.b < 90;
                bluish += !isMask(blue.get(), x, y) && b.b > 150 && b.r < 90;
            }
        EXPECT_GT(reddish, 25) << kind;
        EXPECT_GT(bluish, 25) << kind;
    }
}

TEST(AssetPictures, TilesAreAllDifferent) {
    Bitmap strip = load("tiles.tga");
    ASSERT_TRUE(strip);
    for (int a = 0; a < 25; ++a)
        for (int b = a + 1; b < 25; ++b) {
            int differing = 0;
            for (int y = 0; y < 40; ++y)
                for (int x = 0; x < 40; ++x)
                    differing +=
                        !(pixelAt(strip.get(), a * 40 + x, y) == pixelAt(strip.get(), b * 40 + x, y));
            EXPECT_GT(differing, 80) << "tiles " << a << " and " << b;
        }
}

TEST(AssetPictures, StreetAndRiverPiecesJoinAtTheEdgeMiddles) {
    // Streets (0..5) and rivers (8..13) reach exactly the edges their letters promise: the pixel
    // in the middle of each edge is road or water where the piece joins and grass where it doesn't.
    Bitmap strip = load("tiles.tga");
    ASSERT_TRUE(strip);
    auto grassy = [&](int code, int x, int y) {
        Rgb c = pixelAt(strip.get(), code * 40 + x, y);
        return c.g > c.r + 20 && c.g > c.b + 20;
    };
    // Joins per code: east, south, west, north.
    struct Piece {
        int code;
        bool e, s, w, n;
    };
    const Piece pieces[] = {{0, 1, 0, 1, 0},  {1, 0, 1, 0, 1},  {2, 1, 1, 0, 0},  {3, 0, 1, 1, 0},
                            {4, 1, 0, 0, 1},  {5, 0, 0, 1, 1},  {8, 1, 0, 1, 0},  {9, 0, 1, 0, 1},
                            {10, 1, 1, 0, 0}, {11, 0, 1, 1, 0}, {12, 1, 0, 0, 1}, {13, 0, 0, 1, 1}};
    for (const Piece& p : pieces) {
        EXPECT_EQ(!grassy(p.code, 39, 20), p.e) << "code " << p.code << " east";
        EXPECT_EQ(!grassy(p.code, 20, 39), p.s) << "code " << p.code << " south";
        EXPECT_EQ(!grassy(p.code, 0, 20), p.w) << "code " << p.code << " west";
        EXPECT_EQ(!grassy(p.code, 20, 0), p.n) << "code " << p.code << " north";
    }
}

TEST(AssetFont, IsAMonoFontWithEveryPrintableCharacter) {
    DATAFILE* data = load_datafile("font.dat");
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data[0].type, DAT_FONT);
    FONT* f = static_cast<FONT*>(data[0].dat);
    EXPECT_TRUE(is_mono_font(f));
    EXPECT_EQ(get_font_range_begin(f, -1), 32);
    EXPECT_GE(get_font_range_end(f, -1), 126);
    // Lines of the match panel are 20 pixels apart.
    EXPECT_GE(text_height(f), 12);
    EXPECT_LE(text_height(f), 19);
    // A real proportional face: every glyph has a width, 'W' is wider than 'i'.
    for (int c = 33; c < 127; ++c) {
        char s[2] = {static_cast<char>(c), 0};
        EXPECT_GT(text_length(f, s), 0) << "character " << c;
    }
    EXPECT_GT(text_length(f, "W"), text_length(f, "i"));
    // The longest notice of the game fits inside the message box.
    EXPECT_LE(text_length(f, "You reached the maximum of 50 units per player."), 330);
    unload_datafile(data);
}

TEST(AssetFont, DrawsGoldTextLegibly) {
    DATAFILE* data = load_datafile("font.dat");
    ASSERT_NE(data, nullptr);
    FONT* f = static_cast<FONT*>(data[0].dat);
    Bitmap page(create_bitmap(400, 40));
    const int parchment = makecol(238, 223, 184), gold = makecol(156, 103, 0);
    // Every printable character draws a glyph of its own: no two look alike.
    std::set<std::vector<bool>> shapes;
    for (int c = 33; c < 127; ++c) {
        clear_to_color(page.get(), parchment);
        char s[2] = {static_cast<char>(c), 0};
        textout_ex(page.get(), f, s, 0, 0, gold, -1);
        std::vector<bool> shape;
        for (int y = 0; y < text_height(f); ++y)
            for (int x = 0; x < 16; ++x)
                shape.push_back(getpixel(page.get(), x, y) == gold);
        EXPECT_TRUE(shapes.insert(shape).second) << "character " << c << " looks like another";
    }
    // A line of text is drawn in exactly the colour asked for, on a transparent background.
    clear_to_color(page.get(), parchment);
    textout_ex(page.get(), f, "You have 16000$.", 5, 5, gold, -1);
    int goldPixels = 0, other = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 400; ++x) {
            int c = getpixel(page.get(), x, y);
            if (c == gold)
                ++goldPixels;
            else if (c != parchment)
                ++other;
        }
    EXPECT_GT(goldPixels, 150);
    EXPECT_EQ(other, 0);
    unload_datafile(data);
}

TEST(AssetMusic, PlaylistListsAtLeastFourSongsThatLoad) {
    std::ifstream list("playlist.txt");
    ASSERT_TRUE(list);
    int count = 0;
    list >> count;
    EXPECT_GE(count, 4);
    std::string line;
    std::getline(list, line);
    for (int i = 0; i < count; ++i) {
        ASSERT_TRUE(std::getline(list, line));
        MIDI* song = load_midi(line.c_str());
        EXPECT_NE(song, nullptr) << line;
        if (song) destroy_midi(song);
    }
    MIDI* menu = load_midi("midi/menu.mid");
    EXPECT_NE(menu, nullptr);
    if (menu) destroy_midi(menu);
    SAMPLE* click = load_wav("click.wav");
    ASSERT_NE(click, nullptr);
    EXPECT_GT(click->len, 100u);
    EXPECT_LT(click->len, click->freq / 5u); // short
    destroy_sample(click);
}

TEST(AssetMusic, InstrumentsAreFoundBesideTheProgram) {
    std::ifstream cfg("allegro.cfg");
    ASSERT_TRUE(cfg);
    std::string all((std::istreambuf_iterator<char>(cfg)), std::istreambuf_iterator<char>());
    EXPECT_NE(all.find("[sound]"), std::string::npos);
    EXPECT_NE(all.find("patches = patches/default.cfg"), std::string::npos);
    // The index names a patch file for every instrument, and each of them is there.
    std::ifstream index("patches/default.cfg");
    ASSERT_TRUE(index);
    std::string line;
    int patches = 0;
    while (std::getline(index, line)) {
        std::istringstream words(line);
        std::string number, name;
        words >> number >> name;
        if (name.empty() || name == "begin_multipatch" || number == "end_multipatch") continue;
        ++patches;
        std::ifstream patch("patches/" + name + ".pat", std::ios::binary);
        char magic[8] = {};
        patch.read(magic, 8);
        EXPECT_EQ(std::string(magic, 8), "GF1PATCH") << name;
    }
    EXPECT_GE(patches, 4);
}

} // namespace
