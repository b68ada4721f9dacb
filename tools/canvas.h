// A small anti-aliased drawing surface for the asset builder: shapes, textures and TrueType text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Colour {
    float r = 0, g = 0, b = 0;
};

// Colour from 0..255 components.
constexpr Colour rgb(int r, int g, int b) {
    return Colour{r / 255.0f, g / 255.0f, b / 255.0f};
}
Colour mix(Colour a, Colour b, float t);
Colour shade(Colour c, float factor); // < 1 darker, > 1 lighter

struct Point {
    float x, y;
};

// Deterministic value noise in 0..1, smooth at the given scale (pixels per cell).
float valueNoise(float x, float y, float scale, uint32_t seed);
// Several octaves of value noise, 0..1.
float fractalNoise(float x, float y, float scale, uint32_t seed, int octaves = 4);
// A plain hash of integers to 0..1, for speckles.
float hashNoise(int x, int y, uint32_t seed);

enum class Align { Left, Centre, Right };

class Canvas {
  public:
    Canvas(int width, int height, bool transparent = false);

    int width() const { return w; }
    int height() const { return h; }

    // Paints colour c with opacity a over pixel (x, y).
    void blend(int x, int y, Colour c, float a);
    Colour at(int x, int y) const { return px[idx(x, y)]; }
    float alphaAt(int x, int y) const { return alpha[idx(x, y)]; }
    void set(int x, int y, Colour c, float a = 1.0f);

    void fill(Colour c);
    void rect(float x0, float y0, float x1, float y1, Colour c, float a = 1.0f);
    // Filled polygon with 4x4 supersampled edges.
    void polygon(const std::vector<Point>& points, Colour c, float a = 1.0f);
    void ellipse(float cx, float cy, float rx, float ry, Colour c, float a = 1.0f);
    void ring(float cx, float cy, float r, float width, Colour c, float a = 1.0f);
    void line(float x0, float y0, float x1, float y1, float width, Colour c, float a = 1.0f);
    void roundRect(float x0, float y0, float x1, float y1, float radius, Colour c, float a = 1.0f);
    // Outline of a rectangle, width pixels wide, drawn inside it.
    void frame(float x0, float y0, float x1, float y1, float width, Colour c, float a = 1.0f);
    // Raised (or sunken) bevel of the given width along the rectangle's inside edges.
    void bevel(int x0, int y0, int x1, int y1, int width, float strength, bool raised = true);

    // Multiplies every opaque pixel inside the rectangle by a noise texture around 1.
    void grain(int x0, int y0, int x1, int y1, float amount, float scale, uint32_t seed);

    // Draws another canvas at (x, y), honouring its transparency.
    void draw(const Canvas& other, int x, int y);

    // TrueType text. The face is a file of fonts-dejavu-core; size is the pixel height of an em.
    // y is the top of the text line. Returns the advance width.
    float text(const std::string& face, float size, float x, float y, const std::string& s, Colour c,
               Align align = Align::Left, float a = 1.0f);
    static float measure(const std::string& face, float size, const std::string& s);
    static float lineHeight(const std::string& face, float size);
    // Text with a soft darker shadow or halo beneath it.
    void textShadowed(const std::string& face, float size, float x, float y, const std::string& s, Colour c,
                      Colour shadow, Align align = Align::Left);

    // Writes a TGA with Allegro. Masked pictures turn every pixel below half opacity into the
    // mask colour magenta; the others are written opaque.
    void save(const std::string& path, bool masked) const;
    // Writes a 32-bit TGA that keeps the opacity of every pixel (for pictures outside the game).
    void saveTransparent(const std::string& path) const;

  private:
    int idx(int x, int y) const { return y * w + x; }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h; }

    int w, h;
    std::vector<Colour> px;
    std::vector<float> alpha;
};

// Where the DejaVu faces live; set once by the builder's main.
void setFontDirectory(const std::string& dir);
std::string fontPath(const std::string& fileName);
