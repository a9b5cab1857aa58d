/*
 * Counts a template's objects by recursion; a shared child counts again at each place that
 * includes it.
 */
#include "platform/data/template.h"

namespace engine {
namespace {

int CountObjects(const TemplateObject& object) {
  int count = 1;
  for (const TemplateChild& child : object.children) count += CountObjects(*child.object);
  return count;
}

}  // namespace

int Template::ObjectCount() const { return CountObjects(root_); }

}  // namespace engine
