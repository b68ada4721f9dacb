// The check of a text map, shared by mapc --check and the map editor: the problems that make a map
// unplayable or not what its maker wrote, each with its place in the text, and the warnings worth knowing.
#pragma once

#include <string>
#include <vector>

struct Finding {
    int line = 0, column = 0; // in the text, from 1; 0 when the finding has no single place
    bool warning = false;     // a warning alone does not fail the check
    std::string message;
};

// The findings in the order of the text (those without a place first).
std::vector<Finding> checkTextMap(const std::string& text);
