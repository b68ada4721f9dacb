// The folder of a saved game: beside a map the player may write, else in Dravik's folder of the
// player's data folder under the same name, which is made when it is missing.
#include "match/match.h"
#include "match/savefolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// mapFolder keeps the path up to the last separator: a bare name gives ".", a file at the root
// gives "/", and spaces stay as written.
TEST(SaveFolder, MapFolderOfEveryKindOfPath) {
    const struct {
        const char* mapPath;
        const char* folder;
    } cases[] = {
        {"maps/hills.zem", "maps"},
        {"hills.zem", "."},
        {"/hills.zem", "/"},
        {"/usr/share/dravik/maps/Delta.zem", "/usr/share/dravik/maps"},
        {"my maps/a b.zem", "my maps"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(savefolder::mapFolder(c.mapPath), c.folder) << c.mapPath;
}

// An XDG value counts only when it is absolute; otherwise home plus ".local/share" is used, and a
// home that is unset or relative gives an empty folder, as in the last two fallback cases.
TEST(SaveFolder, PlayerFolderFollowsXdgDataHomeThenHome) {
    const struct {
        const char* xdg;
        const char* home;
        const char* folder;
    } cases[] = {
        {"/data/me", "/home/me", "/data/me/dravik"},
        {nullptr, "/home/me", "/home/me/.local/share/dravik"},
        {"", "/home/me", "/home/me/.local/share/dravik"},
        {"relative/data", "/home/me", "/home/me/.local/share/dravik"},
        {nullptr, nullptr, ""},
        {nullptr, "relative", ""},
        {"/data/me", nullptr, "/data/me/dravik"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(savefolder::playerFolder(c.xdg, c.home), c.folder)
            << (c.xdg ? c.xdg : "(unset)") << " " << (c.home ? c.home : "(unset)");
}

// When the flag is true, ".sav" is appended to the full map path; when false, only the map's file
// name joins the player folder, so "maps/MicroZem.zem" with "/d/dravik" gives
// "/d/dravik/MicroZem.zem.sav".
TEST(SaveFolder, TheSaveKeepsItsNameInEitherFolder) {
    EXPECT_EQ(savefolder::saveNameIn("maps/hills.zem", true, "/home/me/.local/share/dravik"),
              "maps/hills.zem.sav");
    EXPECT_EQ(
        savefolder::saveNameIn("/usr/share/dravik/maps/Delta.zem", false, "/home/me/.local/share/dravik"),
        "/home/me/.local/share/dravik/Delta.zem.sav");
    EXPECT_EQ(savefolder::saveNameIn("maps/MicroZem.zem", false, "/d/dravik"), "/d/dravik/MicroZem.zem.sav");
    EXPECT_EQ(savefolder::saveNameIn("hills.zem", false, "/d/dravik"), "/d/dravik/hills.zem.sav");
}

TEST(SaveFolder, MissingFoldersAreMadePrivate) {
    const fs::path root = fs::temp_directory_path() / "dravik-savefolder";
    // Clearing the root first keeps a folder left by an earlier run from passing the creation
    // check.
    fs::remove_all(root);
    fs::create_directories(root);
    const fs::path folder = root / "home with space" / ".local" / "share" / "dravik";
    ASSERT_TRUE(savefolder::makeFolders(folder.string()));
    EXPECT_TRUE(fs::is_directory(folder));
    struct stat info;
    ASSERT_EQ(stat(folder.c_str(), &info), 0);
    // Masking with 0777 drops the file-type bits, so 0700 means read, write and search for the
    // owner only.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    // A second call finds it there; a file in the way is no folder.
    EXPECT_TRUE(savefolder::makeFolders(folder.string()));
    std::ofstream(root / "file") << "x";
    // A regular file at the path, or as a parent of it, makes makeFolders fail rather than
    // succeed.
    EXPECT_FALSE(savefolder::makeFolders((root / "file").string()));
    EXPECT_FALSE(savefolder::makeFolders((root / "file" / "below").string()));
    fs::remove_all(root);
}

TEST(SaveFolder, AWritableOrMissingMapFolderKeepsTheSaveBesideTheMap) {
    const fs::path root = fs::temp_directory_path() / "dravik-savefolder-beside";
    fs::remove_all(root);
    fs::create_directories(root / "maps");
    EXPECT_EQ(saveFileName((root / "maps" / "hills.zem").string()),
              (root / "maps" / "hills.zem.sav").string());
    EXPECT_EQ(saveFileName((root / "gone" / "hills.zem").string()),
              (root / "gone" / "hills.zem.sav").string());
    // saveFileName returns the path beside the map even when the map's folder is missing, and it
    // does not create that folder.
    EXPECT_FALSE(fs::exists(root / "gone"));
    fs::remove_all(root);
}

} // namespace
