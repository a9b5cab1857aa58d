#pragma once
// Parsing JSON text that comes from outside the code: content files, stored values, server
// replies. Such text is not trusted, so its size and nesting are bounded while it is read: a
// deep nest overflows the stack of any recursive walk over the tree, and a huge file takes many
// times its size in memory. Every failure (syntax, a number out of range, a limit) comes back as
// the JSON path where reading stopped and a message; nothing throws past this function.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

struct JsonLimits {
  size_t maxBytes;
  size_t maxDepth;  // arrays and objects open at once
};

// The largest packaged file is a few tens of kilobytes and nests 16 deep.
inline constexpr JsonLimits kContentJsonLimits{4u << 20, 64};

struct JsonError {
  std::string path;  // "/position/0"; empty for the whole text
  std::string message;

  // The path as a log line shows it: "/" for the whole text.
  std::string Where() const { return path.empty() ? "/" : path; }
};

// Whether a JSON number can become a float: converting anything beyond float's range is
// undefined, not infinity.
bool FitsFloat(double number);
// Whether a JSON value is an integer that fits an int.
bool FitsInt(const nlohmann::json& value);

namespace json_detail {

// Where in the document the reader is, kept beside the library's own tree builder.
class JsonPath {
 public:
  void Open(bool array) { frames_.push_back({array, 0, {}}); }
  void Close() {
    frames_.pop_back();
    ValueDone();
  }
  void Key(const std::string& key) { frames_.back().key = key; }
  void ValueDone() {
    if (frames_.empty()) return;
    // Between members the place is the object itself, not the member just read.
    if (frames_.back().array) {
      ++frames_.back().index;
    } else {
      frames_.back().key.clear();
    }
  }
  size_t Depth() const { return frames_.size(); }
  std::string Text() const;

 private:
  struct Frame {
    bool array;
    size_t index;
    std::string key;
  };
  std::vector<Frame> frames_;
};

std::string WithoutLibraryPrefix(const char* what);

template <class Json>
class BoundedReader {
 public:
  BoundedReader(Json& root, size_t maxDepth) : tree_(root, /*allow_exceptions=*/false), maxDepth_(maxDepth) {}

  bool null() { return Scalar(tree_.null()); }
  bool boolean(bool value) { return Scalar(tree_.boolean(value)); }
  bool number_integer(typename Json::number_integer_t value) { return Scalar(tree_.number_integer(value)); }
  bool number_unsigned(typename Json::number_unsigned_t value) { return Scalar(tree_.number_unsigned(value)); }
  bool number_float(typename Json::number_float_t value, const typename Json::string_t& text) {
    return Scalar(tree_.number_float(value, text));
  }
  bool string(typename Json::string_t& value) { return Scalar(tree_.string(value)); }
  bool binary(typename Json::binary_t& value) { return Scalar(tree_.binary(value)); }
  bool start_object(size_t count) { return Open(false) && tree_.start_object(count); }
  bool key(typename Json::string_t& key) {
    path_.Key(key);
    return tree_.key(key);
  }
  bool end_object() {
    path_.Close();
    return tree_.end_object();
  }
  bool start_array(size_t count) { return Open(true) && tree_.start_array(count); }
  bool end_array() {
    path_.Close();
    return tree_.end_array();
  }
  template <class Exception>
  bool parse_error(size_t, const std::string&, const Exception& failure) {
    error_ = {path_.Text(), WithoutLibraryPrefix(failure.what())};
    return false;
  }

  const std::optional<JsonError>& Error() const { return error_; }

 private:
  bool Scalar(bool ok) {
    path_.ValueDone();
    return ok;
  }
  bool Open(bool array) {
    if (path_.Depth() >= maxDepth_) {
      error_ = {path_.Text(), "nesting deeper than " + std::to_string(maxDepth_) + " levels"};
      return false;
    }
    path_.Open(array);
    return true;
  }

  nlohmann::detail::json_sax_dom_parser<Json> tree_;
  size_t maxDepth_;
  JsonPath path_;
  std::optional<JsonError> error_;
};

}  // namespace json_detail

// The parsed value, or nothing with `error` set.
template <class Json = nlohmann::json>
std::optional<Json> ParseJsonText(std::string_view text, JsonError& error, JsonLimits limits = kContentJsonLimits) {
  if (text.size() > limits.maxBytes) {
    error = {"", std::to_string(text.size()) + " bytes, more than the limit of " + std::to_string(limits.maxBytes)};
    return std::nullopt;
  }
  Json root;
  json_detail::BoundedReader<Json> reader(root, limits.maxDepth);
  if (Json::sax_parse(text, &reader)) return root;
  error = reader.Error().value_or(JsonError{"", "not valid JSON"});
  return std::nullopt;
}

// The same for files whose root must be an object (materials, clips, controllers): any other
// root is an error at "/".
std::optional<nlohmann::json> ParseJsonObject(std::string_view text, JsonError& error);

}  // namespace engine
