/*
 * Turns the JSON of template fields into typed values. Field, in the header, takes an entry by
 * name, stores its file, path and scope in the reader, and lets the type of the target choose a
 * Read overload. A refusal goes through Fail, which adds a line to the shared LoadErrors using
 * that stored place, and reading continues with the next field. Finish must come after the
 * description has run, since it reports whatever was not taken by then.
 */
#include "platform/data/field_reader.h"

#include <cmath>
#include <limits>

#include "platform/data/json_text.h"
#include "platform/scene/node.h"

namespace engine {

void LoadErrors::Add(std::string_view file, std::string_view jsonPath, std::string_view message) {
  std::string line(file);
  line += ": ";
  line += jsonPath.empty() ? "/" : jsonPath;
  line += ": ";
  line += message;
  lines_.push_back(std::move(line));
}

// Keeps references to all four arguments, so they must outlive the reader. No field counts as
// taken at the start.
FieldReader::FieldReader(const std::vector<TemplateField>& fields, const RefResolver& resolver,
                         Resources& resources, LoadErrors& errors)
    : fields_(fields), taken_(fields.size(), false), resolver_(resolver), resources_(resources), errors_(errors) {}

FieldReader::~FieldReader() = default;

// Marks the first entry with this name. A second entry of the same name stays unmarked, so Finish
// reports it. An absent name returns null, and Field then leaves the member at its current value.
const TemplateField* FieldReader::Take(std::string_view name) {
  for (size_t i = 0; i < fields_.size(); ++i) {
    if (fields_[i].name == name) {
      taken_[i] = true;
      return &fields_[i];
    }
  }
  return nullptr;
}

void FieldReader::Finish() {
  for (size_t i = 0; i < fields_.size(); ++i) {
    if (!taken_[i]) errors_.Add(*fields_[i].file, *fields_[i].jsonPath, "unknown field");
  }
}

// Before the first Field call there is no file or path yet, so the line would carry an empty file
// name and "/".
void FieldReader::Fail(std::string_view message) { errors_.Add(file_ ? *file_ : "", path_, message); }

// For Values(0, 2) and 7 this gives "expected one of 0 to 2, got 7".
std::string FieldReader::DescribeRefusal(const EnumRange& range, int number) {
  const std::string got = ", got " + std::to_string(number);
  if (range.flags) return "expected a combination of the bits of " + std::to_string(range.last) + got;
  return "expected one of " + std::to_string(range.first) + " to " + std::to_string(range.last) + got;
}

const RefTarget* FieldReader::FindTarget(const nlohmann::json& json) {
  if (json.is_null()) return nullptr;
  // rfind with position 0 can match only at the first character, so this tests for a leading '#'
  // without scanning the string.
  if (!json.is_string() || json.get_ref<const std::string&>().rfind('#', 0) != 0) {
    Fail("expected a reference \"#id\" or null");
    return nullptr;
  }
  const std::string_view id = std::string_view(json.get_ref<const std::string&>()).substr(1);
  // The id is looked up in the scope of the field being read, so equal ids in other scopes do not
  // interfere.
  const RefTarget* target = resolver_.Find(scope_, id);
  if (!target) Fail("no object or component with id \"" + std::string(id) + "\" in this file");
  return target;
}

void FieldReader::Read(const nlohmann::json& json, bool& value) {
  if (!json.is_boolean()) return Fail("expected true or false");
  value = json.get<bool>();
}

void FieldReader::Read(const nlohmann::json& json, int64_t& value) {
  // The library counts unsigned numbers as integers too, so this test comes first: a value above
  // INT64_MAX would otherwise turn negative in the conversion below.
  if (json.is_number_unsigned() && json.get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)) {
    return Fail("integer out of range");
  }
  if (json.is_number_integer()) {
    value = json.get<int64_t>();
    return;
  }
  // 3.0 is an integer written by a tool that only has doubles.
  if (json.is_number_float()) {
    const double number = json.get<double>();
    // The bound lies just under 2^53, about 9.007e15, up to which a double holds every integer
    // exactly. 2.5 fails the trunc test and falls through to the error.
    if (std::trunc(number) == number && std::abs(number) < 9.0e15) {
      value = static_cast<int64_t>(number);
      return;
    }
  }
  Fail("expected an integer");
}

void FieldReader::Read(const nlohmann::json& json, int& value) {
  int64_t wide = value;
  // Read returns nothing, so a grown error list is how a caller learns that the nested read
  // failed.
  const size_t errorsBefore = errors_.Lines().size();
  Read(json, wide);
  if (errors_.Lines().size() != errorsBefore) return;
  // 3000000000 passes the 64-bit read and is refused here.
  if (wide < std::numeric_limits<int>::min() || wide > std::numeric_limits<int>::max()) {
    return Fail("integer out of range");
  }
  value = static_cast<int>(wide);
}

void FieldReader::Read(const nlohmann::json& json, uint32_t& value) {
  // Read wide so that a negative or oversized number is refused instead of wrapping.
  int64_t wide = value;
  const size_t errorsBefore = errors_.Lines().size();
  Read(json, wide);
  if (errors_.Lines().size() != errorsBefore) return;
  if (wide < 0 || wide > int64_t{UINT32_MAX}) return Fail("integer out of range");
  value = static_cast<uint32_t>(wide);
}

void FieldReader::Read(const nlohmann::json& json, double& value) {
  if (!json.is_number()) return Fail("expected a number");
  value = json.get<double>();
}

void FieldReader::Read(const nlohmann::json& json, float& value) {
  if (!json.is_number()) return Fail("expected a number");
  // Checked as a double first: 1e39 is a valid double but lies beyond float's maximum of about
  // 3.4e38.
  if (!FitsFloat(json.get<double>())) return Fail("number out of range");
  value = json.get<float>();
}

void FieldReader::Read(const nlohmann::json& json, std::string& value) {
  if (!json.is_string()) return Fail("expected a string");
  value = json.get<std::string>();
}

namespace {

// Fills N consecutive floats starting at `out`; callers pass the address of x and rely on the
// vector's components lying next to each other. The array must have exactly N elements.
template <int N>
bool ReadNumbers(const nlohmann::json& json, float* out) {
  if (!json.is_array() || json.size() != N) return false;
  for (int i = 0; i < N; ++i) {
    const nlohmann::json& number = json[static_cast<size_t>(i)];
    if (!number.is_number() || !FitsFloat(number.get<double>())) return false;
    out[i] = number.get<float>();
  }
  return true;
}

}  // namespace

void FieldReader::Read(const nlohmann::json& json, glm::vec2& value) {
  if (!ReadNumbers<2>(json, &value.x)) Fail("expected [x, y]");
}

void FieldReader::Read(const nlohmann::json& json, glm::vec3& value) {
  if (!ReadNumbers<3>(json, &value.x)) Fail("expected [x, y, z]");
}

void FieldReader::Read(const nlohmann::json& json, glm::vec4& value) {
  if (!ReadNumbers<4>(json, &value.x)) Fail("expected [r, g, b, a]");
}

void FieldReader::Read(const nlohmann::json& json, glm::quat& value) {
  // Read into a local, so a refused value leaves the previous rotation whole.
  glm::vec3 degrees;
  if (!ReadNumbers<3>(json, &degrees.x)) return Fail("expected Euler degrees [x, y, z]");
  value = QuatFromEulerDegrees(degrees);
}

}  // namespace engine
