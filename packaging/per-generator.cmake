# Read by CPack for each package it makes: the Debian package holds the
# program and its compressed manual page, the ZIP the Windows build and its
# README.txt.
list(GET CPACK_INSTALL_CMAKE_PROJECTS 0 build)
if(CPACK_GENERATOR STREQUAL "DEB")
  set(CPACK_INSTALL_CMAKE_PROJECTS "${build};tallimark;program;/"
                                   "${build};tallimark;debian_manual;/")
elseif(CPACK_GENERATOR STREQUAL "ZIP")
  set(CPACK_INSTALL_CMAKE_PROJECTS "${build};tallimark;windows;/")
  set(CPACK_PACKAGE_FILE_NAME "tallimark-${CPACK_PACKAGE_VERSION}-win64")
endif()
