/*
 * Writes a rotation as three Euler degrees, the form FieldReader reads back.
 */
#include "platform/data/field_writer.h"

#include "platform/scene/node.h"

namespace engine {

nlohmann::ordered_json FieldWriter::Write(const glm::quat& value) {
  const glm::vec3 degrees = EulerDegreesFromQuat(value);
  return {degrees.x, degrees.y, degrees.z};
}

}  // namespace engine
