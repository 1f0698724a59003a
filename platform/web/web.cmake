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
file(GLOB CORE_SOURCES CONFIGURE_DEPENDS platform/core/*.cpp ui/*.cpp)
file(GLOB PAINT_SOURCES CONFIGURE_DEPENDS platform/paint/*.cpp)
file(GLOB WEB_SOURCES CONFIGURE_DEPENDS platform/web/*.cpp)

# Exceptions are part of the game's error handling (a broken layout is reported, not fatal):
# WebAssembly's own exception handling, which every browser of the last years runs.
add_compile_options(-fwasm-exceptions)
# Small code, but the code of a frame (the painter, the object tree and its layout) fast: the
# first frame at a phone's resolution is mostly theirs.
add_compile_options(-Os -flto)

add_executable(kvelmo
  ${GAME_SOURCES} ${CORE_SOURCES} ${PAINT_SOURCES} ${WEB_SOURCES}
  app/App.cpp app/Registry.cpp app/Console.cpp app/Gesture.cpp app/FrontEnd.cpp)
target_include_directories(kvelmo PRIVATE ${CMAKE_SOURCE_DIR})
set_source_files_properties(${PAINT_SOURCES} ${CORE_SOURCES} PROPERTIES COMPILE_OPTIONS -O2)
target_include_directories(kvelmo SYSTEM PRIVATE ${KV_HEADERS} ${KV_HEADERS}/stb)
set(KV_LINK
  -fwasm-exceptions -Os -flto -sMALLOC=emmalloc
  --js-library=${WEB}/library.js
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=33554432
  -sEXPORTED_FUNCTIONS=_main,_malloc,_free
  -sEXPORTED_RUNTIME_METHODS=ccall
  -sEXIT_RUNTIME=0
  # No file system in the loader: the site's files are in memory (SiteFs.cpp).
  -sFILESYSTEM=0)
target_link_options(kvelmo PRIVATE ${KV_LINK})
# The module is linked beside the site: the site has it under a name with its hash.
set(KV_MODULE ${CMAKE_BINARY_DIR}/module)
set_target_properties(kvelmo PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${KV_MODULE}
                      LINK_DEPENDS ${WEB}/library.js)

# The manifest and the pictures of the game it shows, copied as they are.
set(KV_SITE_FILES)
file(GLOB KV_SHOTS CONFIGURE_DEPENDS RELATIVE ${WEB}/site ${WEB}/site/screenshots/*.png)
foreach(f manifest.webmanifest ${KV_SHOTS})
  add_custom_command(OUTPUT ${SITE}/${f} COMMAND ${CMAKE_COMMAND} -E copy ${WEB}/site/${f} ${SITE}/${f}
                     DEPENDS ${WEB}/site/${f})
  list(APPEND KV_SITE_FILES ${SITE}/${f})
endforeach()
# The pages the game opens (privacy, rating, suggestions), as the desktop ships them.
file(GLOB KV_PAGES CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR}/data ${CMAKE_SOURCE_DIR}/data/pages/*.html)
foreach(f ${KV_PAGES})
  add_custom_command(OUTPUT ${SITE}/${f} COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/data/${f} ${SITE}/${f}
                     DEPENDS ${CMAKE_SOURCE_DIR}/data/${f})
  list(APPEND KV_SITE_FILES ${SITE}/${f})
endforeach()
file(GLOB KV_LISTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/*.txt)

# The fonts, cut down to the characters the game can show.
file(GLOB KV_TEXT_SOURCES CONFIGURE_DEPENDS layouts/*.json Scripts/*.cpp Scripts/*.h
     Scripts/Ad/*.cpp Scripts/Ad/*.h state/*.cpp state/*.h)
set(KV_FONT_DIR ${CMAKE_BINARY_DIR}/fonts)
set(KV_FONT_NAMES DejaVuSans.ttf DejaVuSans-Bold.ttf fontawesome-webfont.ttf)
set(KV_FONTS ${KV_FONT_DIR}/DejaVuSans.ttf ${KV_FONT_DIR}/DejaVuSans-Bold.ttf
    ${KV_FONT_DIR}/fontawesome-webfont.ttf ${KV_FONT_DIR}/DejaVu-LICENSE.txt)
add_custom_command(OUTPUT ${KV_FONTS}
  COMMAND ${KV_PYTHON} ${CMAKE_SOURCE_DIR}/tools/web/subset-fonts.py ${CMAKE_SOURCE_DIR} ${KV_FONT_DIR}
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/web/subset-fonts.py ${KV_TEXT_SOURCES} ${KV_LISTS}
  COMMENT "Cutting the fonts down to the game's characters")

# Where the site will be served from (https://.../), if known: a shared link's preview names
# its picture by the whole address, which some messengers need.
set(KV_PUBLIC_URL "" CACHE STRING "The web build's public address, for link previews")

# The files the page fetches, each under a name with its hash, the page's script with the
# list of them by when the page needs them, and the page; the word lists in the form the page
# fetches (most packed: the page unpacks them to the same text).
file(GLOB KV_LAYOUTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/layouts/*.json)
add_custom_command(OUTPUT ${SITE}/index.html
  COMMAND ${KV_PYTHON} ${CMAKE_SOURCE_DIR}/tools/web/site-files.py ${CMAKE_SOURCE_DIR} ${SITE}
          ${KV_MODULE} ${KV_FONT_DIR} ${KV_FONT_NAMES} --url=${KV_PUBLIC_URL}
  DEPENDS kvelmo ${CMAKE_SOURCE_DIR}/tools/web/site-files.py ${WEB}/site/app.js
          ${WEB}/site/index.html ${KV_LAYOUTS} ${KV_LISTS} ${KV_FONTS}
  COMMENT "Writing the site's files under their hashes, the page and its list of files")
list(APPEND KV_SITE_FILES ${SITE}/index.html)

set(KV_ICONS ${SITE}/icons/icon-192.png ${SITE}/icons/icon-512.png ${SITE}/icons/maskable-512.png
    ${SITE}/icons/preview.png)
add_custom_command(OUTPUT ${KV_ICONS}
  COMMAND ${KV_PYTHON} ${CMAKE_SOURCE_DIR}/tools/web/icons.py ${SITE}/icons
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/web/icons.py ${CMAKE_SOURCE_DIR}/tools/icons/make_icons.py)
list(APPEND KV_SITE_FILES ${KV_ICONS})

# The service worker last: its version is made from every other file of the site.
add_custom_command(OUTPUT ${SITE}/sw.js
  COMMAND ${KV_PYTHON} ${CMAKE_SOURCE_DIR}/tools/web/make-sw.py ${WEB}/site/sw.js ${SITE}
  DEPENDS kvelmo ${KV_SITE_FILES} ${WEB}/site/sw.js ${CMAKE_SOURCE_DIR}/tools/web/make-sw.py
  COMMENT "Writing the service worker's list of files")
# Then a gzip and a brotli copy of every file, for servers that send them as they are.
find_program(KV_NODE node REQUIRED NO_CMAKE_FIND_ROOT_PATH)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/compressed.stamp
  COMMAND ${KV_NODE} ${CMAKE_SOURCE_DIR}/tools/web/compress.mjs ${SITE}
  COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/compressed.stamp
  DEPENDS ${SITE}/sw.js ${CMAKE_SOURCE_DIR}/tools/web/compress.mjs
  COMMENT "Compressing the site's files (gzip, brotli)")
add_custom_target(site ALL DEPENDS ${CMAKE_BINARY_DIR}/compressed.stamp)
