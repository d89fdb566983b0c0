# Run by CPack on the staged package, after the install rules and before
# the .deb is made: what Debian's own tools add to a package.
set(root "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")

# CPack's strip leaves the compiler's .comment section; dh_strip removes it.
execute_process(COMMAND "${CPACK_SQUEEZE_OBJCOPY}" --remove-section=.comment
                        "${root}/${CPACK_SQUEEZE_GAMESDIR}/squeezeborough"
                RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "objcopy could not remove .comment")
endif()

# Copied, not file(INSTALL)ed: that would put DESTDIR in front once more.
configure_file("${CPACK_SQUEEZE_LINTIAN_OVERRIDES}"
               "${root}/share/lintian/overrides/squeezeborough" COPYONLY)
