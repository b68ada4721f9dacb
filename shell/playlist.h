// The match's jukebox: the songs of "playlist.txt", played one after another.
#pragma once

#include <allegro.h>

#include <istream>
#include <string>
#include <vector>

class Playlist {
  public:
    // Reads the list and loads every song; a song that cannot be loaded is fatal. A list that is
    // missing or does not start with a count of at least 1 gives a jukebox without songs, whose
    // operations do nothing (a match without music).
    explicit Playlist(const std::string& listPath = "playlist.txt");
    ~Playlist();
    Playlist(const Playlist&) = delete;
    Playlist& operator=(const Playlist&) = delete;

    void play();
    void stop();
    void next();
    void previous();
    // Once a second: while switched on, moves to the next song when the current one has ended.
    void tick();
    int currentIndex() const { return current; }

    // The song paths of a list: the count line, then one path per line, a carriage return before
    // the line feed not part of it. A list shorter than its count ends with one empty path (the
    // first missing line); the result is empty when there is no usable count.
    static std::vector<std::string> readList(std::istream& in);

    int current = 0;
    int playing = 0;
    int count = 0;
    std::vector<MIDI*> songs;
};
