#pragma once

#include <string>
#include <string_view>

namespace engine {

// Formats a name pattern with one integer ("powder%d.png", "bg/%02d.png").
// Only a single %d / %i (with optional zero-padding width) and %% are
// understood; anything else is copied as it stands, so a pattern can never
// read arguments that were not passed.
std::string formatIndexed(std::string_view pattern, int value);

}  // namespace engine
