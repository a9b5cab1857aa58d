/*
 * On this build a commit needs no follow-up, so the hook is empty.
 */
#include "platform/prefs/saved_files.h"

namespace engine::saved_files {

void Committed() {}

}  // namespace engine::saved_files
