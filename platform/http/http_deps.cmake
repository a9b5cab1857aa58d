# The HTTP port's outside libraries, beside the folder that alone may use them. libcurl is
# opened at the first request (curl_library.h), so only its headers are taken here, not its link.
pkg_check_modules(CURL REQUIRED libcurl)
add_library(orvane_curl_headers INTERFACE)
target_include_directories(orvane_curl_headers SYSTEM INTERFACE ${CURL_INCLUDE_DIRS})
target_link_libraries(orvane_curl_headers INTERFACE ${CMAKE_DL_LIBS})
set(HTTP_DEPS orvane_curl_headers)
