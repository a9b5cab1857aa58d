#pragma once
// Finding, adding and restyling the objects under a scene object. The finders log an error
// naming what was looked for when `assert` is set and nothing was found.

#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "platform/render/material.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"
#include "services/core/short_type_name.h"

class OvSceneObjectExtensions {
 public:
  OvSceneObjectExtensions() = delete;

  static engine::SceneObject* GetChildObjectByName(const engine::SceneObject& that, std::string_view n, bool assert);
  static engine::SceneObject* GetChildObjectByNameStart(const engine::SceneObject& that, std::string_view n,
                                                        bool assert);
  // Depth first, pre-order: a child, then its descendants, before the next child.
  static engine::SceneObject* GetChildObjectByNameRec(const engine::SceneObject& that, std::string_view n,
                                                      bool assert);
  static std::vector<engine::SceneObject*> GetChildObjectsByNameRec(const engine::SceneObject& that,
                                                                    std::string_view n, bool assert);

  template <class T>
  static T* GetComponentAssert(const engine::SceneObject& that) {
    return Asserted(that, that.GetComponent<T>(), typeid(T));
  }
  template <class T>
  static T* GetComponentInChildrenAssert(const engine::SceneObject& that, bool includeInactive) {
    return Asserted(that,
                    that.GetComponentInChildren<T>(includeInactive ? engine::Search::IncludeInactive
                                                                   : engine::Search::ActiveOnly),
                    typeid(T));
  }
  template <class T>
  static T* GetComponentInParentAssert(const engine::SceneObject& that) {
    return Asserted(that, that.GetComponentInParent<T>(), typeid(T));
  }

  static engine::SceneObject& AddSceneObject(engine::SceneObject& that, std::string n);
  // With an empty name the new object is named after T, so that it can still be told apart.
  template <class T>
  static T& AddSceneObject(engine::SceneObject& that, std::string n) {
    return AddSceneObject(that, NameOr<T>(std::move(n))).template AddComponent<T>();
  }
  // A UI object with a rectangle at local position (x, y), scale 1.
  static engine::SceneObject& AddSceneObjectRT(engine::SceneObject& that, std::string n, float x, float y);
  template <class T>
  static T& AddSceneObjectRT(engine::SceneObject& that, std::string n, float x, float y) {
    return AddSceneObjectRT(that, NameOr<T>(std::move(n)), x, y).template AddComponent<T>();
  }

  // The object and every descendant, inactive ones included, go to render layer `layer`.
  static void SetLayerRec(engine::SceneObject& that, int layer);
  // Every renderer of the object and its descendants gets `mat` in all its slots.
  static void ChangeAllMaterial(engine::SceneObject& that, const std::shared_ptr<const engine::Material>& mat);
  // Stops the tweens of every UI graphic of the object and its descendants, then fades each to
  // alpha `fade` over `time` seconds.
  static void FadeAll(engine::SceneObject& that, float fade, float time);

 private:
  static void LogNotFound(const engine::SceneObject& that, std::string_view what);
  template <class T>
  static std::string NameOr(std::string n) {
    return n.empty() ? Orvane::ShortTypeName(typeid(T)) : n;
  }
  template <class T>
  static T* Asserted(const engine::SceneObject& that, T* found, const std::type_info& type) {
    if (!found) LogNotFound(that, Orvane::ShortTypeName(type));
    return found;
  }
};
