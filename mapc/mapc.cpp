// mapc: compiles a text map (width, height, one letter per tile) into the game's binary .zem map.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

// A tile's letter is its code's position in this alphabet; the game reads the same codes.
constexpr const char* mapAlphabet = "sStTeEbBrRiIvV-GnlLNaAmuU";
constexpr int alphabetSize = 25;
// Both sizes are stored as signed bytes, so a map can be at most 127 tiles wide and high.
constexpr int largestSize = 127;

[[noreturn]] void fail(const std::string& path, const std::string& reason) {
    std::cerr << "mapc: \"" << path << "\": " << reason << std::endl;
    std::exit(1);
}

std::string systemReason() {
    return errno != 0 ? std::strerror(errno) : "unknown error";
}

int codeOf(char letter) {
    for (int code = 0; code < alphabetSize; ++code)
        if (mapAlphabet[code] == letter) return code;
    return -1;
}

// Writes the whole map to a scratch file beside the target and renames it into place, so that a
// failure never leaves a partial map (and never spoils an older map of the same name).
void writeMap(const std::string& outputPath, const std::vector<char>& bytes) {
    const std::string scratchPath = outputPath + ".tmp";
    errno = 0;
    std::ofstream out(scratchPath, std::ios::binary | std::ios::trunc);
    if (!out) fail(outputPath, "cannot create the output file: " + systemReason());
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
        std::string reason = systemReason();
        std::remove(scratchPath.c_str());
        fail(outputPath, "cannot write the output file: " + reason);
    }
    errno = 0;
    if (std::rename(scratchPath.c_str(), outputPath.c_str()) != 0) {
        std::string reason = systemReason();
        std::remove(scratchPath.c_str());
        fail(outputPath, "cannot write the output file: " + reason);
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cout << "No Argument!" << std::endl;
        char answer;
        std::cin >> answer; // waits for one visible character; end of input ends the wait too
        return 0;
    }

    const std::string inputPath = argv[1];
    // The output name replaces the last three characters (the extension) with "zem".
    if (inputPath.size() < 3)
        fail(inputPath, "the path is too short to form the output name (it needs a three-letter extension)");
    const std::string outputPath = inputPath.substr(0, inputPath.size() - 3) + "zem";
    if (outputPath == inputPath)
        fail(inputPath, "the map would be compiled onto itself (give the text map another extension, "
                        "for example .txt)");

    errno = 0;
    std::ifstream in(inputPath);
    if (!in) fail(inputPath, "cannot open the text map: " + systemReason());

    int width = 0, height = 0;
    in >> width >> height;
    if (in.bad()) fail(inputPath, "cannot read the text map: " + systemReason());
    if (!in) fail(inputPath, "the text map does not begin with two integers (width and height)");
    if (width < 1 || width > largestSize || height < 1 || height > largestSize)
        fail(inputPath, "the map is " + std::to_string(width) + " x " + std::to_string(height) +
                            " tiles; width and height must each be 1 to " + std::to_string(largestSize));

    std::vector<char> bytes{static_cast<char>(width), static_cast<char>(height)};
    // Blanks, line breaks and other control characters and every byte from 128 up only lay the
    // map out; any other character that is not a tile letter is dropped.
    char letter;
    while (in.get(letter)) {
        if (static_cast<signed char>(letter) < 33) continue;
        int code = codeOf(letter);
        if (code >= 0) bytes.push_back(static_cast<char>(code));
    }
    if (in.bad()) fail(inputPath, "cannot read the text map: " + systemReason());

    const long letters = static_cast<long>(bytes.size()) - 2;
    const long cells = static_cast<long>(width) * height;
    if (letters != cells)
        std::cerr << "mapc: \"" << inputPath << "\": warning: " << letters << " tile letters for a " << width
                  << " x " << height << " map (" << cells << " cells); the game "
                  << (letters == 0      ? "cannot load a map without cells"
                      : letters < cells ? "repeats the last letter to fill it"
                                        : "ignores the extra letters")
                  << std::endl;
    // The game shows a 20 x 11 tile view and refuses smaller maps.
    if (width < 20 || height < 11)
        std::cerr << "mapc: \"" << inputPath << "\": warning: the game needs a map of at least 20 x 11 tiles"
                  << std::endl;

    writeMap(outputPath, bytes);
    std::cout << "Finished" << std::endl;
    return 0;
}
