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

# Bad data and bad saves are reported through exceptions: they must be caught in the browser too.
add_compile_options(-sUSE_SDL=0 -fexceptions)
set(HD_WEB_SHELL "${CMAKE_SOURCE_DIR}/src/app/web/index.html")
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
  set_target_properties(${target} PROPERTIES SUFFIX ".js")
  target_link_options(${target} PRIVATE -sUSE_SDL=0 -fexceptions -lopenal -lidbfs.js
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728 -sASYNCIFY_STACK_SIZE=131072
    -sASYNCIFY=1 -sASYNCIFY_IGNORE_INDIRECT=1 -sASYNCIFY_IMPORTS=[hd_web_wait_frame]
    -sEXIT_RUNTIME=1 -sFORCE_FILESYSTEM=1
    "-sEXPORTED_RUNTIME_METHODS=[FS,IDBFS,callMain,ccall]" -sINVOKE_RUN=0
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/data@/data"
    "SHELL:--preload-file ${fonts}@/fonts"
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/tests/replays@/replays"
    "SHELL:--js-library ${CMAKE_SOURCE_DIR}/src/engine/platform/web/library_helixdrift.js")
  # Options repeated above would be folded into one by CMake without SHELL:; paths have no spaces.
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS
    "${CMAKE_SOURCE_DIR}/src/engine/platform/web/library_helixdrift.js")
  # index.html is the page with the program's script in it (emscripten's own HTML step minifies
  # through a tool that fails in this emscripten).
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${HD_WEB_SHELL}")
  file(READ "${HD_WEB_SHELL}" page)
  string(REPLACE "{{{ SCRIPT }}}" "<script async src=\"${target}.js\"></script>" page "${page}")
  get_target_property(out ${target} RUNTIME_OUTPUT_DIRECTORY)
  if(NOT out)
    set(out "${CMAKE_BINARY_DIR}")
  endif()
  file(WRITE "${out}/index.html" "${page}")
endfunction()

# FirefightBench's firefight as a page of its own (build/web-obj/bench-page/firefight.html, not
# part of the game's page), for the frame cost in a browser: tests/web/firefight.mjs.
function(hd_web_firefight_page)
  add_executable(firefight bench/web/FirefightPage.cpp)
  target_link_libraries(firefight PRIVATE hd_game hd_warnings)
  target_compile_definitions(firefight PRIVATE HD_SOURCE_DIR="")
  set_target_properties(firefight PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/bench-page")
  target_link_options(firefight PRIVATE -sUSE_SDL=0 -fexceptions -lopenal -sALLOW_MEMORY_GROWTH=1
    -sINITIAL_MEMORY=134217728 "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/data@/data"
    "SHELL:--exclude-file */icons/*")
  get_target_property(out firefight RUNTIME_OUTPUT_DIRECTORY)
  if(NOT out)
    set(out "${CMAKE_BINARY_DIR}")
  endif()
  file(WRITE "${out}/firefight.html" "<!doctype html><meta charset=utf-8><title>firefight</title>
<script>var Module = { print: (t) => console.log(t), printErr: (t) => console.log(t) };</script>
<script async src=\"firefight.js\"></script>\n")
endfunction()
