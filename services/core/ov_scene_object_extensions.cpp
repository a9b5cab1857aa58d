/*
 * Walks the tree under a scene object to find children by name, create new ones, or apply a layer,
 * material or fade to a whole branch. The recursive finders share two local helpers that look only
 * below the starting object, while the layer, material and fade calls include the object itself.
 * Finders return plain pointers into the scene, and a failed search gives null or an empty list
 * whether or not it is logged.
 */
#include "services/core/ov_scene_object_extensions.h"


#include "platform/motion/tween_system.h"
#include "platform/motion/tween_ui.h"
#include "platform/render/renderer.h"
#include "platform/scene/log.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_layout.h"
#include "services/core/ov_renderer_extensions.h"

namespace {

// The starting object's own name is not tested. If the first child A holds an X and the second
// child is itself named X, the X under A is returned, because A's whole branch is searched before
// its sibling.
engine::SceneObject* FindRec(const engine::SceneObject& parent, std::string_view name) {
  for (int i = 0; i < parent.ChildCount(); ++i) {
    engine::SceneObject& child = parent.Child(i);
    if (child.Name() == name) return &child;
    if (engine::SceneObject* below = FindRec(child, name)) return below;
  }
  return nullptr;
}

// The search goes on below a match, so an X nested inside another X is also collected, the outer
// one first. Results are appended; the list is not cleared here.
void FindAllRec(const engine::SceneObject& parent, std::string_view name, std::vector<engine::SceneObject*>& found) {
  for (int i = 0; i < parent.ChildCount(); ++i) {
    engine::SceneObject& child = parent.Child(i);
    if (child.Name() == name) found.push_back(&child);
    FindAllRec(child, name, found);
  }
}

}  // namespace

void OvSceneObjectExtensions::LogNotFound(const engine::SceneObject& that, std::string_view what) {
  engine::log::Error(that.Name() + " do not have object " + std::string(what), that.Name());
}

engine::SceneObject* OvSceneObjectExtensions::GetChildObjectByName(const engine::SceneObject& that,
                                                                   std::string_view n, bool assert) {
  engine::SceneObject* found = that.FindChild(n);
  if (!found && assert) LogNotFound(that, n);
  return found;
}

engine::SceneObject* OvSceneObjectExtensions::GetChildObjectByNameStart(const engine::SceneObject& that,
                                                                        std::string_view n, bool assert) {
  // Looks at direct children only and takes the first match in child order. An empty prefix
  // matches the first child, since every name starts with it.
  for (int i = 0; i < that.ChildCount(); ++i) {
    if (that.Child(i).Name().starts_with(n)) return &that.Child(i);
  }
  if (assert) LogNotFound(that, n);
  return nullptr;
}

engine::SceneObject* OvSceneObjectExtensions::GetChildObjectByNameRec(const engine::SceneObject& that,
                                                                      std::string_view n, bool assert) {
  engine::SceneObject* found = FindRec(that, n);
  // The flag only adds the log line; the caller still has to test for null.
  if (!found && assert) LogNotFound(that, n);
  return found;
}

std::vector<engine::SceneObject*> OvSceneObjectExtensions::GetChildObjectsByNameRec(const engine::SceneObject& that,
                                                                                    std::string_view n, bool assert) {
  std::vector<engine::SceneObject*> found;
  FindAllRec(that, n, found);
  if (found.empty() && assert) LogNotFound(that, n);
  return found;
}

engine::SceneObject& OvSceneObjectExtensions::AddSceneObject(engine::SceneObject& that, std::string n) {
  // The scene creates the object as a child of `that`; the caller gets a reference and has nothing
  // to delete.
  return that.GetScene().CreateObject(std::move(n), &that);
}

engine::SceneObject& OvSceneObjectExtensions::AddSceneObjectRT(engine::SceneObject& that, std::string n, float x,
                                                               float y) {
  engine::SceneObject& object = AddSceneObject(that, std::move(n));
  object.Transform().SetLocalScale(glm::vec3(1.0f));
  object.AddComponent<engine::RectLayout>().anchoredPosition = glm::vec2(x, y);
  return object;
}

void OvSceneObjectExtensions::SetLayerRec(engine::SceneObject& that, int layer) {
  that.SetLayer(layer);
  // The recursion visits children by index without looking at their active state, and overwrites
  // any layer a descendant had before.
  for (int i = 0; i < that.ChildCount(); ++i) SetLayerRec(that.Child(i), layer);
}

void OvSceneObjectExtensions::ChangeAllMaterial(engine::SceneObject& that,
                                                const std::shared_ptr<const engine::Material>& mat) {
  // Inactive objects are included, so one that is switched on later already shows the new
  // material. All renderers share `mat` rather than receiving a copy each.
  for (engine::Renderer* renderer : that.GetComponentsInChildren<engine::Renderer>(engine::Search::IncludeInactive)) {
    OvRendererExtensions::ChangeAllMaterial(*renderer, mat);
  }
}

void OvSceneObjectExtensions::FadeAll(engine::SceneObject& that, float fade, float time) {
  engine::TweenSystem& tweens = engine::TweensOf(that.GetScene());
  for (engine::Graphic* graphic : that.GetComponentsInChildren<engine::Graphic>(engine::Search::IncludeInactive)) {
    // Old tweens must go before the new one starts: an earlier fade still running would write the
    // same alpha and compete with it. Killing afterwards would stop the new fade too.
    tweens.KillTweensOf(*graphic);
    engine::TweenGraphicAlpha(tweens, *graphic, fade, time);
  }
}
