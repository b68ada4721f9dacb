// The asset builder: writes every picture, the font grid, the click, the music and the patch index
// that the game's runnable folder needs, from the sources in assets/ and the code in tools/; and
// the desktop icon into the work folder.
//
// Usage: assetbuilder RUN_DIR ASSETS_DIR FONT_DIR FREEPATS_DIR WORK_DIR
#include "canvas.h"
#include "fontgrid.h"
#include "music.h"
#include "pictures.h"

#include <allegro.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;

void buildHelpPages(const std::string& gfxDir);

namespace {

// A short wooden "tock": two damped partials and a breath of noise at the attack.
bool writeClick(const std::string& path) {
    const int rate = 22050;
    const int n = rate * 45 / 1000;
    std::vector<int16_t> samples(n);
    uint32_t seed = 12345;
    for (int i = 0; i < n; ++i) {
        double t = double(i) / rate;
        seed = seed * 1664525u + 1013904223u;
        double noise = ((seed >> 9) / double(1 << 23)) - 1.0;
        double v = 0.55 * std::sin(2 * M_PI * 1320 * t) * std::exp(-t * 160) +
                   0.35 * std::sin(2 * M_PI * 2750 * t) * std::exp(-t * 260) +
                   0.25 * noise * std::exp(-t * 900);
        double attack = std::min(1.0, i / 22.0);
        samples[i] = static_cast<int16_t>(std::lround(std::clamp(v * attack, -1.0, 1.0) * 22000));
    }
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    u32(36 + n * 2);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(n * 2);
    out.write(reinterpret_cast<const char*>(samples.data()), n * 2);
    return static_cast<bool>(out);
}

// The instruments for the software synthesizer: a GUS patch set of only the programs and drum
// keys the songs use, copied from freepats into RUN_DIR/patches with an index (default.cfg:
// programs counted from 1, drums in a multipatch block) that allegro.cfg points the library at.
// Patch files are named flat (t073 for program 73, d036 for drum key 36).
bool writePatchSet(const std::string& freepats, const std::string& runDir, const std::set<int>& programs,
                   const std::set<int>& drumKeys) {
    std::map<int, fs::path> tones, drums;
    for (auto [dirName, table] :
         {std::pair<const char*, std::map<int, fs::path>*>{"Tone_000", &tones}, {"Drum_000", &drums}}) {
        fs::path dir = fs::path(freepats) / dirName;
        if (!fs::is_directory(dir)) {
            std::fprintf(stderr, "assetbuilder: no freepats patches in %s\n", dir.c_str());
            return false;
        }
        for (auto& entry : fs::directory_iterator(dir)) {
            std::string name = entry.path().filename().string();
            if (entry.path().extension() != ".pat" || name.size() < 4) continue;
            (*table)[std::stoi(name.substr(0, 3))] = entry.path();
        }
    }
    fs::path out = fs::path(runDir) / "patches";
    fs::remove_all(out);
    fs::create_directories(out);
    std::ofstream index(out / "default.cfg");
    char name[8];
    auto copy = [&](const fs::path& from, const char* to) {
        std::error_code ec;
        fs::copy_file(from, out / (std::string(to) + ".pat"), fs::copy_options::overwrite_existing, ec);
        if (ec)
            std::fprintf(stderr, "assetbuilder: cannot copy %s: %s\n", from.c_str(), ec.message().c_str());
        return !ec;
    };
    long bytes = 0;
    for (int program : programs) {
        auto it = tones.find(program);
        if (it == tones.end()) {
            std::fprintf(stderr, "assetbuilder: freepats has no instrument for program %d\n", program);
            return false;
        }
        std::snprintf(name, sizeof name, "t%03d", program);
        if (!copy(it->second, name)) return false;
        bytes += static_cast<long>(fs::file_size(it->second));
        index << program + 1 << " " << name << "\n";
    }
    index << "129 begin_multipatch default blank\n";
    for (int key : drumKeys) {
        auto it = drums.find(key);
        if (it == drums.end()) {
            std::fprintf(stderr, "assetbuilder: freepats has no drum for key %d\n", key);
            return false;
        }
        std::snprintf(name, sizeof name, "d%03d", key);
        if (!copy(it->second, name)) return false;
        bytes += static_cast<long>(fs::file_size(it->second));
        index << key << " " << name << "\n";
    }
    index << "end_multipatch\n";
    std::printf("assetbuilder: patches/ with %zu instruments and %zu drums, %ld KB\n", programs.size(),
                drumKeys.size(), bytes / 1024);
    return static_cast<bool>(index);
}

bool buildMusic(const std::string& assets, const std::string& runDir, std::set<int>& programs,
                std::set<int>& drumKeys) {
    fs::create_directories(fs::path(runDir) / "midi");
    std::ifstream list(fs::path(assets) / "music" / "songs.txt");
    if (!list) {
        std::fprintf(stderr, "assetbuilder: no music/songs.txt\n");
        return false;
    }
    // songs.txt: "menu NAME" once, then "song NAME" for every song of the playlist, in order.
    std::vector<std::string> playlist;
    std::string kind, name;
    while (list >> kind >> name) {
        Score score;
        if (!parseScore((fs::path(assets) / "music" / (name + ".score")).string(), score)) return false;
        for (const ScoreTrack& track : score.tracks) {
            if (track.channel != 9)
                programs.insert(track.program);
            else
                for (const NoteEvent& n : track.notes)
                    drumKeys.insert(n.key);
        }
        std::string file = kind == "menu" ? "menu.mid" : name + ".mid";
        if (!writeMidi((fs::path(runDir) / "midi" / file).string(), score)) return false;
        std::printf("assetbuilder: midi/%s \"%s\", %d tracks, %.0f s\n", file.c_str(), score.title.c_str(),
                    static_cast<int>(score.tracks.size()), scoreSeconds(score));
        if (kind == "song") playlist.push_back("midi/" + file);
    }
    std::ofstream out(fs::path(runDir) / "playlist.txt");
    out << playlist.size() << "\n";
    for (auto& p : playlist)
        out << p << "\n";
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: assetbuilder RUN_DIR ASSETS_DIR FONT_DIR FREEPATS_DIR WORK_DIR\n");
        return 2;
    }
    std::string runDir = argv[1], assets = argv[2], fontDir = argv[3], freepats = argv[4], work = argv[5];
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) {
        std::fprintf(stderr, "assetbuilder: Allegro could not start\n");
        return 1;
    }
    set_color_depth(32);
    set_color_conversion(COLORCONV_NONE);
    setFontDirectory(fontDir);
    std::string gfx = runDir + "/GFX";
    fs::create_directories(gfx);
    fs::create_directories(work);

    buildTiles(gfx);
    buildUnits(gfx);
    buildButtons(gfx);
    buildScreens(gfx);
    buildPanels(gfx);
    buildSmallPictures(gfx);
    buildHelpPages(gfx);
    // The desktop icon in the sizes the menus ask for (tools/CMakeLists.txt turns them into PNG).
    fs::create_directories(work + "/icons");
    for (int size : {32, 48, 64, 128, 256})
        buildIcon(work + "/icons/dravik-" + std::to_string(size) + ".tga", size);
    if (!buildFontGrid(fontDir + "/DejaVuSansCondensed-Bold.ttf", 13, work + "/fontgrid.pcx")) return 1;
    if (!writeClick(runDir + "/click.wav")) return 1;
    std::set<int> programs, drumKeys;
    if (!buildMusic(assets, runDir, programs, drumKeys)) return 1;
    if (!writePatchSet(freepats, runDir, programs, drumKeys)) return 1;
    return 0;
}
