# What the Debian package installs, and how CPack names and describes it. The executable finds
# its content in ../share/orvane-runner/content beside itself, so the installed game needs no
# --content. Build it from the release preset:
#   cmake --preset release && cmake --build --preset release && cpack --preset release
include(GNUInstallDirs)

install(TARGETS orvane-runner RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/content/ DESTINATION ${CMAKE_INSTALL_DATADIR}/orvane-runner/content)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/orvane-runner.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/orvane-runner.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)

set(CPACK_PACKAGE_NAME orvane-runner)
set(CPACK_PACKAGE_VENDOR "Orvane")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Casual 3D runner: steer through the power doors and break the walls")
set(CPACK_PACKAGE_INSTALL_DIRECTORY orvane-runner)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/package)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Orvane studio")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The libraries' package names are read from the executable's own links; libcurl is opened at
# the first request instead of linked (platform/http/curl_library.h), so it is named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libcurl4")
include(CPack)
