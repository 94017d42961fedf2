# Installation and the Debian packages: "aerostation" (component station: the
# station's programs) and "aerostation-training" (component training: the
# simulators and training tools, which depend on the first). Kept in one
# place so that the program folders carry no packaging rules.
# scripts/package builds the "package" preset and runs cpack.
include(GNUInstallDirs)

set(AERO_PACKAGE_MAINTAINER "Aerostation developers <aerostation@example.org>"
    CACHE STRING "Maintainer field of the Debian packages")
set(_doc ${CMAKE_INSTALL_DATADIR}/doc)
set(_pkg ${CMAKE_SOURCE_DIR}/packaging)
set(_out ${CMAKE_BINARY_DIR}/packaging)

# Programs.
set(_station_programs)
if(AERO_WITH_GUI)
  set(_station_programs orlend ZufProcessor ZufProcessorAcceptAll flightarchive)
  install(TARGETS ${_station_programs} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT station)
endif()
set(_training_programs radar-complex-sim radar-server-sim teletype-server flight-sim)
install(TARGETS ${_training_programs} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT training)
# The installed truth-table carries the version its --version prints.
configure_file(${CMAKE_SOURCE_DIR}/scripts/truth-table ${_out}/truth-table @ONLY)
install(PROGRAMS ${_out}/truth-table DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT training)

# Menu entries and icons. The pictures of the windows are compiled into the
# programs; Qt's own Russian texts come from Debian's qt6-translations-l10n.
if(AERO_WITH_GUI)
  install(FILES ${_pkg}/desktop/orlend.desktop ${_pkg}/desktop/ZufProcessor.desktop
                ${_pkg}/desktop/flightarchive.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT station)
  install(FILES ${CMAKE_SOURCE_DIR}/resources/icons/orlend.svg ${CMAKE_SOURCE_DIR}/resources/icons/zufprocessor.svg
                ${CMAKE_SOURCE_DIR}/resources/icons/flightarchive.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps COMPONENT station)
endif()

