// mapc: compiles a text map (width, height, one letter per tile) into the game's binary .zem map;
// also checks a text map without compiling it, and writes a .zem map back as text.
#include "rules/mapcheck.h"
#include "rules/mapcompile.h"
#include "rules/mapdecompile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

// No map needs more: a .zem is 2 + 127 x 127 bytes (a few more are allowed and ignored), and a
// text map holds little more than one letter per tile.
constexpr std::size_t largestZem = 1 << 20;
constexpr std::size_t largestTextMap = 64 << 20;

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

// A whole file, at most `limit` bytes; fails with a message when it cannot be read or is longer.
std::vector<char> readWhole(const std::string& path, std::size_t limit, const char* what) {
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in) fail(path, std::string("cannot open the ") + what + ": " + systemReason());
    std::vector<char> bytes;
    char buffer[65536];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        bytes.insert(bytes.end(), buffer, buffer + in.gcount());
        if (bytes.size() > limit) fail(path, std::string("the ") + what + " is larger than any map can be");
    }
    if (in.bad()) fail(path, std::string("cannot read the ") + what + ": " + systemReason());
    return bytes;
}

constexpr const char* usage =
    "Usage: mapc FILE.txt              compile the text map into FILE.zem beside it\n"
    "       mapc --check FILE.txt      compile nothing; report each problem of the map with its\n"
    "                                  line and column, and exit with status 1 if there is any\n"
    "       mapc --decompile FILE.zem  write FILE.txt beside it: the text map that compiles back\n"
    "                                  to the same bytes (an existing FILE.txt is never replaced)\n"
    "       mapc --help                show this text\n";

int checkMode(const std::string& path) {
    const std::vector<char> bytes = readWhole(path, largestTextMap, "text map");
    const std::vector<Finding> findings = checkTextMap(std::string(bytes.begin(), bytes.end()));
    int problems = 0, warnings = 0;
    for (const Finding& finding : findings) {
        std::cout << path << ':';
        if (finding.line > 0) std::cout << finding.line << ':' << finding.column << ':';
        std::cout << (finding.warning ? " warning: " : " ") << finding.message << '\n';
        (finding.warning ? warnings : problems) += 1;
    }
    if (problems == 0 && warnings == 0)
        std::cout << path << ": no problems" << std::endl;
    else
        std::cout << path << ": " << problems << (problems == 1 ? " problem, " : " problems, ") << warnings
                  << (warnings == 1 ? " warning" : " warnings") << std::endl;
    return problems > 0 ? 1 : 0;
}

int decompileMode(const std::string& inputPath) {
    // The text map's name replaces the last three characters (the extension) with "txt".
    if (inputPath.size() < 3)
        fail(inputPath, "the path is too short to form the output name (it needs a three-letter extension)");
    const std::string outputPath = inputPath.substr(0, inputPath.size() - 3) + "txt";
    if (outputPath == inputPath) fail(inputPath, "the text map would be written onto the map itself");
    const DecompiledMap map = decompileZem(readWhole(inputPath, largestZem, "map"));
    if (!map.error.empty()) fail(inputPath, map.error);
    // A text map is a map maker's work: never replace one.
    std::error_code ignored;
    if (std::filesystem::exists(std::filesystem::symlink_status(outputPath, ignored)))
        fail(outputPath, "already exists; mapc does not replace a text map (move it away first)");
    for (const std::string& warning : map.warnings)
        std::cerr << "mapc: \"" << inputPath << "\": warning: " << warning << std::endl;
    writeMap(outputPath, std::vector<char>(map.text.begin(), map.text.end()));
    std::cout << "Finished" << std::endl;
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cout << "No Argument!" << std::endl;
        char answer;
        std::cin >> answer; // waits for one visible character; end of input ends the wait too
        return 0;
    }

    const std::string mode = argv[1];
    if (mode == "--help") {
        std::cout << usage << std::flush;
        return 0;
    }
    if (mode == "--check" || mode == "--decompile") {
        if (argc < 3) {
            std::cerr << "mapc: " << mode << " needs a file\n" << usage << std::flush;
            return 1;
        }
        return mode == "--check" ? checkMode(argv[2]) : decompileMode(argv[2]);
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
