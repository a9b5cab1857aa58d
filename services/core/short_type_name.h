#pragma once
// A class's name without its namespaces ("AudioClip"), as the services' log lines show it.

#include <string>
#include <typeinfo>

namespace Orvane {

std::string ShortTypeName(const std::type_info& type);

}  // namespace Orvane
