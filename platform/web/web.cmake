# The web build (Emscripten): the game, the shared painter and the web backend as one
# WebAssembly module, and beside it everything the page needs, in a folder of static files:
# ${CMAKE_BINARY_DIR}/site, which any web server can serve (tools/web-serve.sh).

# Tools of the build machine, not of the Emscripten sysroot.
find_program(KV_PYTHON python3 REQUIRED NO_CMAKE_FIND_ROOT_PATH)
find_program(KV_PYFTSUBSET pyftsubset REQUIRED NO_CMAKE_FIND_ROOT_PATH)
# RapidJSON and stb_truetype are header-only: their folders alone, not all of /usr/include.
find_path(KV_RAPIDJSON rapidjson/document.h PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
find_path(KV_STB stb_truetype.h PATHS /usr/include/stb NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(KV_HEADERS ${CMAKE_BINARY_DIR}/headers)
file(MAKE_DIRECTORY ${KV_HEADERS})
file(REMOVE ${KV_HEADERS}/nlohmann)
file(CREATE_LINK ${KV_RAPIDJSON}/rapidjson ${KV_HEADERS}/rapidjson SYMBOLIC)
file(CREATE_LINK ${KV_STB} ${KV_HEADERS}/stb SYMBOLIC)

# Debian's emcc runs its JavaScript optimizer with node, which finds its modules (acorn) there;
# set on the link line so a build works whatever the shell's environment.
set_property(GLOBAL PROPERTY RULE_LAUNCH_LINK "env NODE_PATH=/usr/share/nodejs")

set(SITE ${CMAKE_BINARY_DIR}/site)
set(WEB ${CMAKE_SOURCE_DIR}/platform/web)

file(GLOB GAME_SOURCES CONFIGURE_DEPENDS Scripts/*.cpp Scripts/Ad/*.cpp state/*.cpp)
file(GLOB CORE_SOURCES CONFIGURE_DEPENDS platform/core/*.cpp)
file(GLOB PAINT_SOURCES CONFIGURE_DEPENDS platform/paint/*.cpp)
file(GLOB WEB_SOURCES CONFIGURE_DEPENDS platform/web/*.cpp app/web/*.cpp)

# Exceptions are part of the game's error handling (a broken layout is reported, not fatal):
# WebAssembly's own exception handling, which every browser of the last years runs.
add_compile_options(-fwasm-exceptions)
# Small code, but the code of a frame (the painter, the object tree and its layout) fast: the
# first frame at a phone's resolution is mostly theirs.
add_compile_options(-Os -flto)

add_executable(kvelmo
  ${GAME_SOURCES} ${CORE_SOURCES} ${PAINT_SOURCES} ${WEB_SOURCES}
  app/App.cpp app/Registry.cpp app/Console.cpp app/Gesture.cpp
  platform/headless/MemoryStore.cpp)
target_include_directories(kvelmo PRIVATE ${CMAKE_SOURCE_DIR})
set_source_files_properties(${PAINT_SOURCES} ${CORE_SOURCES} PROPERTIES COMPILE_OPTIONS -O2)
target_include_directories(kvelmo SYSTEM PRIVATE ${KV_HEADERS} ${KV_HEADERS}/stb)
set(KV_LINK
  -fwasm-exceptions -O2 -flto -sMALLOC=emmalloc
  --js-library=${WEB}/library.js
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=33554432
  -sEXPORTED_FUNCTIONS=_main,_malloc,_free
  -sEXPORTED_RUNTIME_METHODS=ccall
  -sEXIT_RUNTIME=0)
target_link_options(kvelmo PRIVATE ${KV_LINK})
set_target_properties(kvelmo PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${SITE}
                      LINK_DEPENDS ${WEB}/library.js)

# The page, its assets, the layouts of the screen list and the word lists, copied as they are.
set(KV_SITE_FILES)
foreach(f manifest.webmanifest)
  add_custom_command(OUTPUT ${SITE}/${f} COMMAND ${CMAKE_COMMAND} -E copy ${WEB}/site/${f} ${SITE}/${f}
                     DEPENDS ${WEB}/site/${f})
  list(APPEND KV_SITE_FILES ${SITE}/${f})
endforeach()
foreach(f start daily menu challenge)
  add_custom_command(OUTPUT ${SITE}/layouts/${f}.json
                     COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/layouts/${f}.json ${SITE}/layouts/${f}.json
                     DEPENDS ${CMAKE_SOURCE_DIR}/layouts/${f}.json)
  list(APPEND KV_SITE_FILES ${SITE}/layouts/${f}.json)
endforeach()
file(GLOB KV_LISTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/*.txt)
foreach(path ${KV_LISTS})
  get_filename_component(f ${path} NAME)
  add_custom_command(OUTPUT ${SITE}/data/${f} COMMAND ${CMAKE_COMMAND} -E copy ${path} ${SITE}/data/${f}
                     DEPENDS ${path})
  list(APPEND KV_SITE_FILES ${SITE}/data/${f})
endforeach()

# The page and its script with the list of the site's files by when the page needs them, and
# the word lists packed for the wire (the page unpacks them to the same text).
set(KV_FONT_NAMES DejaVuSans.ttf DejaVuSans-Bold.ttf fontawesome-webfont.ttf)
set(KV_PACKED)
foreach(path ${KV_LISTS})
  get_filename_component(f ${path} NAME_WE)
  list(APPEND KV_PACKED ${SITE}/data/${f}.words)
endforeach()
file(GLOB KV_LAYOUTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/layouts/*.json)
add_custom_command(OUTPUT ${SITE}/app.js ${SITE}/index.html ${KV_PACKED}
  COMMAND ${KV_PYTHON} ${CMAKE_SOURCE_DIR}/tools/web/site-files.py ${CMAKE_SOURCE_DIR} ${SITE}
          ${KV_FONT_NAMES}
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/web/site-files.py ${WEB}/site/app.js ${WEB}/site/index.html
          ${KV_LAYOUTS} ${KV_LISTS}
  COMMENT "Writing the page's list of files and packing the word lists")
list(APPEND KV_SITE_FILES ${SITE}/app.js ${SITE}/index.html ${KV_PACKED})

# The fonts, cut down to the characters the game can show.
file(GLOB KV_TEXT_SOURCES CONFIGURE_DEPENDS layouts/*.json Scripts/*.cpp Scripts/*.h
     Scripts/Ad/*.cpp Scripts/Ad/*.h state/*.cpp state/*.h)
set(KV_FONTS ${SITE}/fonts/DejaVuSans.ttf ${SITE}/fonts/DejaVuSans-Bold.ttf
    ${SITE}/fonts/fontawesome-webfont.ttf ${SITE}/fonts/DejaVu-LICENSE.txt)
add_custom_command(OUTPUT ${KV_FONTS}
  COMMAND ${KV_PYTHON} ${CMAKE_SOURCE_DIR}/tools/web/subset-fonts.py ${CMAKE_SOURCE_DIR} ${SITE}/fonts
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/web/subset-fonts.py ${KV_TEXT_SOURCES} ${KV_LISTS}
  COMMENT "Cutting the fonts down to the game's characters")
set(KV_ICONS ${SITE}/icons/icon-192.png ${SITE}/icons/icon-512.png)
add_custom_command(OUTPUT ${KV_ICONS}
  COMMAND ${KV_PYTHON} ${CMAKE_SOURCE_DIR}/tools/web/icons.py ${SITE}/icons
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/web/icons.py ${CMAKE_SOURCE_DIR}/tools/icons/make_icons.py)
list(APPEND KV_SITE_FILES ${KV_FONTS} ${KV_ICONS})

# The service worker last: its version is made from every other file of the site.
add_custom_command(OUTPUT ${SITE}/sw.js
  COMMAND ${KV_PYTHON} ${CMAKE_SOURCE_DIR}/tools/web/make-sw.py ${WEB}/site/sw.js ${SITE}
  DEPENDS kvelmo ${KV_SITE_FILES} ${WEB}/site/sw.js ${CMAKE_SOURCE_DIR}/tools/web/make-sw.py
  COMMENT "Writing the service worker's list of files")
add_custom_target(site ALL DEPENDS ${SITE}/sw.js)
