// The match's jukebox: reading the list in its file shapes, loading the songs, and the
// wrap-around and on/off rules of its operations.
#include "shell/playlist.h"
#include "shell/seam.h"
#include "support/headless.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {
using Paths = std::vector<std::string>;

// Hands the text to Playlist::readList through a string stream, so each case below is read the way
// a file's contents would be.
Paths readList(const std::string& text) {
    std::istringstream in(text);
    return Playlist::readList(in);
}

TEST(PlaylistReader, ReadsTheDescribedFileShapes) {
    // A path of 98 characters and one of 300 check that a long path comes back whole; the
    // 98-character one also ends in "\r\n", and only the carriage return is dropped.
    const std::string long98(98, 'a'), long300 = "midi/" + std::string(295, 'b');
    struct Case {
        const char* name;
        std::string text;
        Paths paths;
    };
    const Case cases[] = {
        {"count and paths", "3\na.mid\nb.mid\nc.mid\nlater lines are ignored\n", {"a.mid", "b.mid", "c.mid"}},
        {"carriage returns", "2\r\na.mid\r\nb.mid\r\n", {"a.mid", "b.mid"}},
        {"blanks and line ends before the count", " \n\n  2\nx\ny", {"x", "y"}},
        {"one blank after the count", "1 \nsong.mid\n", {"song.mid"}},
        {"two blanks after the count leave an empty first path", "2  \na.mid\nb.mid\n", {"", "a.mid"}},
        {"a path of 98 characters", "1\n" + long98 + "\r\n", {long98}},
        {"a longer path", "2\n" + long300 + "\nz.mid\n", {long300, "z.mid"}},
        {"blanks inside a path stay", "1\nmy songs/a b.mid\n", {"my songs/a b.mid"}},
        {"fewer lines than the count end with an empty path", "5\na.mid\n", {"a.mid", ""}},
        {"a huge count with no lines", "2000000000\n", {""}},
        {"no number", "songs\na.mid\n", {}},
        {"count 0", "0\na.mid\n", {}},
        {"negative count", "-1\na.mid\n", {}},
        {"empty file", "", {}},
    };
    // The count comes first, and blank lines before it are skipped. One blank after it is allowed,
    // but a second leaves an empty first path. Reading stops at the end of the text with one empty
    // path even when the count asks for more, so "2000000000" gives {""}. Text with no number, or
    // a count of 0 or less, gives no paths.
    for (const Case& c : cases)
        EXPECT_EQ(readList(c.text), c.paths) << c.name;
}

// A small MIDI file of one note, enough for load_midi.
void writeSong(const fs::path& path) {
    const unsigned char bytes[] = {'M', 'T', 'h', 'd',  0,   0,   0, 6,    0,    0,  0, 1,
                                   0,   96,  'M', 'T',  'r', 'k', 0, 0,    0,    12, 0, 0x90,
                                   60,  64,  96,  0x80, 60,  64,  0, 0xFF, 0x2F, 0};
    // Written in binary mode, so no line-end translation changes the bytes on the way to the file.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

// Each test gets its own directory in the temporary directory, named after the test. It is emptied
// before the test and removed after it, so files left by an earlier run cannot mix in.
class PlaylistSongs : public testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("dravik-list-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        fs::remove_all(dir);
        // Resets both globals the tests set. Otherwise a later test would see an ended song, or
        // the music hook would call back into a fixture and list that no longer exist.
        midi_pos = -1;
        seam::music = nullptr;
    }
    // From now on, what the jukebox asks of the library: "play N" for song N of the list ("loop N"
    // when looped), "stop" for a stop.
    void record(const Playlist& list) {
        // The hook holds the list by reference, so the list must outlive the recording; TearDown
        // clears the hook. A null song counts as a stop. Any other song is named by its place in
        // list.songs.
        seam::music = [this, &list](MIDI* song, bool loop) {
            if (!song) {
                calls.push_back("stop");
                return;
            }
            auto found = std::find(list.songs.begin(), list.songs.end(), song);
            calls.push_back((loop ? "loop " : "play ") + std::to_string(found - list.songs.begin()));
        };
    }
    // The calls recorded since the last look.
    Paths taken() { return std::exchange(calls, {}); }
    Paths calls;
    // A list of `songs` songs that exist; returns its path.
    std::string makeList(int songs, const std::string& extraLine = "") {
        std::ofstream list(dir / "playlist.txt");
        // The extra line counts toward the number at the top, so it is read as one more path. For
        // example, makeList(1, "nowhere.mid") writes the count 2.
        list << songs + (extraLine.empty() ? 0 : 1) << "\r\n";
        for (int i = 0; i < songs; ++i) {
            fs::path song = dir / ("song" + std::to_string(i) + ".mid");
            writeSong(song);
            list << song.string() << "\r\n";
        }
        if (!extraLine.empty()) list << extraLine << "\n";
        return (dir / "playlist.txt").string();
    }
    fs::path dir;
};

