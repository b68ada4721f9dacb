// mapc: compiles a text map (width, height, one letter per tile) into the game's binary .zem map.
#include "compile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

[[noreturn]] void fail(const std::string& path, const std::string& reason) {
    std::cerr << "mapc: \"" << path << "\": " << reason << std::endl;
    std::exit(1);
}

std::string systemReason() {
    return errno != 0 ? std::strerror(errno) : "unknown error";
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

    const CompiledMap map = compileTextMap(in);
    if (!map.error.empty()) fail(inputPath, map.error);
    for (const std::string& warning : map.warnings)
        std::cerr << "mapc: \"" << inputPath << "\": warning: " << warning << std::endl;

    writeMap(outputPath, map.bytes);
    std::cout << "Finished" << std::endl;
    return 0;
}
