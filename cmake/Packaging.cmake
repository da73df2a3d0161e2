# What the Debian package installs, and the package itself (CPack's DEB generator):
#   scripts/package.sh builds build-package/ruscript_VERSION_amd64.deb
include(GNUInstallDirs)
set(CMAKE_INSTALL_DOCDIR ${CMAKE_INSTALL_DATADIR}/doc/ruscript) # the package's name, as Debian has it

install(TARGETS ruscript ruscript-run ruscript-grade RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES packaging/ruscript.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(DIRECTORY ${PROJECT_BINARY_DIR}/app/tools/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
install(DIRECTORY examples/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
install(FILES packaging/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The manual pages and the changelog, with the version filled in, compressed as Debian has them.
find_program(GZIP gzip REQUIRED)
# ruscript.1 gets its language section from the help's text.
set(language ${PROJECT_SOURCE_DIR}/app/help/language.txt)
configure_file(packaging/ruscript.1 ${PROJECT_BINARY_DIR}/packaging/ruscript.1.in @ONLY)
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/packaging/ruscript.1
    COMMAND ruscript-help-man ${language} ${PROJECT_BINARY_DIR}/packaging/ruscript.1.in
            ${PROJECT_BINARY_DIR}/packaging/ruscript.1
    DEPENDS ruscript-help-man ${language} ${PROJECT_BINARY_DIR}/packaging/ruscript.1.in
    COMMENT "The manual page's language section")
foreach(page ruscript-run.1 ruscript-grade.1 ruscript.1 changelog)
    if(NOT page STREQUAL ruscript.1)
        configure_file(packaging/${page} ${PROJECT_BINARY_DIR}/packaging/${page} @ONLY)
    endif()
    add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/packaging/${page}.gz
        COMMAND ${GZIP} -9nf -k ${PROJECT_BINARY_DIR}/packaging/${page}
        DEPENDS ${PROJECT_BINARY_DIR}/packaging/${page})
    list(APPEND compressed ${PROJECT_BINARY_DIR}/packaging/${page}.gz)
endforeach()
add_custom_target(ruscript-package-docs ALL DEPENDS ${compressed})
install(FILES ${PROJECT_BINARY_DIR}/packaging/ruscript-run.1.gz
    ${PROJECT_BINARY_DIR}/packaging/ruscript-grade.1.gz ${PROJECT_BINARY_DIR}/packaging/ruscript.1.gz
    DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_BINARY_DIR}/packaging/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ruscript)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR})
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "programs in a small language with Russian keywords")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "RuScript is a desktop program for learners and teachers: an editor in
which programs are written in a small interpreted language whose keywords
are Russian words (ЕСЛИ, ПОКА, СООБЩИТЬ), run, and stepped through with
their variables beside the text, and checked as they are typed.
.
ruscript-run runs the same programs from the command line, and
ruscript-grade grades a class's programs against a model solution.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "RuScript developers <ruscript@example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON) # the libraries' packages, found by dpkg-shlibdeps
# What no library link tells: Qt's plugin for the X window system, and, for the window's
# Russian texts and its font, these.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
include(CPack)
