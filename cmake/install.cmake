# Installing the game like a desktop game, and its Debian package.
#
#   cmake --install BUILD [--prefix PREFIX]      (DESTDIR honoured)
#
# puts in PREFIX:
#   bin/brelk-attack
#   share/brelk-attack/lev1.dat                   the shipped level script
#   share/applications/org.brelkattack.BrelkAttack.desktop
#   share/metainfo/org.brelkattack.BrelkAttack.metainfo.xml
#   share/icons/hicolor/{16,32,48,64,128,256}x.../apps/brelk-attack.png
#   share/icons/hicolor/scalable/apps/brelk-attack.svg
#   share/man/man6/brelk-attack.6.gz
#   share/doc/brelk-attack/copyright, changelog.gz
#
# The program finds share/brelk-attack from its own location
# (host::shipped_data_folders), so the prefix can be anywhere. In the build
# folder the shipped data is copied to the same place relative to the
# program, BUILD/share/brelk-attack, so the program run from the build
# folder finds it the same way.

include(GNUInstallDirs)

set(BRELK_APP_ID org.brelkattack.BrelkAttack)
set(BRELK_PACKAGE_MAINTAINER "the BRELK ATTACK team <team@brelk-attack.invalid>"
    CACHE STRING "The maintainer named in the Debian package, its changelog and copyright file")
set(BRELK_DESKTOP_DIR ${PROJECT_SOURCE_DIR}/desktop)
set(BRELK_GENERATED_DIR ${PROJECT_BINARY_DIR}/desktop)

# ---- The shipped data, beside the program in the build folder ----------------
set(BRELK_SHIPPED_DATA ${PROJECT_SOURCE_DIR}/data/lev1.dat)
# BUILD/share/brelk-attack: the programs in BUILD/host/ and BUILD/tests/
# find it as ../share/brelk-attack, as an installed one does.
set(BRELK_STAGED_DATA_DIR ${PROJECT_BINARY_DIR}/share/brelk-attack)
# A command with its output file, so that it runs only when data/lev1.dat
# changes (a custom target's own commands would run, and say so, on every
# build).
if(EXISTS ${BRELK_SHIPPED_DATA})
  add_custom_command(OUTPUT ${BRELK_STAGED_DATA_DIR}/lev1.dat
    COMMAND ${CMAKE_COMMAND} -E make_directory ${BRELK_STAGED_DATA_DIR}
    COMMAND ${CMAKE_COMMAND} -E copy ${BRELK_SHIPPED_DATA} ${BRELK_STAGED_DATA_DIR}/lev1.dat
    DEPENDS ${BRELK_SHIPPED_DATA}
    COMMENT "Copying the shipped level script beside the program")
  add_custom_target(brelk_shipped_data ALL DEPENDS ${BRELK_STAGED_DATA_DIR}/lev1.dat)
  add_dependencies(brelk-attack brelk_shipped_data)
else()
  message(WARNING "data/lev1.dat is missing: the build and the install have no level script to ship")
endif()

# ---- Icons from the text grids of assets/ICON.cpp ----------------------------
add_executable(make_icons ${BRELK_DESKTOP_DIR}/make_icons.cpp ${PROJECT_SOURCE_DIR}/assets/ICON.cpp)
target_link_libraries(make_icons PRIVATE brelk_host brelk_vga)
set(BRELK_ICON_SIZES 16 32 48 64 128 256)
set(BRELK_ICON_FILES)
foreach(size ${BRELK_ICON_SIZES})
  list(APPEND BRELK_ICON_FILES ${BRELK_GENERATED_DIR}/icons/hicolor/${size}x${size}/apps/brelk-attack.png)
endforeach()
list(APPEND BRELK_ICON_FILES ${BRELK_GENERATED_DIR}/icons/hicolor/scalable/apps/brelk-attack.svg)
add_custom_command(OUTPUT ${BRELK_ICON_FILES}
  COMMAND make_icons ${BRELK_GENERATED_DIR}/icons
  DEPENDS make_icons
  COMMENT "Drawing the icons")

