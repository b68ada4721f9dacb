// The glyph grid from which the datafile tool makes font.dat.
#pragma once

#include <string>

// Renders printable ASCII (32..126) of a TrueType face at the given pixel size into an 8-bit grid
// picture: background 0, ink 1, cell borders 255. Returns false on failure.
bool buildFontGrid(const std::string& facePath, int pixelSize, const std::string& out);
