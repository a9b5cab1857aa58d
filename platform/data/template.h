#pragma once
// A loaded template: the validated description of one object tree, ready to be copied into a
// scene any number of times. Nested templates are already merged in, with their overrides.
// What an including file cannot change (everything below an included root) is not copied: it
// is the included template's own objects, shared by every template that includes them.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

namespace engine {

class ComponentType;

// A field's JSON value and the id scope its "#id" references resolve in: each file merged into
// a template has its own ids, so an override written in an outer file refers to that file's.
// The value and where it was written are shared by every copy of the field: a map holds the
// same few blocks and obstacles hundreds of times, and kept maps would otherwise hold as many
// copies of each value, file name and path.
struct TemplateField {
  TemplateField(std::string fieldName, const nlohmann::json& fieldValue, int fieldScope,
                std::shared_ptr<const std::string> writtenIn, const std::string& writtenAt)
      : name(std::move(fieldName)),
        value(std::make_shared<const nlohmann::json>(fieldValue)),
        scope(fieldScope),
        file(std::move(writtenIn)),
        jsonPath(std::make_shared<const std::string>(writtenAt)) {}

  std::string name;
  std::shared_ptr<const nlohmann::json> value;
  int scope = 0;
  std::shared_ptr<const std::string> file;      // where the value was written, for messages
  std::shared_ptr<const std::string> jsonPath;  // of the value in that file
};

// An id and the scope it is known in. A nested template's root can carry its own id and one
// given by the file that includes it.
struct TemplateId {
  int scope = 0;
  std::string id;
  std::string jsonPath;  // where it was written, for messages
};

struct TemplateComponent {
  const ComponentType* type = nullptr;
  std::vector<TemplateId> ids;
  bool enabled = true;
  std::vector<TemplateField> fields;
};

struct TemplateObject;

// A child in the tree. Scopes written inside it count from scopeOffset (summed along the path
// from the root): a shared child keeps the numbering of the file it came from, and each
// inclusion moves it to a range of its own.
struct TemplateChild {
  std::shared_ptr<const TemplateObject> object;
  int scopeOffset = 0;
};

struct TemplateObject {
  std::string name;
  std::string tag = "Untagged";
  int layer = 0;
  bool active = true;
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 scale{1.0f};
  std::vector<TemplateId> ids;
  std::vector<TemplateComponent> components;
  std::vector<TemplateChild> children;
};

class Template {
 public:
  Template(std::string path, TemplateObject root, int scopeCount)
      : path_(std::move(path)), root_(std::move(root)), scopeCount_(scopeCount) {}

  const std::string& Path() const { return path_; }
  const TemplateObject& Root() const { return root_; }
  int ScopeCount() const { return scopeCount_; }
  // Objects in the tree, the root included.
  int ObjectCount() const;

 private:
  std::string path_;
  TemplateObject root_;
  int scopeCount_;
};

}  // namespace engine
