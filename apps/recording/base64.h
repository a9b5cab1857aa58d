#pragma once
// Base64 (RFC 4648, with padding), so that saved files, typed text and HTTP bodies sit on one
// line of the recording whatever bytes they hold.

#include <optional>
#include <string>
#include <string_view>

namespace Orvane {

std::string Base64Encode(std::string_view bytes);
// None when `text` is not base64 (a damaged recording).
std::optional<std::string> Base64Decode(std::string_view text);

}  // namespace Orvane
