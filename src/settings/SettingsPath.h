#pragma once
// Where a view keeps its settings for one test: a small file beside the test file.

#include <string>
#include <string_view>

namespace settings {

// The test path without its last four characters (its ".tlx"), then ".", then the key: the
// path of the view's settings file for the test. A path shorter than four characters gives an
// empty result, which means "no settings file". Characters are UTF-8 characters, not bytes.
// Returns result.
const std::string& MakeSettingsPath(std::string& result, std::string_view key,
                                    std::string_view testPath);

} // namespace settings
