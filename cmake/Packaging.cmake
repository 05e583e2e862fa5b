# A Debian package of the installed programs and data: cpack -G DEB in the
# build folder. Its dependencies come from the libraries the programs link
# (dpkg-shlibdeps, package dpkg-dev).
set(CPACK_PACKAGE_NAME "qeltools")
set(CPACK_PACKAGE_VENDOR "The QEL Tools developers")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "import and export the step charts of your rhythm game edits")
set(CPACK_PACKAGE_DESCRIPTION
    "QEL Tools signs a player in to the rhythm game's online data service, lists\n"
    "their edits with their songs, imports the first chart of an SM simfile into an\n"
    "edit and exports an edit as a ZIP archive with its simfile, music and cover.\n"
    "The package also holds qel-convert, a command-line converter between SM\n"
    "simfiles and the service's chart data; qel-edits, which lists, exports,\n"
    "imports and backs up the edits from the command line; and qel-render, which\n"
    "draws a chart as an image.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The QEL Tools developers <maintainers@qeltools.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION "games")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The service's certificates are checked against the system's authorities.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "ca-certificates")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(CPACK_GENERATOR "DEB")
include(CPack)
