# The installable Debian package, built by "make package" with CPack:
#   /usr/bin/vestradienst                  the program (the fonts are compiled into it)
#   /usr/lib/vestradienst/                 its modules (VESTRA_MODULES), found as ../lib/vestradienst
#   /usr/share/applications, metainfo      the desktop entry and the AppStream metadata
#   /usr/share/icons/hicolor               the icon, scalable and at 48, 128 and 256 pixels
#   /usr/share/doc/vestradienst            the program's and the fonts' licences, the changes
#   /usr/share/man/man1/vestradienst.1.gz  the manual page
# The package has no maintainer scripts: removing it leaves the user's store in the documents folder
# and the preference store alone.

set(VESTRA_APP_ID de.vestra.VestraDienst)
set(VESTRA_ICON_SVG ${CMAKE_SOURCE_DIR}/assets/app/${VESTRA_APP_ID}.svg)

# The icon theme wants pixel images beside the scalable icon: drawn from the SVG at build time.
add_executable(make_programm_icon tools/make_programm_icon.cpp)
set_target_properties(make_programm_icon PROPERTIES AUTOMOC OFF AUTORCC OFF)
target_link_libraries(make_programm_icon PRIVATE Qt6::Gui Qt6::Svg)
set(VESTRA_ICON_DIR ${CMAKE_BINARY_DIR}/generated/icons)
set(VESTRA_ICON_PNGS)
foreach(groesse 48 128 256)
  set(png ${VESTRA_ICON_DIR}/${groesse}x${groesse}/${VESTRA_APP_ID}.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${VESTRA_ICON_DIR}/${groesse}x${groesse}
    COMMAND make_programm_icon ${VESTRA_ICON_SVG} ${png} ${groesse}
    DEPENDS make_programm_icon ${VESTRA_ICON_SVG}
    COMMENT "Drawing the program icon at ${groesse} pixels")
  list(APPEND VESTRA_ICON_PNGS ${png})
  install(FILES ${png} DESTINATION share/icons/hicolor/${groesse}x${groesse}/apps)
endforeach()
add_custom_target(programm_icons ALL DEPENDS ${VESTRA_ICON_PNGS})

set(VESTRA_METAINFO ${CMAKE_BINARY_DIR}/generated/${VESTRA_APP_ID}.metainfo.xml)
configure_file(packaging/${VESTRA_APP_ID}.metainfo.xml.in ${VESTRA_METAINFO} @ONLY)

