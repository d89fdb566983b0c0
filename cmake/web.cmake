# The web page (Emscripten): the game as squeezeborough.js and its
# WebAssembly in page/, beside the page's HTML and script and xterm.js's
# own files from web/node_modules (`npm ci` in web/); a floor page for
# the benchmark (xterm.js alone writing one line) in floor/. Every file is
# static: any web server serves the folder as it is.
set(SQUEEZE_WEB ${PROJECT_SOURCE_DIR}/web)
set(SQUEEZE_XTERM ${SQUEEZE_WEB}/node_modules/@xterm)
if(NOT EXISTS ${SQUEEZE_XTERM}/xterm/lib/xterm.js OR NOT EXISTS ${SQUEEZE_XTERM}/addon-fit/lib/addon-fit.js)
  message(FATAL_ERROR "xterm.js is missing: run `npm ci` in web/ first (./play --web and ./run-tests do)")
endif()

# Debian's emscripten runs its JavaScript tools with the system's node,
# which may not look where Debian keeps their modules (acorn).
if(EXISTS /usr/share/nodejs/acorn)
  set_target_properties(squeezeborough PROPERTIES CXX_LINKER_LAUNCHER
                                                  "env;NODE_PATH=/usr/share/nodejs:$ENV{NODE_PATH}")
endif()

set(SQUEEZE_PAGE ${PROJECT_BINARY_DIR}/page)
set(SQUEEZE_FLOOR ${PROJECT_BINARY_DIR}/floor)
set_target_properties(squeezeborough PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${SQUEEZE_PAGE})
# Asyncify lets a wait or a read hand the browser its event loop and come
# back where it was; its stack holds the game's frames meanwhile. It must
# instrument every function that makes an indirect call, since one might
# lead to a wait: those that never do (the C library's formatting and
# parsing, the renderer's frame, the hall's sorting) are left out, which
# makes the WebAssembly smaller. The runtime exits with the game, so the
# hall of fame is printed after it as on a terminal.
set(SQUEEZE_NEVER_WAITS "'printf_core','vsnprintf','out','pop_arg','*scanf*','*strto*','*__shgetc*'"
                        "'*HallEntry*','*Frame*'")
list(JOIN SQUEEZE_NEVER_WAITS "," SQUEEZE_NEVER_WAITS)
target_link_options(squeezeborough PRIVATE
  -Oz -sMALLOC=emmalloc -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536
  "-sASYNCIFY_REMOVE=[${SQUEEZE_NEVER_WAITS}]" -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1
  -sENVIRONMENT=web -lidbfs.js "SHELL:--pre-js ${SQUEEZE_WEB}/pre.js")
set_property(TARGET squeezeborough APPEND PROPERTY LINK_DEPENDS ${SQUEEZE_WEB}/pre.js)

foreach(dir ${SQUEEZE_PAGE} ${SQUEEZE_FLOOR})
  configure_file(${SQUEEZE_XTERM}/xterm/lib/xterm.js ${dir}/xterm/xterm.js COPYONLY)
  configure_file(${SQUEEZE_XTERM}/xterm/css/xterm.css ${dir}/xterm/xterm.css COPYONLY)
  configure_file(${SQUEEZE_XTERM}/xterm/LICENSE ${dir}/xterm/LICENSE COPYONLY)
endforeach()
configure_file(${SQUEEZE_XTERM}/addon-fit/lib/addon-fit.js ${SQUEEZE_PAGE}/xterm/addon-fit.js COPYONLY)
configure_file(${SQUEEZE_WEB}/index.html ${SQUEEZE_PAGE}/index.html COPYONLY)
configure_file(${SQUEEZE_WEB}/main.js ${SQUEEZE_PAGE}/main.js COPYONLY)
configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${SQUEEZE_PAGE}/LICENSE COPYONLY)
configure_file(${SQUEEZE_WEB}/floor/index.html ${SQUEEZE_FLOOR}/index.html COPYONLY)