# Documentation of both packages: copyright and changelog, as Debian wants them.
string(TIMESTAMP AERO_PACKAGE_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file(${_pkg}/doc/changelog.in ${_out}/changelog @ONLY)
add_custom_command(OUTPUT ${_out}/changelog.gz
                   COMMAND gzip -9nc ${_out}/changelog > ${_out}/changelog.gz
                   DEPENDS ${_out}/changelog)
set(_package_files ${_out}/changelog.gz)
foreach(component station training)
  if(component STREQUAL "station")
    set(_name ${AERO_PACKAGE_NAME})
  else()
    set(_name ${AERO_PACKAGE_NAME}-${component})
  endif()
  install(FILES ${_pkg}/doc/copyright ${_out}/changelog.gz DESTINATION ${_doc}/${_name} COMPONENT ${component})
endforeach()

if(AERO_PACKAGE)
  # Man pages from each program's --help and --version, with the sections of
  # packaging/man/*.h2m.
  find_program(HELP2MAN help2man REQUIRED)
  set(_man_out ${_out}/man)
  file(MAKE_DIRECTORY ${_man_out})
  foreach(program ${_station_programs} ${_training_programs} truth-table)
    if(program STREQUAL "truth-table")
      set(_run ${_out}/truth-table)
      set(_depends ${_out}/truth-table)
      set(_component training)
    else()
      set(_run $<TARGET_FILE:${program}>)
      set(_depends ${program})
      if(program IN_LIST _station_programs)
        set(_component station)
      else()
        set(_component training)
      endif()
    endif()
    add_custom_command(
      OUTPUT ${_man_out}/${program}.1.gz
      COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8 QT_QPA_PLATFORM=offscreen ${HELP2MAN} --no-info --locale=C.UTF-8
              --include ${_pkg}/man/${program}.h2m --output ${_man_out}/${program}.1 ${_run}
      COMMAND gzip -9nf ${_man_out}/${program}.1
      DEPENDS ${_depends} ${_pkg}/man/${program}.h2m
      COMMENT "Man page of ${program}"
      VERBATIM)
    list(APPEND _package_files ${_man_out}/${program}.1.gz)
    install(FILES ${_man_out}/${program}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT ${_component})
  endforeach()

  # The example station directory: the demo station's hive and radiosonde
  # kinds, with real serial lines and the archive inside the station folder,
  # in the encodings and line ends the station reads.
  set(_examples ${_out}/examples)
  add_custom_command(
    OUTPUT ${_examples}/station/winreg/HKEY_LOCAL_MACHINE.reg ${_examples}/station/sondes.ini
    COMMAND ${CMAKE_COMMAND} -DREG=${CMAKE_SOURCE_DIR}/scripts/demo-station.reg.in
            -DSONDES=${CMAKE_SOURCE_DIR}/scripts/demo-sondes.ini -DOUT=${_examples}/station -P
            ${CMAKE_SOURCE_DIR}/cmake/ExampleStation.cmake
    DEPENDS ${CMAKE_SOURCE_DIR}/scripts/demo-station.reg.in ${CMAKE_SOURCE_DIR}/scripts/demo-sondes.ini
            ${CMAKE_SOURCE_DIR}/cmake/ExampleStation.cmake
    COMMENT "Example station directory"
    VERBATIM)
  # An example flight for ZufProcessor --batch and the viewer: a noisy
  # mid-latitude sounding from a fixed seed, so that every build ships the same.
  set(_flight ${_examples}/flight/20260115-0000)
  add_custom_command(
    OUTPUT ${_flight}.crd ${_flight}.tu ${_flight}.info
    COMMAND flight-sim --out ${_examples}/flight --base 20260115-0000 --launch "2026-01-15 00:00" --atmosphere
            midlatitude --station-index 27612 --alt 187 --lat 56 --lon -38 --noise --seed 1
    DEPENDS flight-sim
    COMMENT "Example flight"
    VERBATIM)
  list(APPEND _package_files ${_examples}/station/winreg/HKEY_LOCAL_MACHINE.reg ${_examples}/station/sondes.ini
       ${_flight}.crd)
  install(DIRECTORY ${_examples}/station ${_examples}/flight DESTINATION ${_doc}/${AERO_PACKAGE_NAME}/examples
          COMPONENT station)
  install(FILES ${_pkg}/doc/README.station DESTINATION ${_doc}/${AERO_PACKAGE_NAME}/examples RENAME README
          COMPONENT station)

  # Everything the packages hold; cpack itself builds nothing.
  add_custom_target(aero_package_files ALL DEPENDS ${_package_files} ${_station_programs} ${_training_programs})
  set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
endif()

# cpack -G DEB: one package per component, dependencies from dpkg-shlibdeps.
set(CPACK_PACKAGE_NAME ${AERO_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${AERO_PACKAGE_VERSION})
set(CPACK_PACKAGE_CONTACT ${AERO_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_VENDOR "Aerostation developers")
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/dist)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL station training)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SOURCE ${AERO_PACKAGE_NAME})
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_DEBIAN_STATION_PACKAGE_NAME ${AERO_PACKAGE_NAME})
set(CPACK_DEBIAN_TRAINING_PACKAGE_NAME ${AERO_PACKAGE_NAME}-training)
# Loaded at run time, so dpkg-shlibdeps cannot see it: Qt's own Russian texts.
set(CPACK_DEBIAN_STATION_PACKAGE_DEPENDS "qt6-translations-l10n")
set(CPACK_DEBIAN_STATION_PACKAGE_RECOMMENDS "fonts-liberation2")
set(CPACK_DEBIAN_STATION_PACKAGE_SUGGESTS "${AERO_PACKAGE_NAME}-training")
set(CPACK_DEBIAN_TRAINING_PACKAGE_DEPENDS "python3")
set(CPACK_COMPONENT_TRAINING_DEPENDS station)
set(CPACK_COMPONENT_STATION_DESCRIPTION
    "aerological radar station: station control, processor and archive viewer
The computer side of an aerological radar station: orlend controls the
radar complex over a serial line, tracks the radiosonde, records the
flight and hands it to ZufProcessor, which makes the KN-4 telegram, the
TAE-3 table, the other telegrams and a BUFR report; flightarchive shows
stored flights. The example station directory and the notes on serial
lines and archives are in /usr/share/doc/aerostation/examples.")
set(CPACK_COMPONENT_TRAINING_DESCRIPTION
    "aerological radar station: simulators and training tools
The simulators the station's training mode (orlend --simulate) runs on:
radar-complex-sim behind two pseudo-terminals, radar-server-sim for sonde
kinds with a radar server, teletype-server for the processor's telegrams,
flight-sim for the record files of a simulated flight, and truth-table to
compare a KN-4 telegram with the simulation's truth.")
include(CPack)
