# The browser build's libraries and page. HD_WEB_PREFIX is the prefix scripts/build-web-libs
# printed; nlohmann-json and CLI11 are the host's header-only packages, seen through a folder of
# links so the host's C library stays out of the include path.
if(NOT HD_WEB_PREFIX)
  message(FATAL_ERROR "the browser build needs -DHD_WEB_PREFIX=<prefix of scripts/build-web-libs>")
endif()
list(PREPEND CMAKE_FIND_ROOT_PATH "${HD_WEB_PREFIX}")
list(PREPEND CMAKE_PREFIX_PATH "${HD_WEB_PREFIX}")
find_package(SDL2 CONFIG REQUIRED PATHS "${HD_WEB_PREFIX}" NO_DEFAULT_PATH)
find_package(SDL2_ttf CONFIG REQUIRED PATHS "${HD_WEB_PREFIX}" NO_DEFAULT_PATH)
find_package(box2d CONFIG REQUIRED PATHS "${HD_WEB_PREFIX}" NO_DEFAULT_PATH)

set(HD_WEB_HEADERS "${CMAKE_BINARY_DIR}/host-headers")
file(MAKE_DIRECTORY "${HD_WEB_HEADERS}")
foreach(dir nlohmann CLI)
  if(NOT EXISTS "/usr/include/${dir}")
    message(FATAL_ERROR "/usr/include/${dir} is missing: scripts/install-deps installs it")
  endif()
  file(CREATE_LINK "/usr/include/${dir}" "${HD_WEB_HEADERS}/${dir}" SYMBOLIC)
endforeach()
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json INTERFACE "${HD_WEB_HEADERS}")
add_library(CLI11::CLI11 INTERFACE IMPORTED)
target_include_directories(CLI11::CLI11 INTERFACE "${HD_WEB_HEADERS}")
add_library(SQLite::SQLite3 STATIC IMPORTED)
set_target_properties(SQLite::SQLite3 PROPERTIES IMPORTED_LOCATION "${HD_WEB_PREFIX}/lib/libsqlite3.a"
  INTERFACE_INCLUDE_DIRECTORIES "${HD_WEB_PREFIX}/include")

add_compile_options(-sUSE_SDL=0)
set(HD_WEB_SHELL "${CMAKE_SOURCE_DIR}/src/app/web/shell.html")
set(HD_WEB_FONT_DIR /usr/share/fonts/truetype/dejavu)

# The page: index.html beside helixdrift.js, .wasm and .data (the game's data and the font).
function(hd_web_page target)
  set(fonts "${CMAKE_BINARY_DIR}/web-fonts")
  file(MAKE_DIRECTORY "${fonts}")
  foreach(f DejaVuSans.ttf DejaVuSans-Bold.ttf)
    if(NOT EXISTS "${HD_WEB_FONT_DIR}/${f}")
      message(FATAL_ERROR "${HD_WEB_FONT_DIR}/${f} is missing: fonts-dejavu-core installs it")
    endif()
    configure_file("${HD_WEB_FONT_DIR}/${f}" "${fonts}/${f}" COPYONLY)
  endforeach()
  set_target_properties(${target} PROPERTIES SUFFIX ".html")
  target_link_options(${target} PRIVATE -sUSE_SDL=0 -lopenal -lidbfs.js
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728 -sSTACK_SIZE=1048576
    -sASYNCIFY=1 -sASYNCIFY_IGNORE_INDIRECT=1 -sASYNCIFY_IMPORTS=[hd_web_wait_frame]
    -sEXIT_RUNTIME=1 -sFORCE_FILESYSTEM=1
    "-sEXPORTED_RUNTIME_METHODS=[FS,IDBFS,callMain,ccall]" -sINVOKE_RUN=0
    --preload-file "${CMAKE_SOURCE_DIR}/data@/data"
    --preload-file "${fonts}@/fonts"
    --exclude-file "*/icons/*"
    --preload-file "${CMAKE_SOURCE_DIR}/tests/replays@/replays"
    --js-library "${CMAKE_SOURCE_DIR}/src/engine/platform/web/library_helixdrift.js"
    --shell-file "${HD_WEB_SHELL}")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${HD_WEB_SHELL}"
    "${CMAKE_SOURCE_DIR}/src/engine/platform/web/library_helixdrift.js")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy "$<TARGET_FILE_DIR:${target}>/helixdrift.html"
      "$<TARGET_FILE_DIR:${target}>/index.html"
    COMMAND ${CMAKE_COMMAND} -E remove "$<TARGET_FILE_DIR:${target}>/helixdrift.html")
endfunction()
