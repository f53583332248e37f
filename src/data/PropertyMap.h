#pragma once

#include <map>
#include <string>

namespace vornsys {

// Property name to text: the one form in which nodes are saved, loaded, copied and
// pasted. Ordered byte-wise by key, so files list properties in a stable order.
using PropertyMap = std::map<std::string, std::string>;

}  // namespace vornsys
