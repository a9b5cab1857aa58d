/*
 * Loads libcurl at run time and gathers the functions it needs into one table of pointers. The
 * first call to Get opens the library, looks up each name and runs curl's global initialisation,
 * in that order, so nobody receives the table before curl is ready. The outcome, good or bad, is
 * held in a static for later callers.
 */
#include "platform/http/curl_library.h"

#include <dlfcn.h>

#include <optional>
#include <string>

#include "platform/scene/log.h"

namespace engine {
namespace {

// The runtime library's soname: the one the development package's libcurl.so points at.
constexpr const char* kLibraryName = "libcurl.so.4";

template <typename Function>
bool Resolve(void* library, const char* name, Function& into) {
  // The cast takes its type from the field, declared from curl's own header; dlsym knows only the
  // name, so name and field must be paired correctly by hand below.
  into = reinterpret_cast<Function>(dlsym(library, name));
  return into != nullptr;
}

std::optional<CurlLibrary> Open() {
  // RTLD_NOW makes unresolved functions fail here instead of at a later call, and RTLD_LOCAL keeps
  // curl's symbols from satisfying other libraries' lookups.
  void* library = dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    const char* why = dlerror();
    log::Error(std::string("libcurl could not be loaded: ") + (why ? why : kLibraryName));
    return std::nullopt;
  }
  CurlLibrary curl{};
  // The chain stops at the first missing name, so the dlerror text read below is about that one.
  const bool resolved = Resolve(library, "curl_global_init", curl.globalInit) &&
                        Resolve(library, "curl_easy_init", curl.easyInit) &&
                        Resolve(library, "curl_easy_cleanup", curl.easyCleanup) &&
                        Resolve(library, "curl_easy_setopt", curl.easySetopt) &&
                        Resolve(library, "curl_easy_getinfo", curl.easyGetinfo) &&
                        Resolve(library, "curl_easy_strerror", curl.easyStrerror) &&
                        Resolve(library, "curl_slist_append", curl.slistAppend) &&
                        Resolve(library, "curl_slist_free_all", curl.slistFreeAll) &&
                        Resolve(library, "curl_multi_init", curl.multiInit) &&
                        Resolve(library, "curl_multi_cleanup", curl.multiCleanup) &&
                        Resolve(library, "curl_multi_add_handle", curl.multiAddHandle) &&
                        Resolve(library, "curl_multi_remove_handle", curl.multiRemoveHandle) &&
                        Resolve(library, "curl_multi_perform", curl.multiPerform) &&
                        Resolve(library, "curl_multi_info_read", curl.multiInfoRead) &&
                        Resolve(library, "curl_multi_strerror", curl.multiStrerror);
  if (!resolved) {
    const char* why = dlerror();
    log::Error(std::string("libcurl lacks a function the HTTP client calls: ") + (why ? why : kLibraryName));
    return std::nullopt;
  }
  if (curl.globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
    log::Error("libcurl could not be initialised");
    return std::nullopt;
  }
  return curl;
}

}  // namespace

const CurlLibrary* CurlLibrary::Get() {
  // Initialised once, even with several threads calling. A failure is remembered as well: later
  // calls return null without trying again.
  static const std::optional<CurlLibrary> library = Open();
  return library ? &*library : nullptr;
}

}  // namespace engine
