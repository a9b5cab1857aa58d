/*
 * Demangles the type's name and keeps what follows the last "::", or uses the raw name if
 * demangling fails.
 */
#include "services/core/short_type_name.h"

#include <cxxabi.h>

#include <cstdlib>

namespace Orvane {

std::string ShortTypeName(const std::type_info& type) {
  int status = 0;
  char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : type.name();
  // The demangler allocates with malloc; `name` already has its copy.
  std::free(demangled);
  const size_t colon = name.rfind("::");
  return colon == std::string::npos ? name : name.substr(colon + 2);
}

}  // namespace Orvane
