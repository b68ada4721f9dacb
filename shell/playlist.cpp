// The match's jukebox.
// NOT BUILT YET: placeholder so the game links while this area is written.
#include "shell/playlist.h"
Playlist::Playlist() {}
Playlist::~Playlist() {}
void Playlist::play() {}
void Playlist::stop() {}
void Playlist::next() {}
void Playlist::previous() {}
void Playlist::tick() {}
std::vector<std::string> Playlist::readList(std::istream&) { return {}; }
