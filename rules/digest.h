// The war's digest: one 64-bit number for every field the rules read, so that two wars that were
// meant to be the same (a war and its record played again, or the two ends of a war between two
// machines) can be compared after every turn.
#pragma once

#include "rules/war.h"

#include <cstddef>
#include <cstdint>

// The war's fields, each written as little-endian bytes in a fixed order (docs/record.md), hashed
// eight bytes at a time in the manner of FNV-1a:
// the settings, the board's size and cells, every unit slot, the turn and the outcome, money, the
// cursor and selection with the next-unit search, the price tables and the statistics. The views
// and the target of a strike are not in it: no rule reads a view, and every Attack sets its target
// before a blow reads it.
uint64_t warDigest(const War& war);

// FNV-1a 64 over bytes, going on from a value already worked out (start with fnvBasis).
constexpr uint64_t fnvBasis = 14695981039346656037ull;
uint64_t fnv1a(const uint8_t* data, std::size_t size, uint64_t hash = fnvBasis);
