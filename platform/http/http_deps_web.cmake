# The HTTP port's outside libraries on the web: none, requests go through the browser's fetch.
set(HTTP_DEPS)
