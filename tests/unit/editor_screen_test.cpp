// The map editor's screen without a display: what it asks before a save replaces files, where a map
// that cannot be written where it was opened goes, and the refusal of test play and of the fairness
// meter on a map with errors.
#include "app/editor.h"
#include "shell/seam.h"
#include "shell/shell.h"
#include "support/headless.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Castles and barracks for both sides, joined by a road: a map without errors.
EditedMap playableMap() {
    EditedMap map(20, 11);
    map.paint(1, 5, RedCastle, Brush::One, Symmetry::HalfTurn);
    map.paint(2, 4, RedBarracks, Brush::One, Symmetry::HalfTurn);
    map.paintLine(2, 5, 17, 5, StreetFirst, Brush::One, Symmetry::Off);
    return map;
}

class EditorScreenTest : public testing::Test {
  protected:
    void SetUp() override {
        resetShell();
        scriptBoxes(log);
        dir = fs::temp_directory_path() / ("dravik-editor-screen-" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        // Any screen of its own (the setup screen of a test play) is left at once with Esc and
        // counted; one that would not close ends the test.
        seam::idle = [this] {
            ++otherScreens;
            tickCount = 1;
            press(KEY_ESC);
            if (otherScreens > 2000) throw std::runtime_error("a screen of its own would not close");
        };
    }
    void TearDown() override {
        resetShell();
        fs::remove_all(dir);
    }

    // One tick with the keys up, then one with the keys held: a press the editor takes once.
    void pressKeys(EditorScreen& editor, std::initializer_list<int> keys) {
        releaseAll();
        tickCount = 1;
        editor.step();
        for (int scancode : keys)
            press(scancode);
        tickCount = 1;
        editor.step();
        releaseAll();
    }

    BoxLog log;
    fs::path dir;
    int otherScreens = 0;
};

// A save that would replace files the editor did not write asks first, naming them; no keeps both
// as they were. Once this session wrote them, saving again replaces them unasked.
TEST_F(EditorScreenTest, AsksBeforeASaveReplacesFiles) {
    std::ofstream(dir / "old.txt") << "the old text";
    std::ofstream(dir / "old.zem") << "the old map";
    EditorScreen editor(playableMap(), (dir / "old.txt").string());

    log.answers = {false};
    pressKeys(editor, {KEY_LCONTROL, KEY_S});
    EXPECT_EQ(log.messages, std::vector<std::string>{"Replace old.txt and old.zem?"});
    EXPECT_EQ(readText(dir / "old.txt"), "the old text");
    EXPECT_EQ(readText(dir / "old.zem"), "the old map");
    EXPECT_TRUE(editor.map().unsaved());

    log.messages.clear();
    log.answers = {true};
    pressKeys(editor, {KEY_LCONTROL, KEY_S});
    EXPECT_EQ(log.messages, std::vector<std::string>{"Replace old.txt and old.zem?"});
    EXPECT_EQ(readText(dir / "old.txt"), textOf(editor.map()));
    const std::vector<char> bytes = editor.map().bytes();
    EXPECT_EQ(readText(dir / "old.zem"), std::string(bytes.begin(), bytes.end()));
    EXPECT_FALSE(editor.map().unsaved());

    log.messages.clear();
    editor.map().paint(9, 2, Forest, Brush::One, Symmetry::Off);
    pressKeys(editor, {KEY_LCONTROL, KEY_S});
    EXPECT_TRUE(log.messages.empty());
    EXPECT_EQ(readText(dir / "old.txt"), textOf(editor.map()));
}

// A map opened where the player cannot write (the installed maps; here a folder under a plain file,
// which not even root can write into) is not saved there: the editor says so, and the next save
// offers a maps folder of the player's own, made for it, where the map is then saved.
TEST_F(EditorScreenTest, AnInstalledMapIsSavedInThePlayersOwnMapsFolder) {
    std::ofstream(dir / "installed") << "a plain file";
    const fs::path installedMaps = dir / "installed" / "maps";
    EditorScreen editor(playableMap(), (installedMaps / "Hills.zem").string());
    pressKeys(editor, {KEY_LCONTROL, KEY_S});
    EXPECT_EQ(log.messages, std::vector<std::string>{"Cannot write Hills.txt; Ctrl+S asks for a name"});

    const char* data = std::getenv("XDG_DATA_HOME");
    ASSERT_TRUE(data && *data);
    const std::string own = std::string(data) + "/dravik/maps/";
    EXPECT_EQ(mapSaveFolder(installedMaps.string()), own);
    EXPECT_TRUE(fs::is_directory(own));
    const SaveResult saved = saveMap(editor.map(), own + "Hills.txt");
    EXPECT_TRUE(saved.textWritten && saved.zemWritten) << saved.why;
    fs::remove(own + "Hills.txt");
    fs::remove(own + "Hills.zem");

    // A runnable folder whose maps the player may write keeps them there.
    fs::create_directories(dir / "maps");
    EXPECT_EQ(mapSaveFolder((dir / "maps").string()), (dir / "maps").string() + "/");
}

// Test play (T) and the fairness meter (R) refuse a map with errors with a notice, and neither the
// setup screen nor the meter's wars start.
TEST_F(EditorScreenTest, TestPlayAndTheMeterRefuseAMapWithErrors) {
    EditedMap broken = playableMap();
    broken.paint(1, 5, Grassland, Brush::One, Symmetry::Off); // no red castle
    EditorScreen editor(broken, (dir / "broken.txt").string());
    const struct {
        int scancode;
        const char* notice;
    } cases[] = {{KEY_T, "Test play needs a map without errors"},
                 {KEY_R, "The fairness meter needs a map without errors"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.notice);
        log.messages.clear();
        pressKeys(editor, {c.scancode});
        EXPECT_EQ(log.messages, std::vector<std::string>{c.notice});
        EXPECT_EQ(otherScreens, 0);
        EXPECT_FALSE(editor.meter().running());
        EXPECT_FALSE(editor.finished());
    }
    // The same keys on a map without errors do start them.
    EditorScreen sound(playableMap(), (dir / "sound.txt").string());
    log.messages.clear();
    pressKeys(sound, {KEY_R});
    EXPECT_TRUE(log.messages.empty());
    EXPECT_TRUE(sound.meter().running() || sound.meter().figures().wars > 0);
    sound.meter().stop();
    pressKeys(sound, {KEY_T});
    EXPECT_GT(otherScreens, 0);
}
} // namespace
