#pragma once
// How a surface is drawn: a main colour, named shader properties, shader keywords, tags the
// renderer sorts by and a render queue. The renderer reads these; the game only writes them
// (colour fades, switching an opaque material to alpha blending).
//
// Materials are resources: a JSON file per material (kept under "Materials/" by convention,
// with the plain ".json" extension so that loading a whole folder works), loaded once and
// shared by every renderer that names it. A renderer that wants to change its look asks for
// its own copy (Renderer::Materials), so the shared one stays as loaded.
//
//   {"shader": "Lit", "color": [1, 0.5, 0, 1], "texture": "Sprites/Stone",
//    "renderQueue": 2000, "tags": {"RenderType": "Opaque"},
//    "floats": {"_Glossiness": 0.5}, "ints": {"_ZWrite": 1}, "keywords": ["_ALPHATEST_ON"]}

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include <glm/vec4.hpp>

namespace engine {

class Resources;

class Material {
 public:
  // The queue of opaque geometry; transparent surfaces draw from kTransparentQueue on, back
  // to front.
  static constexpr int kGeometryQueue = 2000;
  static constexpr int kTransparentQueue = 3000;

  Material() = default;
  explicit Material(std::string name) : name_(std::move(name)) {}

  // The resource path it was loaded from (copies keep it, for messages).
  const std::string& Name() const { return name_; }

  const std::string& Shader() const { return shader_; }
  void SetShader(std::string shader) { shader_ = std::move(shader); }
  // Linear RGBA in [0, 1]; alpha is what fades change.
  const glm::vec4& Color() const { return color_; }
  void SetColor(const glm::vec4& color) { color_ = color; }
  // A sprite resource path; empty for an untextured surface.
  const std::string& Texture() const { return texture_; }
  void SetTexture(std::string path) { texture_ = std::move(path); }

  // Unknown names read as `fallback`, as a shader reads an unset property as its default.
  float GetFloat(std::string_view name, float fallback = 0.0f) const;
  void SetFloat(std::string_view name, float value) { floats_[std::string(name)] = value; }
  bool HasFloat(std::string_view name) const { return floats_.find(name) != floats_.end(); }
  int GetInt(std::string_view name, int fallback = 0) const;
  void SetInt(std::string_view name, int value) { ints_[std::string(name)] = value; }
  bool HasInt(std::string_view name) const { return ints_.find(name) != ints_.end(); }

  void EnableKeyword(std::string_view keyword) { keywords_.emplace(keyword); }
  void DisableKeyword(std::string_view keyword);
  bool IsKeywordEnabled(std::string_view keyword) const { return keywords_.find(keyword) != keywords_.end(); }
  const std::set<std::string, std::less<>>& Keywords() const { return keywords_; }

  // Tags such as "RenderType" = "Opaque" / "Transparent"; an unset tag reads as empty.
  std::string GetTag(std::string_view tag) const;
  void SetOverrideTag(std::string_view tag, std::string value) { tags_[std::string(tag)] = std::move(value); }

  int RenderQueue() const { return renderQueue_; }
  void SetRenderQueue(int queue) { renderQueue_ = queue; }

 private:
  friend std::shared_ptr<const Material> LoadMaterial(Resources& resources, std::string_view path);

  std::string name_;
  std::string shader_ = "Lit";
  glm::vec4 color_{1.0f};
  std::string texture_;
  std::map<std::string, float, std::less<>> floats_;
  std::map<std::string, int, std::less<>> ints_;
  std::set<std::string, std::less<>> keywords_;
  std::map<std::string, std::string, std::less<>> tags_;
  int renderQueue_ = kGeometryQueue;
};

// The resource loader for materials; bad files are logged, naming the file, and give null.
std::shared_ptr<const Material> LoadMaterial(Resources& resources, std::string_view path);

}  // namespace engine
