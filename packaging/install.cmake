# What `cmake --install` puts where, and the Debian package that CPack
# makes of it (cpack -G DEB, or the `package` target, from a Release build).
include(GNUInstallDirs)

# Debian and the FHS put games in games/ beside bin/ (/usr/games,
# /usr/local/games); `-DSQUEEZE_GAMESDIR=bin` suits a prefix like ~/.local.
set(SQUEEZE_GAMESDIR games CACHE STRING "Where the game is installed, under the prefix")

set(CPACK_PACKAGE_CONTACT "The Squeezeborough authors <squeezeborough@example.org>")

# The manual page carries the version and its release date.
set(SQUEEZE_MANPAGE ${PROJECT_BINARY_DIR}/squeezeborough.6)
configure_file(${PROJECT_SOURCE_DIR}/man/squeezeborough.6.in ${SQUEEZE_MANPAGE} @ONLY)

# The package's copyright file, in Debian's machine-readable format, takes
# the holder and the terms from LICENSE itself.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]*)" _ "${licence}")
set(SQUEEZE_COPYRIGHT "${CMAKE_MATCH_1}")
string(REGEX REPLACE "^.*Copyright \\(c\\) [^\n]*\n" "" terms "${licence}")
string(STRIP "${terms}" terms)
string(REPLACE "\n\n" "\n.\n" terms "${terms}")
string(REPLACE "\n" "\n " terms "${terms}")
set(SQUEEZE_LICENCE_TERMS " ${terms}")
configure_file(${PROJECT_SOURCE_DIR}/packaging/copyright.in ${PROJECT_BINARY_DIR}/copyright @ONLY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)

# Manual page and changelog compressed as Debian wants them: gzip -9, and
# -n so that no name or time stamp makes two builds differ.
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog ${PROJECT_BINARY_DIR}/changelog.Debian
               COPYONLY)
set(compressed)
foreach(file squeezeborough.6 changelog.Debian)
  add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/${file}.gz
                     COMMAND gzip -9 -n -k -f ${file}
                     DEPENDS ${PROJECT_BINARY_DIR}/${file}
                     WORKING_DIRECTORY ${PROJECT_BINARY_DIR}
                     VERBATIM)
  list(APPEND compressed ${PROJECT_BINARY_DIR}/${file}.gz)
endforeach()
add_custom_target(squeeze_docs ALL DEPENDS ${compressed})

install(TARGETS squeezeborough RUNTIME DESTINATION ${SQUEEZE_GAMESDIR})
install(FILES ${PROJECT_BINARY_DIR}/squeezeborough.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${PROJECT_BINARY_DIR}/copyright ${PROJECT_BINARY_DIR}/changelog.Debian.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
# Completions of the options for bash, zsh and fish, where each shell
# looks for those of installed programs (Debian's places; under another
# prefix the same folders below it).
set(completions ${PROJECT_SOURCE_DIR}/packaging/completions)
install(FILES ${completions}/squeezeborough.bash
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME squeezeborough)
install(FILES ${completions}/_squeezeborough DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions)
install(FILES ${completions}/squeezeborough.fish
        DESTINATION ${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_VENDOR "The Squeezeborough authors")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "lemonade-stand business game for the text terminal")
set(CPACK_PACKAGE_DESCRIPTION
    "Run a lemonade stand for as many days as you choose and try to end the
last day with as much cash as your goal. Each day brings its weather and a
random event, new prices for lemons, water and sugar in Quog's shop, and
the day's sales, counted up glass by glass. Most screens pair a coloured
ASCII picture with a joke.

The game needs a terminal of at least 80 columns by 24 rows, and shows
every screen whole from 56 rows.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The last touches on the staged files (CMake 3.19 and later run it).
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/packaging/finish-deb.cmake)
set(CPACK_SQUEEZE_OBJCOPY ${CMAKE_OBJCOPY})
set(CPACK_SQUEEZE_GAMESDIR ${SQUEEZE_GAMESDIR})
set(CPACK_SQUEEZE_LINTIAN_OVERRIDES ${PROJECT_SOURCE_DIR}/packaging/lintian-overrides)
include(CPack)