install(TARGETS vestradienst RUNTIME DESTINATION bin)
# The loader looks for them in ../lib/vestradienst beside the program's folder (src/core/bibliothek.cpp).
install(TARGETS ${VESTRA_MODULES} LIBRARY DESTINATION lib/vestradienst
  PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
install(FILES packaging/${VESTRA_APP_ID}.desktop DESTINATION share/applications)
install(FILES ${VESTRA_METAINFO} DESTINATION share/metainfo)
install(FILES ${VESTRA_ICON_SVG} DESTINATION share/icons/hicolor/scalable/apps)
install(FILES packaging/copyright DESTINATION share/doc/vestradienst)
# Debian wants the changes of a package of its own making as doc/<package>/changelog.gz, compressed
# without a time stamp so that the same sources give the same package.
# The same for the manual page.
execute_process(COMMAND date -R -u -d ${VESTRA_RELEASE_DATE} OUTPUT_VARIABLE VESTRA_CHANGELOG_DATE
  OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
set(VESTRA_PAKET_GZ)
foreach(datei changelog vestradienst.1)
  configure_file(packaging/${datei}.in ${CMAKE_BINARY_DIR}/generated/${datei} @ONLY)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/generated/${datei}.gz
    COMMAND gzip -9n -c ${CMAKE_BINARY_DIR}/generated/${datei} > ${CMAKE_BINARY_DIR}/generated/${datei}.gz
    DEPENDS ${CMAKE_BINARY_DIR}/generated/${datei})
  list(APPEND VESTRA_PAKET_GZ ${CMAKE_BINARY_DIR}/generated/${datei}.gz)
endforeach()
add_custom_target(paket_texte ALL DEPENDS ${VESTRA_PAKET_GZ})
install(FILES ${CMAKE_BINARY_DIR}/generated/changelog.gz DESTINATION share/doc/vestradienst)
install(FILES ${CMAKE_BINARY_DIR}/generated/vestradienst.1.gz DESTINATION share/man/man1)

# Everything the package holds; "make package" builds this, not the test programs.
add_custom_target(paketinhalt)
add_dependencies(paketinhalt vestradienst ${VESTRA_MODULES} programm_icons paket_texte)
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vestradienst)
set(CPACK_PACKAGE_VERSION ${VESTRA_DEB_VERSION})
set(CPACK_DEBIAN_PACKAGE_VERSION ${VESTRA_DEB_VERSION})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Vestra-Dienst <support@vestra-dienst.de>")
set(CPACK_PACKAGE_VENDOR "Vestra-Dienst")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://vestra-dienst.de/")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "services and payroll documents for church musicians")
# The long description, in lines of at most 80 characters as Debian's tools show them.
set(CPACK_PACKAGE_DESCRIPTION [[
Vestra-Dienst is for church musicians (organists, choir leaders) and the
parishes that employ them. Every service - worship, baptism, funeral, choir
rehearsal - is recorded with its start and end, the employer, the kind of
service from the pay table, the kilometres driven and a remark.
From these records the program prints lists and writes the documents the
employers' payroll offices need: a settlement workbook per employer, the
remuneration workbook and the office form as a PDF. Several local accounts
can share one installation. The user interface is German.]])
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# The dependencies of the program file and the modules come from dpkg-shlibdeps. The libraries the
# program opens by name on first use (libzip, libxlsxwriter, libcrypto) are not seen by it: their
# packages are found here, with the version the build's headers need, from dpkg's shlibs entries.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
function(vestra_debian_paket variable soname)
  if(NOT soname MATCHES "^(.+)\\.so\\.([0-9]+)$")
    message(FATAL_ERROR "Unexpected soname ${soname}")
  endif()
  set(eintrag "${CMAKE_MATCH_1} ${CMAKE_MATCH_2} ")
  file(GLOB shlibs /var/lib/dpkg/info/*.shlibs)
  foreach(datei ${shlibs})
    file(STRINGS ${datei} zeilen REGEX "^${eintrag}")
    if(zeilen)
      list(GET zeilen 0 zeile)
      string(LENGTH "${eintrag}" laenge)
      string(SUBSTRING "${zeile}" ${laenge} -1 abhaengigkeit)
      set(${variable} "${abhaengigkeit}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  message(WARNING "No Debian package provides ${soname}; the package will not depend on it.")
  set(${variable} "" PARENT_SCOPE)
endfunction()
set(VESTRA_DEBIAN_DEPENDS)
foreach(soname ${SONAME_ZIP} ${SONAME_XLSXWRITER} ${SONAME_CRYPTO})
  vestra_debian_paket(paket ${soname})
  if(paket)
    list(APPEND VESTRA_DEBIAN_DEPENDS "${paket}")
  endif()
endforeach()
list(JOIN VESTRA_DEBIAN_DEPENDS ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
# Qt's own German texts (buttons of the file and message dialogs), loaded by name at start.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-translations-l10n)
include(CPack)

# The package test builds the package into a temporary folder, checks its files, and runs the
# unpacked program; the probe writes an office form from the unpacked layout.
add_executable(paket_pdf_probe tests/package/paket_pdf_probe.cpp)
target_link_libraries(paket_pdf_probe PRIVATE vestra_testsupport)
target_precompile_headers(paket_pdf_probe REUSE_FROM vestra_testsupport)
set(VESTRA_MODULE_FILES)
foreach(modul ${VESTRA_MODULES})
  list(APPEND VESTRA_MODULE_FILES $<TARGET_FILE_NAME:${modul}>)
endforeach()
add_test(NAME package_deb COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/tests/package/package_deb.py
  --cpack ${CMAKE_CPACK_COMMAND} --build ${CMAKE_BINARY_DIR} --probe $<TARGET_FILE:paket_pdf_probe>
  --modules ${VESTRA_MODULE_FILES})
set_tests_properties(package_deb PROPERTIES TIMEOUT 600)
