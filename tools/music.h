// Scores in the game's small text notation, and the standard MIDI files made from them.
#pragma once

#include <set>
#include <string>
#include <vector>

struct NoteEvent {
    long start;  // in ticks, 480 to a quarter note
    long length; // in ticks
    int channel;
    int key;
    int velocity;
};

struct ScoreTrack {
    std::string name;
    int channel = 0;
    int program = 0; // General MIDI program, 0-based
    int volume = 100;
    int pan = 64;
    int reverb = 40;
    std::vector<NoteEvent> notes;
    long end = 0; // ticks: where the track's last note or rest ends
};

struct Score {
    std::string title;
    int tempo = 100; // quarter notes per minute
    std::vector<ScoreTrack> tracks;
    long length = 0; // ticks
};

constexpr int ticksPerQuarter = 480;

// Reads a score; on a mistake prints file, line and reason and returns false.
bool parseScore(const std::string& path, Score& score);
// Writes a format 1 standard MIDI file.
bool writeMidi(const std::string& path, const Score& score);
// Seconds the score lasts.
double scoreSeconds(const Score& score);
