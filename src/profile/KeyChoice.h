#pragma once

#include <functional>
#include <string>
#include <string_view>

// Which key a section's value is read from: the system's own ("ExePath" + ".Linux") whenever
// the section has it, even with an empty value, else the plain key. The menu model and the
// checker ask the same question of different readers, so each says whether a key is there.
std::string ChooseSystemKey(std::string_view key, std::string_view systemSuffix,
                            const std::function<bool(const std::string&)>& sectionHas);
