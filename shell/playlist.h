// The match's jukebox: the songs of "playlist.txt", played one after another.
#pragma once

#include <allegro.h>

#include <istream>
#include <string>
#include <vector>

class Playlist {
  public:
    // Reads "playlist.txt" and loads every song; a song that cannot be loaded is fatal.
    Playlist();
    ~Playlist();
    Playlist(const Playlist&) = delete;
    Playlist& operator=(const Playlist&) = delete;

    void play();
    void stop();
    void next();
    void previous();
    void tick();
    int currentIndex() const { return current; }

    // Reads the song paths of a list (the count line and the path lines); empty when the list is unusable.
    static std::vector<std::string> readList(std::istream& in);

    int current = 0;
    int playing = 0;
    int count = 0;
    std::vector<MIDI*> songs;
};
