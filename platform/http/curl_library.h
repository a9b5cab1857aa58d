#pragma once
// libcurl, opened at the first request instead of linked into the program (private to
// platform/http). Linked, the loader maps it and the thirty-odd libraries under it (TLS, SSH,
// LDAP, Kerberos, IDN, compression) at start and relocates them all, about 5 MB of resident
// pages in every run, though most runs send nothing: the shipped desktop configuration names
// no server. Opened here, a run that sends nothing never maps it, and one that sends pays it
// once, at its first request. Only the functions the transfers call are resolved.

#include <curl/curl.h>

namespace engine {

struct CurlLibrary {
  decltype(&curl_global_init) globalInit;
  decltype(&curl_easy_init) easyInit;
  decltype(&curl_easy_cleanup) easyCleanup;
  decltype(&curl_easy_setopt) easySetopt;
  decltype(&curl_easy_getinfo) easyGetinfo;
  decltype(&curl_easy_strerror) easyStrerror;
  decltype(&curl_slist_append) slistAppend;
  decltype(&curl_slist_free_all) slistFreeAll;
  decltype(&curl_multi_init) multiInit;
  decltype(&curl_multi_cleanup) multiCleanup;
  decltype(&curl_multi_add_handle) multiAddHandle;
  decltype(&curl_multi_remove_handle) multiRemoveHandle;
  decltype(&curl_multi_perform) multiPerform;
  decltype(&curl_multi_info_read) multiInfoRead;
  decltype(&curl_multi_strerror) multiStrerror;

  // Opened, resolved and globally initialised once per process (curl_global_init is not
  // thread-safe and must run once), and kept until its end, since other clients may still use
  // it. Null when any of that failed; the reason is logged once.
  static const CurlLibrary* Get();
};

}  // namespace engine
