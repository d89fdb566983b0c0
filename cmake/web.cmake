# The web page (Emscripten): the game as squeezeborough.js and its
# WebAssembly in page/, beside the page's HTML and script, its manifest,
# icon and service worker, and xterm.js's own files from web/node_modules
# (`npm ci` in web/); a floor page for
# the benchmark (xterm.js alone writing one line) in floor/. Every file is
# static: any web server serves the folder as it is.
set(SQUEEZE_WEB ${PROJECT_SOURCE_DIR}/web)
set(SQUEEZE_XTERM ${SQUEEZE_WEB}/node_modules/@xterm)
if(NOT EXISTS ${SQUEEZE_XTERM}/xterm/lib/xterm.js)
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
# instrument every function that may be on the stack under a wait, and
# assumes so of every function that makes an indirect call. Those that
# never are, whatever the path, are left out by name, which makes the
# WebAssembly a fifth smaller: the C library's formatting and parsing, the
# renderer's frame, and the C++ library's strings, vectors, allocation,
# locale, output streams, wide characters, times and money. The keyboard's
# input stream (basic_istream, basic_streambuf, istreambuf_iterator,
# num_get) stays: its underflow reads the keys. A pattern must never match
# a function of the game that waits (the renderer's is "::Frame::", not
# the opening's showLoadingFrame; every change to a file waits for the
# browser's storage): scripts/check-asyncify-remove.py, a test of the web
# label, fails on one that does. The runtime exits with the game, so the
# hall of fame is printed after it as on a terminal. Each game is a new
# instance made by createSqueezeborough (MODULARIZE), so that the page
# starts another without reloading.
set(SQUEEZE_NEVER_WAITS
    printf_core vsnprintf out pop_arg *scanf* *strto* *__shgetc* *::Frame::*
    *wchar_t* *char16_t* *char32_t* *time_get* *time_put* *money_get* *money_put* *moneypunct*
    *num_put* *numpunct* *collate* std::__2::basic_string* std::__2::to_string*
    std::__2::vector* *__vector_base* std::__2::allocator* *__libcpp_allocate* operator*new*
    std::__2::unique_ptr* *__shared_count* *__call_once* std::__2::locale* std::__2::ctype*
    std::__2::ostreambuf_iterator* std::__2::basic_ostream* std::__2::ios_base::~ios_base*
    *__double_or_nothing* *__get_up_to_n_digits* *__throw_* std::logic_error*)
list(TRANSFORM SQUEEZE_NEVER_WAITS REPLACE "(.+)" "'\\1'")
list(JOIN SQUEEZE_NEVER_WAITS "," SQUEEZE_NEVER_WAITS)
target_link_options(squeezeborough PRIVATE
  -Oz -sMALLOC=emmalloc -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536
  "-sASYNCIFY_REMOVE=[${SQUEEZE_NEVER_WAITS}]" -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1
  -sENVIRONMENT=web -sMODULARIZE=1 -sEXPORT_NAME=createSqueezeborough -lidbfs.js "SHELL:--pre-js ${SQUEEZE_WEB}/pre.js")
set_property(TARGET squeezeborough APPEND PROPERTY LINK_DEPENDS ${SQUEEZE_WEB}/pre.js)

foreach(dir ${SQUEEZE_PAGE} ${SQUEEZE_FLOOR})
  configure_file(${SQUEEZE_XTERM}/xterm/lib/xterm.js ${dir}/xterm/xterm.js COPYONLY)
  configure_file(${SQUEEZE_XTERM}/xterm/css/xterm.css ${dir}/xterm/xterm.css COPYONLY)
  configure_file(${SQUEEZE_XTERM}/xterm/LICENSE ${dir}/xterm/LICENSE COPYONLY)
endforeach()
set(SQUEEZE_PAGE_SOURCES index.html main.js manifest.webmanifest icon.svg share.js)
foreach(file ${SQUEEZE_PAGE_SOURCES})
  configure_file(${SQUEEZE_WEB}/${file} ${SQUEEZE_PAGE}/${file} COPYONLY)
endforeach()
configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${SQUEEZE_PAGE}/LICENSE COPYONLY)
configure_file(${SQUEEZE_WEB}/floor/index.html ${SQUEEZE_FLOOR}/index.html COPYONLY)

# The service worker keeps what the page loads (the licences are for
# reading, not playing); its version changes with any of them.
set(SQUEEZE_KEPT ${SQUEEZE_PAGE_SOURCES} xterm/xterm.js xterm/xterm.css squeezeborough.js
                 squeezeborough.wasm)
set(SQUEEZE_KEPT_PATHS ${SQUEEZE_KEPT})
list(TRANSFORM SQUEEZE_KEPT_PATHS PREPEND ${SQUEEZE_PAGE}/)
add_custom_command(OUTPUT ${SQUEEZE_PAGE}/sw.js
  COMMAND ${CMAKE_COMMAND} -DPAGE=${SQUEEZE_PAGE} "-DFILES=${SQUEEZE_KEPT}"
          -DTEMPLATE=${SQUEEZE_WEB}/sw.js.in -P ${PROJECT_SOURCE_DIR}/cmake/web-worker.cmake
  DEPENDS squeezeborough ${SQUEEZE_KEPT_PATHS} ${SQUEEZE_WEB}/sw.js.in
          ${PROJECT_SOURCE_DIR}/cmake/web-worker.cmake
  COMMENT "Writing the page's service worker" VERBATIM)
add_custom_target(squeeze_page_worker ALL DEPENDS ${SQUEEZE_PAGE}/sw.js)
