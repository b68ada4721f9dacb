// The match's jukebox: reading "playlist.txt", loading its songs and switching between them.
#include "shell/playlist.h"

#include "shell/shell.h"

#include <fstream>

std::vector<std::string> Playlist::readList(std::istream& in) {
    int listed = 0;
    if (!(in >> listed) || listed < 1) return {};
    // At most two characters end the count line: a blank or a carriage return, then the line feed.
    for (int i = 0; i < 2; ++i) {
        int c = in.get();
        if (c == '\n' || c == std::char_traits<char>::eof()) break;
    }
    std::vector<std::string> paths;
    for (int i = 0; i < listed; ++i) {
        std::string line;
        bool missing = !std::getline(in, line);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        paths.push_back(line);
        // The first missing line reads as an empty path, which no song can be loaded from; the
        // count may be huge, so the list ends there.
        if (missing) break;
    }
    return paths;
}

Playlist::Playlist(const std::string& listPath) {
    std::ifstream file(listPath);
    if (!file) return;
    const std::vector<std::string> paths = readList(file);
    for (const std::string& path : paths) {
        MIDI* song = load_midi(path.c_str());
        if (!song) fatalError(errors::midiNotLoaded, path);
        songs.push_back(song);
    }
    count = static_cast<int>(songs.size());
}

Playlist::~Playlist() {
    for (MIDI* song : songs)
        destroy_midi(song);
}

void Playlist::play() {
    if (count == 0) {
        stopMidi(); // a match without music does not go on with the menu's
        return;
    }
    if (playing == 0) startMidi(songs[current], false);
    playing = 1;
}

void Playlist::stop() {
    if (count == 0) return;
    stopMidi();
    playing = 0;
}

void Playlist::next() {
    if (count == 0) return;
    current = (current + 1) % count;
    if (playing == 1) {
        stop();
        play();
    }
}

void Playlist::previous() {
    if (count == 0) return;
    current = (current + count - 1) % count;
    if (playing == 1) {
        stop();
        play();
    }
}

void Playlist::tick() {
    if (playing == 1 && midi_pos < 0) next();
}
