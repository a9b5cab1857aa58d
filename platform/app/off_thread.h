#pragma once
// How work that may run beside the main thread is launched with std::async: on a thread of its
// own on the desktop; deferred to whoever first waits for it where there are no threads (the
// web build runs on the page's one thread, so it can be served by any static file server).

#include <future>

namespace engine {

std::launch OffThread();

}  // namespace engine