# ---- The manual page, its options from the program's option table ------------
add_executable(make_manpage ${BRELK_DESKTOP_DIR}/make_manpage.cpp)
target_link_libraries(make_manpage PRIVATE brelk_host)
find_program(BRELK_GZIP gzip REQUIRED)
set(BRELK_MANPAGE ${BRELK_GENERATED_DIR}/brelk-attack.6)
add_custom_command(OUTPUT ${BRELK_MANPAGE} ${BRELK_MANPAGE}.gz
  COMMAND make_manpage ${BRELK_DESKTOP_DIR}/brelk-attack.6.in ${BRELK_MANPAGE} ${PROJECT_VERSION}
          ${CMAKE_INSTALL_FULL_DATADIR}
  # -n: no name or time stamp in the archive, so the same page gives the same file.
  COMMAND ${BRELK_GZIP} -9nc ${BRELK_MANPAGE} > ${BRELK_MANPAGE}.gz
  DEPENDS make_manpage ${BRELK_DESKTOP_DIR}/brelk-attack.6.in
  COMMENT "Writing the manual page")

# ---- The package's documents: copyright (from LICENSE) and changelog ---------
file(READ ${PROJECT_SOURCE_DIR}/LICENSE BRELK_LICENSE_TEXT)
string(REGEX MATCH "Permission is hereby granted.*SOFTWARE\\." BRELK_LICENSE_TEXT "${BRELK_LICENSE_TEXT}")
string(REGEX REPLACE "\n\n" "\n.\n" BRELK_LICENSE_TEXT "${BRELK_LICENSE_TEXT}")
string(REPLACE "\n" "\n " BRELK_LICENSE_TEXT " ${BRELK_LICENSE_TEXT}")
set(MAINTAINER ${BRELK_PACKAGE_MAINTAINER})
set(LICENSE ${BRELK_LICENSE_TEXT})
set(VERSION ${PROJECT_VERSION})
configure_file(${BRELK_DESKTOP_DIR}/copyright.in ${BRELK_GENERATED_DIR}/copyright @ONLY)
configure_file(${BRELK_DESKTOP_DIR}/changelog.in ${BRELK_GENERATED_DIR}/changelog @ONLY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
add_custom_command(OUTPUT ${BRELK_GENERATED_DIR}/changelog.gz
  COMMAND ${BRELK_GZIP} -9nc ${BRELK_GENERATED_DIR}/changelog > ${BRELK_GENERATED_DIR}/changelog.gz
  DEPENDS ${BRELK_GENERATED_DIR}/changelog
  COMMENT "Compressing the changelog")

add_custom_target(brelk_desktop_files ALL
  DEPENDS ${BRELK_ICON_FILES} ${BRELK_MANPAGE}.gz ${BRELK_GENERATED_DIR}/changelog.gz)

# ---- Install rules -----------------------------------------------------------
install(TARGETS brelk-attack RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(EXISTS ${BRELK_SHIPPED_DATA})
  install(FILES ${BRELK_SHIPPED_DATA} DESTINATION ${CMAKE_INSTALL_DATADIR}/brelk-attack)
endif()
install(FILES ${BRELK_DESKTOP_DIR}/${BRELK_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${BRELK_DESKTOP_DIR}/${BRELK_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${BRELK_GENERATED_DIR}/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${BRELK_MANPAGE}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${BRELK_GENERATED_DIR}/copyright ${BRELK_GENERATED_DIR}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/brelk-attack)

# ---- The Debian package (scripts/package) ------------------------------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME brelk-attack)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "the BRELK ATTACK team")
set(CPACK_PACKAGE_CONTACT ${BRELK_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "typing-tutor arcade game with falling letter bombs")
# The long description, as written in desktop/package-description (read
# whole: a list of lines would lose its semicolons). scripts/package checks
# that the package carries it unchanged.
file(READ ${BRELK_DESKTOP_DIR}/package-description CPACK_PACKAGE_DESCRIPTION)
string(REGEX REPLACE "\n$" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${BRELK_DESKTOP_DIR}/package-description)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Stripped as Debian's tools strip, by cmake/package_strip.cmake.
set(CPACK_STRIP_FILES OFF)
set(CPACK_BRELK_STRIP ${CMAKE_STRIP})
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/package_strip.cmake)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${BRELK_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The run-time libraries (SDL2, libpng, the C and C++ libraries) from the
# program's own links, with the versions dpkg-shlibdeps knows for them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
