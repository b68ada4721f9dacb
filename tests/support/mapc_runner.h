// A test fixture that runs the built mapc as a program inside a scratch folder of its own.
#pragma once

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

struct MapcOutcome {
    int status;
    std::string out, err;
};

class MapcRunner : public ::testing::Test {
  protected:
    void SetUp() override {
        folder =
            std::filesystem::temp_directory_path() /
            ("dravik-mapc-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
             "-" + std::to_string(getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    void write(const std::string& name, const std::string& bytes) {
        std::ofstream(folder / name, std::ios::binary) << bytes;
    }
    // A file's bytes; a relative path is taken inside the test folder.
    std::string read(const std::filesystem::path& path) {
        std::ifstream in(path.is_absolute() ? path : folder / path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Runs mapc inside the test folder with the given arguments and standard input.
    MapcOutcome run(const std::string& arguments, const std::string& input = "") {
        write(".stdin", input);
        std::string command = "cd '" + folder.string() + "' && timeout 20 '" RUN_DIR "/mapc' " + arguments +
                              " <.stdin >.stdout 2>.stderr";
        int status = std::system(command.c_str());
        MapcOutcome result{WIFEXITED(status) ? WEXITSTATUS(status) : -1, read(".stdout"), read(".stderr")};
        for (const char* name : {".stdin", ".stdout", ".stderr"})
            std::filesystem::remove(folder / name);
        return result;
    }
    // The files in the test folder, by name.
    std::vector<std::string> files() {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    std::filesystem::path folder;
};
