# Read by CPack for each package it makes: the Debian package holds the
# dynamically linked program, its compressed manual page, its copyright and
# changelog; the ZIP the Windows build, its README.txt and LICENSE.txt.
# Their members bear the build's SOURCE_DATE_EPOCH as their time.
set(ENV{SOURCE_DATE_EPOCH} ${CPACK_SOURCE_DATE_EPOCH})
list(GET CPACK_INSTALL_CMAKE_PROJECTS 0 build)
if(CPACK_GENERATOR STREQUAL "DEB")
  set(CPACK_INSTALL_CMAKE_PROJECTS "${build};tallimark;debian_program;/"
                                   "${build};tallimark;debian_files;/")
elseif(CPACK_GENERATOR STREQUAL "ZIP")
  set(CPACK_INSTALL_CMAKE_PROJECTS "${build};tallimark;windows;/")
  set(CPACK_PACKAGE_FILE_NAME "tallimark-${CPACK_PACKAGE_VERSION}-windows-x86_64")
endif()
