#include "platform/window/driver_leak_check.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>

// The sanitizer runtime of GCC 12 (like LLVM's before 17) guesses where a thread's dynamic TLS
// block starts from a header glibc stopped writing in 2.25: a block whose address is 16 bytes
// past a page boundary is taken to have one, so the allocator's own header in front of it is read
// as the block's start and size. The software GL driver's code generator (libLLVM, loaded with
// the driver) has such a block on the main thread, and where malloc puts it depends on how many
// threads the driver started: now and then it lands there, and the leak check's tracer dies
// reading the made-up range ("Tracer caught signal 11" at a small address, the exit code 1).
// Since 2.25 those blocks are ordinary heap blocks, reached from the thread's TLS vector like any
// other, so the check still sees what they hold; turning the guess off only takes away roots,
// which can add leak reports but never hide one. LSAN_OPTIONS can still turn it back on.
extern "C" const char* __lsan_default_options() { return "intercept_tls_get_addr=0"; }
#endif

namespace engine {

// Closing the video system unloads the GL driver, and whatever its globals still held would then
// read as leaks that no frame can name (their module is gone), so no suppression can match them.
void CheckLeaksWhileTheDriverIsLoaded() {
#if defined(__SANITIZE_ADDRESS__)
  __lsan_do_leak_check();
#endif
}

}  // namespace engine
