// A cut font.dat is refused before the library's datafile loader reads it (that loader crashes on
// one); the whole file passes.
#include "shell/shell.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

TEST(Datafile, TheFontPassesWholeAndFailsCutAnywhere) {
    std::ifstream in("font.dat", std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 16u);
    EXPECT_TRUE(datafileComplete("font.dat"));
    EXPECT_FALSE(datafileComplete("no-such-font.dat"));
    const std::string cut = testing::TempDir() + "cut-font.dat";
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        std::ofstream(cut, std::ios::binary | std::ios::trunc)
            .write(bytes.data(), static_cast<std::streamsize>(size));
        EXPECT_FALSE(datafileComplete(cut)) << "cut after " << size << " bytes";
        if (HasFailure()) break;
    }
    std::remove(cut.c_str());
}
