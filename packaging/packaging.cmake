# Installation and the Debian package. Included from the top-level CMakeLists.txt, after the
# program's targets: `cmake --install build` lays the program out under the prefix, and
# `cpack` (run by `./tavolix.sh package`) builds tavolix_<version>_<arch>.deb from the same rules.

include(GNUInstallDirs)

set(TAVOLIX_PACKAGING_DIR ${CMAKE_CURRENT_BINARY_DIR}/packaging)

# The changelog's trailer wants an RFC 2822 date: the weekday of the release date, by
# Sakamoto's method.
string(REGEX MATCH "^([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])$" _date_ok "${TAVOLIX_RELEASE_DATE}")
if(NOT _date_ok)
  message(FATAL_ERROR "TAVOLIX_RELEASE_DATE must read YYYY-MM-DD, not '${TAVOLIX_RELEASE_DATE}'")
endif()
math(EXPR _year "${CMAKE_MATCH_1}")
math(EXPR _month "1${CMAKE_MATCH_2} - 100")
math(EXPR _day "1${CMAKE_MATCH_3} - 100")
set(_month_offsets 0 3 2 5 0 3 5 1 4 6 2 4)
math(EXPR _index "${_month} - 1")
list(GET _month_offsets ${_index} _offset)
set(_y ${_year})
if(_month LESS 3)
  math(EXPR _y "${_y} - 1")
endif()
math(EXPR _weekday "(${_y} + ${_y} / 4 - ${_y} / 100 + ${_y} / 400 + ${_offset} + ${_day}) % 7")
set(_weekday_names Sun Mon Tue Wed Thu Fri Sat)
set(_month_names Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(GET _weekday_names ${_weekday} _weekday_name)
list(GET _month_names ${_index} _month_name)
set(TAVOLIX_RELEASE_DATE_RFC2822 "${_weekday_name}, ${CMAKE_MATCH_3} ${_month_name} ${_year} 12:00:00 +0000")

configure_file(packaging/fr.tavolix.Tavolix.metainfo.xml.in ${TAVOLIX_PACKAGING_DIR}/fr.tavolix.Tavolix.metainfo.xml @ONLY)
configure_file(packaging/tavolix.1.in ${TAVOLIX_PACKAGING_DIR}/source/tavolix.1 @ONLY)
configure_file(packaging/changelog.in ${TAVOLIX_PACKAGING_DIR}/source/changelog @ONLY)

# Manual page and changelog go compressed at the highest level, without a time stamp, as
# Debian wants them.
foreach(doc tavolix.1 changelog)
  add_custom_command(
    OUTPUT ${TAVOLIX_PACKAGING_DIR}/${doc}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${TAVOLIX_PACKAGING_DIR}/source/${doc} ${TAVOLIX_PACKAGING_DIR}/${doc}
    COMMAND gzip -9nf ${TAVOLIX_PACKAGING_DIR}/${doc}
    DEPENDS ${TAVOLIX_PACKAGING_DIR}/source/${doc}
    VERBATIM)
endforeach()
add_custom_target(tavolix_packaging_files ALL
  DEPENDS ${TAVOLIX_PACKAGING_DIR}/tavolix.1.gz ${TAVOLIX_PACKAGING_DIR}/changelog.gz)

set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# `make install` and cpack install what they are told to build first, not the tests.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

install(TARGETS tavolix RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES packaging/fr.tavolix.Tavolix.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${TAVOLIX_PACKAGING_DIR}/fr.tavolix.Tavolix.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES packaging/icons/fr.tavolix.Tavolix.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 16 24 32 48 64 128 256 512)
  install(FILES packaging/icons/fr.tavolix.Tavolix-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME fr.tavolix.Tavolix.png)
endforeach()
install(FILES ${TAVOLIX_PACKAGING_DIR}/tavolix.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
set(TAVOLIX_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/tavolix)
install(FILES packaging/copyright ${TAVOLIX_PACKAGING_DIR}/changelog.gz
              resources/icons/COPYRIGHT-adwaita.txt resources/communes/LICENSE-codes-postaux.txt
        DESTINATION ${TAVOLIX_DOC_DIR})

# The Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tavolix)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Tavolix)
set(CPACK_PACKAGE_CONTACT "Tavolix <contact@tavolix.fr>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Tavolix <contact@tavolix.fr>")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://www.tavolix.fr)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, so invisible to dpkg-shlibdeps: Qt's SQLite driver, and the French
# translations of Qt's dialogs.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite, qt6-translations-l10n")
# Qt's PostgreSQL driver, for a workstation of a group practice on the practice's server.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libqt6sql6-psql")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "medical practice management for a French general practitioner
Tavolix runs the surgery of a French general practitioner: patient files,
consultations and prescriptions printed on the practitioner's forms, letters
and laboratory results, the receipts journal with its monthly printouts, and
the backup of the data.
.
The program's screens, printouts and messages are in French.")
include(CPack)
