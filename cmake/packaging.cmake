# What the release packages need from the build: the facts every package
# repeats (set here once, next to the version of the top CMakeLists.txt), the
# files made from templates, the tool that paints the icons and fills in the
# desktop entry, and the install layout the Debian package is staged from.
set(ULMORA_RELEASE_DATE "2026-12-15")
set(ULMORA_PUBLISHER "The Ulmora Zip developers")
set(ULMORA_MAINTAINER "Ulmora Zip developers <maintainers@users.noreply.c-seed-74225f40.example>")
set(ULMORA_HOMEPAGE "https://ulmora-zip.example/")
set(ULMORA_APP_ID "io.github.ulmora_zip.UlmoraZip")

set(ULMORA_PACKAGING_DIR ${CMAKE_BINARY_DIR}/packaging)
# The same facts for the packaging scripts, which read this file.
configure_file(${PROJECT_SOURCE_DIR}/packaging/package.env.in ${ULMORA_PACKAGING_DIR}/package.env @ONLY)

if(WIN32)
  # The exe's icon, version resource and manifest, in a target of their own:
  # the resource compiler takes none of the C++ warning options.
  configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/ulmora-zip.manifest.in
    ${ULMORA_PACKAGING_DIR}/ulmora-zip.manifest @ONLY)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/README.txt.in ${ULMORA_PACKAGING_DIR}/README.txt @ONLY)
  set(resource_script ${PROJECT_SOURCE_DIR}/packaging/windows/ulmora-zip.rc)
  add_library(ulmora_resources OBJECT ${resource_script})
  target_include_directories(ulmora_resources PRIVATE ${CMAKE_BINARY_DIR}/generated
    ${PROJECT_SOURCE_DIR}/packaging/icons ${ULMORA_PACKAGING_DIR})
  set_source_files_properties(${resource_script} PROPERTIES OBJECT_DEPENDS
    "${PROJECT_SOURCE_DIR}/packaging/icons/ulmora-zip.ico;${ULMORA_PACKAGING_DIR}/ulmora-zip.manifest;${CMAKE_BINARY_DIR}/generated/version.h")
  target_link_libraries(ulmora-zip PRIVATE ulmora_resources)
  return()
endif()

configure_file(${PROJECT_SOURCE_DIR}/packaging/linux/ulmora-zip.1.in ${ULMORA_PACKAGING_DIR}/ulmora-zip.1 @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/linux/ulmora-zip.metainfo.xml.in
  ${ULMORA_PACKAGING_DIR}/${ULMORA_APP_ID}.metainfo.xml @ONLY)

add_executable(package-assets ${PROJECT_SOURCE_DIR}/packaging/tools/package_assets.cpp)
target_link_libraries(package-assets PRIVATE ulmora_app)
set_target_properties(package-assets PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${ULMORA_PACKAGING_DIR})
ulmora_warnings(package-assets)

set(desktop_template ${PROJECT_SOURCE_DIR}/packaging/linux/ulmora-zip.desktop.in)
add_custom_command(OUTPUT ${ULMORA_PACKAGING_DIR}/ulmora-zip.desktop
  COMMAND package-assets desktop-entry ${desktop_template} ${ULMORA_PACKAGING_DIR}/ulmora-zip.desktop
  DEPENDS package-assets ${desktop_template}
  COMMENT "Desktop entry with the archive types the program opens")
add_custom_target(desktop-entry ALL DEPENDS ${ULMORA_PACKAGING_DIR}/ulmora-zip.desktop)

# Debian's hardening: the whole GOT read-only once loaded.
target_link_options(ulmora-zip PRIVATE -Wl,-z,relro,-z,now)

include(GNUInstallDirs)
install(TARGETS ulmora-zip RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${ULMORA_PACKAGING_DIR}/ulmora-zip.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${ULMORA_PACKAGING_DIR}/${ULMORA_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/packaging/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/icons/ulmora-zip.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${ULMORA_PACKAGING_DIR}/ulmora-zip.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
