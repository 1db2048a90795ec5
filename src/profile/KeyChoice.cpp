#include "profile/KeyChoice.h"

std::string ChooseSystemKey(std::string_view key, std::string_view systemSuffix,
                            const std::function<bool(const std::string&)>& sectionHas) {
  std::string own(key);
  own.append(systemSuffix);
  return sectionHas(own) ? own : std::string(key);
}