TEST_F(PlaylistSongs, LoadsEverySongAndStartsSwitchedOff) {
    Playlist list(makeList(3));
    EXPECT_EQ(list.count, 3);
    ASSERT_EQ(list.songs.size(), 3u);
    for (MIDI* song : list.songs)
        EXPECT_NE(song, nullptr);
    // A new list points at its first song and is switched off until play is called.
    EXPECT_EQ(list.currentIndex(), 0);
    EXPECT_EQ(list.playing, 0);
}

TEST_F(PlaylistSongs, WrapsAroundAndKeepsItsPlaceWhileOff) {
    Playlist list(makeList(3));
    // From index 0 of three songs, previous wraps to 2, and next from 2 wraps back to 0.
    list.previous();
    EXPECT_EQ(list.currentIndex(), 2);
    list.next();
    EXPECT_EQ(list.currentIndex(), 0);
    list.play();
    list.stop();
    list.next();
    list.next();
    EXPECT_EQ(list.playing, 0);
    EXPECT_EQ(list.currentIndex(), 2);
    list.play();
    EXPECT_EQ(list.playing, 1);
    list.next(); // while on, the next song starts and the jukebox stays on
    EXPECT_EQ(list.currentIndex(), 0);
    EXPECT_EQ(list.playing, 1);

    Playlist one(makeList(1));
    one.play();
    one.next();
    one.previous();
    EXPECT_EQ(one.currentIndex(), 0);
    EXPECT_EQ(one.playing, 1);
}

TEST_F(PlaylistSongs, PlaysEachSongOnceFromItsStart) {
    Playlist list(makeList(3));
    record(list);
    list.play();
    EXPECT_EQ(taken(), Paths{"play 0"}) << "once, not looped";
    list.play();
    EXPECT_EQ(taken(), Paths{}) << "play while on does not restart the song";
    list.next();
    EXPECT_EQ(taken(), (Paths{"stop", "play 1"}));
    list.previous();
    list.previous();
    EXPECT_EQ(taken(), (Paths{"stop", "play 0", "stop", "play 2"}));
    // The index is 2 here, so a song that has ended wraps the list to 0, as a stop followed by
    // "play 0".
    midi_pos = -5;
    list.tick();
    EXPECT_EQ(taken(), (Paths{"stop", "play 0"})) << "the next song after the last one ended";

    list.stop();
    list.next();
    list.next();
    list.previous();
    // The index is 0 after the tick. While off, the moves go 0 to 1 to 2 and back to 1, and only
    // the stop reaches the library; play then starts song 1.
    EXPECT_EQ(taken(), Paths{"stop"}) << "while off only the index moves";
    list.play();
    EXPECT_EQ(taken(), Paths{"play 1"});

    Playlist one(makeList(1));
    record(one);
    one.play();
    one.next();
    one.previous();
    // With one song, every move wraps to index 0, which is stopped and started again.
    EXPECT_EQ(taken(), (Paths{"play 0", "stop", "play 0", "stop", "play 0"})) << "one song starts again";
}

TEST_F(PlaylistSongs, MovesOnOnlyWhenOnAndTheSongHasEnded) {
    Playlist list(makeList(2));
    midi_pos = -5; // the silent driver's value after a song's end
    list.tick();
    EXPECT_EQ(list.currentIndex(), 0); // switched off: nothing moves
    list.play();
    midi_pos = 120;
    // While on, a non-negative position means the song is still playing, so tick leaves the index
    // alone.
    list.tick();
    EXPECT_EQ(list.currentIndex(), 0);
    midi_pos = -5;
    list.tick();
    EXPECT_EQ(list.currentIndex(), 1);
    list.tick();
    EXPECT_EQ(list.currentIndex(), 0);
}

TEST_F(PlaylistSongs, WithoutAUsableListThereIsNoMusicAndNoFailure) {
    // A list with no number, a count of 0 or a negative count loads no songs.
    for (const std::string& text : {std::string("none\n"), std::string("0\n"), std::string("-3\n")}) {
        std::ofstream(dir / "bad.txt") << text;
        Playlist list((dir / "bad.txt").string());
        EXPECT_EQ(list.count, 0) << text;
    }
    Playlist missing((dir / "missing.txt").string());
    EXPECT_EQ(missing.count, 0);
    // Every operation on an empty list returns without touching the library or the index.
    missing.play();
    missing.next();
    missing.previous();
    midi_pos = -5;
    missing.tick();
    missing.stop();
    EXPECT_EQ(missing.currentIndex(), 0);
    EXPECT_EQ(missing.playing, 0);
}

TEST_F(PlaylistSongs, ASongThatCannotBeLoadedIsFatal) {
    // The threadsafe style runs the death test in a newly started copy of the test program rather
    // than in a fork of this one.
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    const std::string list = makeList(1, "nowhere.mid");
    EXPECT_EXIT(Playlist{list}, testing::ExitedWithCode(1),
                "Error011: Midi file \"nowhere.mid\" could not be loaded");
    std::ofstream(dir / "short.txt") << "2\n" << (dir / "song0.mid").string() << "\n";
    // The count says 2 but only one path follows, so the second path is empty; its load fails, and
    // the message quotes the empty name.
    EXPECT_EXIT(Playlist{(dir / "short.txt").string()}, testing::ExitedWithCode(1),
                "Error011: Midi file \"\" could not be loaded");
}
} // namespace
