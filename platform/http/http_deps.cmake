# The HTTP port's outside libraries, beside the folder that alone may use them.
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
set(HTTP_DEPS PkgConfig::CURL)
