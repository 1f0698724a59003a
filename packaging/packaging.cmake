# What `cmake --install` puts where, the Debian package CPack makes of it, and the tests of
# both. Included by the root CMakeLists.txt after the programs.
include(GNUInstallDirs)
# Installing (and cpack) takes what the programs need, built beforehand, not every test and
# benchmark: `cmake --build --target kvelmo kvelmo-window` is enough.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
set(KV_APP_ID app.kvelmo.Kvelmo)

# The programs find share/kvelmo/ from their own folder, wherever the tree was installed.
file(RELATIVE_PATH KV_SHARE_FROM_BIN /${CMAKE_INSTALL_BINDIR} /${CMAKE_INSTALL_DATADIR}/kvelmo)
set_source_files_properties(${CMAKE_SOURCE_DIR}/app/main.cpp PROPERTIES COMPILE_DEFINITIONS
  "KVELMO_VERSION=\"${PROJECT_VERSION}\";KVELMO_SHARE_FROM_BIN=\"${KV_SHARE_FROM_BIN}\"")

install(TARGETS kvelmo kvelmo-window RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The word lists, the icons and the pages the game opens in the browser (privacy, rating).
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/ DESTINATION ${CMAKE_INSTALL_DATADIR}/kvelmo/data
  FILES_MATCHING PATTERN "*.txt" PATTERN "*.png" PATTERN "*.html")
install(DIRECTORY ${CMAKE_SOURCE_DIR}/layouts/ DESTINATION ${CMAKE_INSTALL_DATADIR}/kvelmo/layouts
  FILES_MATCHING PATTERN "*.json")
install(FILES ${CMAKE_SOURCE_DIR}/packaging/${KV_APP_ID}.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/${KV_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# A Debian package's licence file is doc/PACKAGE/copyright; LICENSE and the data's licences
# go beside it.
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright ${CMAKE_SOURCE_DIR}/LICENSE
  ${CMAKE_SOURCE_DIR}/data/LICENSES.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The launcher's icons in the hicolor theme, drawn at build time from the board of the
# reminder's icon.
if(Python3_Interpreter_FOUND)
  set(KV_ICON_SIZES 16 24 32 48 64 128 256 512)
  set(KV_ICONS)
  foreach(size ${KV_ICON_SIZES})
    list(APPEND KV_ICONS ${CMAKE_BINARY_DIR}/icons/hicolor/${size}x${size}/apps/${KV_APP_ID}.png)
  endforeach()
  add_custom_command(OUTPUT ${KV_ICONS}
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/packaging/make_app_icons.py
      ${CMAKE_BINARY_DIR}/icons/hicolor ${KV_APP_ID} ${KV_ICON_SIZES}
    DEPENDS ${CMAKE_SOURCE_DIR}/packaging/make_app_icons.py
      ${CMAKE_SOURCE_DIR}/tools/icons/make_icons.py
    COMMENT "Drawing the launcher's icons")
  add_custom_target(kvelmo_icons ALL DEPENDS ${KV_ICONS})
  add_dependencies(kvelmo kvelmo_icons)
  install(DIRECTORY ${CMAKE_BINARY_DIR}/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
else()
  message(WARNING "No Python 3: the launcher's icons are not drawn or installed")
endif()

# ---- The Debian package: `cpack -G DEB` in a build tree (release for one to ship).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kvelmo)
set(CPACK_PACKAGE_VENDOR "The Kvelmo authors")
set(CPACK_PACKAGE_CONTACT "The Kvelmo authors <authors@kvelmo.app>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "daily five-letter word game in Czech and English")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${PROJECT_HOMEPAGE_URL}")
# The summary above is the synopsis line; this is the long description under it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Kvelmo (in English Tilvex) gives one hidden five-letter word a day and six
tries to find it; tiles turn green, yellow or grey. A calendar keeps every day
since 1 January 2022, statistics count wins and streaks, and a friend can be
challenged with a code. No server and no account: a local store keeps all.")
# The libraries the programs link come from dpkg-shlibdeps; these are what they read or run:
# the fonts they draw with and notify-send, which shows the reminder. The reminder's timer
# needs a systemd user manager; without one the game runs and says so.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, fonts-font-awesome, libnotify-bin")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "systemd")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)

# ---- Tests: the launcher's files pass their validators, an installed tree plays a day, and
# the Debian package holds what it should and plays from a fresh folder.
add_test(NAME desktop_entry_valid COMMAND sh -c
  "command -v desktop-file-validate >/dev/null || { echo 'desktop-file-validate is missing (Debian package desktop-file-utils)'; exit 77; }; desktop-file-validate \"$0\""
  ${CMAKE_SOURCE_DIR}/packaging/${KV_APP_ID}.desktop)
add_test(NAME metainfo_valid COMMAND sh -c
  "command -v appstreamcli >/dev/null || { echo 'appstreamcli is missing (Debian package appstream)'; exit 77; }; appstreamcli validate --no-net \"$0\""
  ${CMAKE_SOURCE_DIR}/packaging/${KV_APP_ID}.metainfo.xml)
add_test(NAME install_plays COMMAND sh ${CMAKE_SOURCE_DIR}/tests/install/install_test.sh
  ${CMAKE_BINARY_DIR} ${PROJECT_VERSION} ${CMAKE_COMMAND})
set_tests_properties(desktop_entry_valid metainfo_valid PROPERTIES SKIP_RETURN_CODE 77)
# Both install the build tree; one at a time.
set_tests_properties(install_plays PROPERTIES TIMEOUT 120 RESOURCE_LOCK kvelmo_install)
if(NOT KVELMO_SANITIZE)  # the package of a sanitizer build is no package to ship
  add_test(NAME deb_package COMMAND sh ${CMAKE_SOURCE_DIR}/tests/install/deb_test.sh
    ${CMAKE_BINARY_DIR} ${PROJECT_VERSION} ${CMAKE_CPACK_COMMAND})
  set_tests_properties(deb_package PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 180
    RESOURCE_LOCK kvelmo_install)
endif()
