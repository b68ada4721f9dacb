// The library's file selector as a screen: for a map, a record, or where the map editor saves.
#pragma once

#include "shell/screen.h"
#include "shell/shell.h"

#include <algorithm>
#include <string>
#include <vector>

// The library's file selector: for a map, started at the shipped small map, for a record, in the
// folder of records, or for the map editor's files. Its own loop runs inside the one step of this screen.
class FileSelection : public Screen {
  public:
    // The selector writes into this buffer; it is far larger than any path it accepts.
    FileSelection(const char* title = "Please select a mapfile to load.",
                  const std::string& startPath = "maps/MicroZem.zem", const char* types = "zem;/-d")
        : path_(4096, '\0'), title_(title), types_(types) {
        startPath.copy(path_.data(), std::min(startPath.size(), path_.size() - 1));
    }

    void step() override {
        chosen_ = file_select_ex(title_, path_.data(), types_, static_cast<int>(path_.size()), SCREEN_W,
                                 SCREEN_H) != 0;
        // The ENTER or ESC that closed the selector has fired: latch it, so that the same press,
        // still held, does not also confirm or cancel the setup screen at once.
        if (key[KEY_ENTER]) enterLatch = 1;
        if (key[KEY_ESC]) escLatch = 1;
        finished_ = true;
    }
    void draw() override {}
    bool finished() const override { return finished_; }
    bool drawsLastFrame() const override { return false; }

    // Whether the selector was left by choosing a file, and the path it holds.
    bool chosen() const { return chosen_; }
    std::string path() const { return path_.data(); }

  private:
    std::vector<char> path_;
    const char* title_;
    const char* types_;
    bool chosen_ = false;
    bool finished_ = false;
};
