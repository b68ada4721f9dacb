// The edited map as text and .zem files, and its problems: the same compile, check and decompile
// steps as mapc's.
#include "editor/mapfile.h"

#include "rules/board.h"
#include "rules/mapcheck.h"
#include "rules/mapcompile.h"
#include "rules/mapdecompile.h"

#include <fstream>
#include <iterator>
#include <sstream>

namespace {
// The size test comes first, so the unsigned subtraction never wraps. For example, "a.zem" ends
// with ".zem", while ".zem" does not end with "b.zem".
bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Reads the whole file as raw bytes. Only a failed open or a stream gone bad counts as failure;
// reaching the end of the file is the normal finish.
bool readFile(const std::string& path, std::string& contents) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    contents.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// The stream's state is checked after close(), so an error while flushing on close also reports
// false.
bool writeFile(const std::string& path, const char* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(data, static_cast<std::streamsize>(size));
    out.close();
    return static_cast<bool>(out);
}

// Columns and rows are counted from 1. For example, index 45 on a map 20 wide gives column 45 % 20
// + 1 = 6 and row 45 / 20 + 1 = 3, so "tile 6/3".
std::string tileName(int index, int width) {
    return "tile " + std::to_string(index % width + 1) + "/" + std::to_string(index / width + 1);
}
} // namespace

std::string textOf(const EditedMap& map) {
    return decompileZem(map.bytes()).text;
}

std::vector<char> compiledBytesOf(const std::string& text) {
    std::istringstream in(text);
    return compileTextMap(in).bytes;
}

std::vector<Problem> problemsOf(const EditedMap& map) {
    std::vector<Problem> problems;
    // The text has the sizes on its first line and row y of the map on line y + 2, one letter a
    // tile: a finding's place in it is a tile's place on the map.
    for (const Finding& finding : checkTextMap(textOf(map))) {
        Problem problem{-1, finding.warning, finding.message};
        const int row = finding.line - 2, column = finding.column - 1;
        if (row >= 0 && row < map.height() && column >= 0 && column < map.width())
            problem.tile = column + row * map.width();
        problems.push_back(std::move(problem));
    }
    // Unfit pieces are listed as warnings, so they show on the map but never keep the .zem from
    // being written.
    for (int index : map.unfitPieces()) {
        const Family family = familyOf(map.cells()[index]);
        const std::string tile = tileName(index, map.width());
        problems.push_back({index, true,
                            family == Family::Bridge ? "no bridge fits " + tile + ": met from both ways"
                                                     : std::string("no ") + (family == Family::River ? "river" : "road") +
                                                           " piece fits " + tile + ": a fork or crossing"});
    }
    return problems;
}

bool blocksCompiling(const std::vector<Problem>& problems) {
    for (const Problem& problem : problems)
        if (!problem.warning) return true;
    return false;
}

bool openMap(const std::string& path, EditedMap& map, std::string& why) {
    std::string contents;
    if (!readFile(path, contents)) {
        why = "cannot read " + path;
        return false;
    }
    std::vector<char> bytes;
    // A .zem is taken byte for byte; any other path goes through the same compile step mapc uses,
    // and its error becomes the reason.
    if (endsWith(path, ".zem")) {
        bytes.assign(contents.begin(), contents.end());
    } else {
        std::istringstream in(contents);
        CompiledMap compiled = compileTextMap(in);
        if (!compiled.error.empty()) {
            why = compiled.error;
            return false;
        }
        bytes = std::move(compiled.bytes);
    }
    // The sizes are read as signed bytes, so a width or height byte above 127 reads negative and
    // is refused along with maps smaller than the view. The three bytes are width, height and at
    // least one cell.
    if (bytes.size() < 3 || static_cast<signed char>(bytes[0]) < viewColumns ||
        static_cast<signed char>(bytes[1]) < viewRowCount) {
        why = "not a map the game plays (it needs at least " + std::to_string(viewColumns) + " x " +
              std::to_string(viewRowCount) + " tiles)";
        return false;
    }
    if (!map.loadBytes(bytes)) {
        why = "holds a tile code that no letter stands for";
        return false;
    }
    return true;
}

// Only a ".zem" or ".txt" ending is cut off. For example, "maps/a.zem" and "maps/a" both give
// "maps/a.txt" and "maps/a.zem".
SavePaths savePathsFor(const std::string& path) {
    std::string stem = path;
    if (endsWith(stem, ".zem") || endsWith(stem, ".txt")) stem.resize(stem.size() - 4);
    return {stem + ".txt", stem + ".zem"};
}

SaveResult saveMap(const EditedMap& map, const std::string& path) {
    SaveResult result;
    const SavePaths paths = savePathsFor(path);
    const std::string text = textOf(map);
    // The text is written before the check, so a map with errors still keeps the map maker's work
    // on disk.
    result.textWritten = writeFile(paths.text, text.data(), text.size());
    if (!result.textWritten) {
        result.why = "cannot write " + paths.text;
        return result;
    }
    if (blocksCompiling(problemsOf(map))) {
        result.why = "the map has problems: the .zem was not written";
        return result;
    }
    // The .zem is compiled from the same text just written, so the two files always match when
    // both are saved.
    const std::vector<char> bytes = compiledBytesOf(text);
    result.zemWritten = writeFile(paths.zem, bytes.data(), bytes.size());
    if (!result.zemWritten) result.why = "cannot write " + paths.zem;
    return result;
}
