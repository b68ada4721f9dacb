// The asset builder: writes every picture, the font grid, the click, the music and the patch index
// that the game's runnable folder needs, from the sources in assets/ and the code in tools/.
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
                   0.35 * std::sin(2 * M_PI * 2750 * t) * std::exp(-t * 260) + 0.25 * noise * std::exp(-t * 900);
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

// Allegro's patch grabber reads the index of a GUS patch set (programs counted from 1, drums in a
// multipatch block), not the TiMidity index Debian's freepats ships. This writes one from the
// patch files themselves, named NNN_Name.pat by program (melodic) or key (drums).
bool writeGusIndex(const std::string& freepats, const std::string& workDir) {
    std::map<int, std::string> tones, drums;
    for (auto [dirName, table] : {std::pair<const char*, std::map<int, std::string>*>{"Tone_000", &tones}, {"Drum_000", &drums}}) {
        fs::path dir = fs::path(freepats) / dirName;
        if (!fs::is_directory(dir)) {
            std::fprintf(stderr, "assetbuilder: no freepats patches in %s\n", dir.c_str());
            return false;
        }
        for (auto& entry : fs::directory_iterator(dir)) {
            std::string name = entry.path().filename().string();
            if (entry.path().extension() != ".pat" || name.size() < 4) continue;
            (*table)[std::stoi(name.substr(0, 3))] = std::string(dirName) + "/" + entry.path().stem().string();
        }
        // The grabber resolves patch names relative to the index: link the folders beside it.
        fs::path link = fs::path(workDir) / dirName;
        std::error_code ec;
        fs::remove(link, ec);
        fs::create_directory_symlink(dir, link, ec);
        if (ec) {
            std::fprintf(stderr, "assetbuilder: cannot link %s: %s\n", link.c_str(), ec.message().c_str());
            return false;
        }
    }
    std::ofstream out(fs::path(workDir) / "default.cfg");
    for (auto& [program, name] : tones) out << program + 1 << " " << name << "\n";
    out << "129 begin_multipatch default blank\n";
    for (auto& [key, name] : drums) out << key << " " << name << "\n";
    out << "end_multipatch\n";
    return static_cast<bool>(out);
}

bool buildMusic(const std::string& assets, const std::string& runDir) {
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
        std::string file = kind == "menu" ? "menu.mid" : name + ".mid";
        if (!writeMidi((fs::path(runDir) / "midi" / file).string(), score)) return false;
        std::printf("assetbuilder: midi/%s \"%s\", %d tracks, %.0f s\n", file.c_str(), score.title.c_str(),
                    static_cast<int>(score.tracks.size()), scoreSeconds(score));
        if (kind == "song") playlist.push_back("midi/" + file);
    }
    std::ofstream out(fs::path(runDir) / "playlist.txt");
    out << playlist.size() << "\n";
    for (auto& p : playlist) out << p << "\n";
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
    if (!buildFontGrid(fontDir + "/DejaVuSans-Bold.ttf", 13, work + "/fontgrid.tga")) return 1;
    if (!writeClick(runDir + "/click.wav")) return 1;
    if (!buildMusic(assets, runDir)) return 1;
    if (!writeGusIndex(freepats, work)) return 1;
    return 0;
}
