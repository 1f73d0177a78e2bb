# `cpack -G DEB` in the build folder makes kestrane-explorer_<version>_<arch>.deb
# from what `cmake --install` puts in place, under /usr. Its control fields
# come from common/ProgramInfo.h (through cmake/ProgramInfo.cmake), its
# dependencies from dpkg-shlibdeps (Debian package dpkg-dev) plus what the
# program starts at run time.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kestrane-explorer)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "${KES_MAKER}")
set(CPACK_PACKAGE_CONTACT "${KES_MAKER} <${KES_SUPPORT_EMAIL}>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${KES_SUMMARY}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${KES_MAKER} <${KES_SUPPORT_EMAIL}>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${KES_HOME_PAGE}")
# The long text, in lines of at most 79 characters as Debian shows them;
# CPack puts the summary line above it.
set(_kes_long "")
set(_kes_line "")
string(REPLACE " " ";" _kes_words "${KES_DESCRIPTION}")
foreach(_word ${_kes_words})
  string(LENGTH "${_kes_line} ${_word}" _length)
  if(_kes_line STREQUAL "")
    set(_kes_line "${_word}")
  elseif(_length GREATER 78)
    string(APPEND _kes_long "${_kes_line}\n")
    set(_kes_line "${_word}")
  else()
    string(APPEND _kes_line " ${_word}")
  endif()
endforeach()
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "${_kes_long}${_kes_line}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Not linked, but started: xdg-open hands files to the desktop's programs.
# The Qt X11 platform plugin (libqxcb.so) comes with libqt6gui6, which the
# libraries already pull in.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "xdg-utils")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
