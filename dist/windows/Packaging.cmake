# The Windows packages, made by the target windows_packages (scripts/package-windows.sh):
#   OrvelBS-<version>-setup.exe  the installer (makensis)
#   OrvelBS-<version>-win64.zip  OrvelBS.scr, LICENSE and LIESMICH.txt
# Both need the program, which src/windows makes.
if(NOT TARGET OrvelBS)
  return()
endif()
find_program(MAKENSIS makensis REQUIRED)
find_program(ZIP zip REQUIRED)

set(dir ${CMAKE_BINARY_DIR}/packages)
set(ORVEL_SETUP ${dir}/OrvelBS-${PROJECT_VERSION}-setup.exe)
set(ORVEL_ZIP ${dir}/OrvelBS-${PROJECT_VERSION}-win64.zip)
set(ORVEL_SCR $<TARGET_FILE:OrvelBS>)
set(ORVEL_ICO ${CMAKE_BINARY_DIR}/dist/windows/OrvelBS.ico)
set(ORVEL_LICENSE ${CMAKE_BINARY_DIR}/dist/windows/LICENSE.txt)

# Texts as Windows' editors take them: CRLF line ends, UTF-8 with its byte-order mark.
function(orvel_windows_text in out)
  configure_file(${in} ${out}.lf @ONLY)
  file(READ ${out}.lf text)
  string(REPLACE "\n" "\r\n" text "${text}")
  string(ASCII 239 187 191 bom)
  file(WRITE ${out} "${bom}${text}")
endfunction()
orvel_windows_text(${PROJECT_SOURCE_DIR}/LICENSE ${ORVEL_LICENSE})
orvel_windows_text(${CMAKE_CURRENT_LIST_DIR}/LIESMICH.txt ${dir}/zip/LIESMICH.txt)
file(COPY_FILE ${ORVEL_LICENSE} ${dir}/zip/LICENSE)

configure_file(${CMAKE_CURRENT_LIST_DIR}/OrvelBS.nsi.in ${dir}/OrvelBS.nsi.in @ONLY)
file(GENERATE OUTPUT ${dir}/OrvelBS.nsi INPUT ${dir}/OrvelBS.nsi.in)

add_custom_command(OUTPUT ${ORVEL_SETUP}
  COMMAND ${MAKENSIS} -V2 -NOCD ${dir}/OrvelBS.nsi
  DEPENDS OrvelBS ${dir}/OrvelBS.nsi ${ORVEL_ICO} ${ORVEL_LICENSE}
  WORKING_DIRECTORY ${dir} VERBATIM)
add_custom_command(OUTPUT ${ORVEL_ZIP}
  COMMAND ${CMAKE_COMMAND} -E copy ${ORVEL_SCR} ${dir}/zip/OrvelBS.scr
  COMMAND ${CMAKE_COMMAND} -E rm -f ${ORVEL_ZIP}
  COMMAND ${ZIP} -X -q -j ${ORVEL_ZIP} OrvelBS.scr LICENSE LIESMICH.txt
  DEPENDS OrvelBS ${dir}/zip/LIESMICH.txt ${dir}/zip/LICENSE
  WORKING_DIRECTORY ${dir}/zip VERBATIM)
add_custom_target(windows_packages ALL DEPENDS ${ORVEL_SETUP} ${ORVEL_ZIP})

if(ORVEL_BUILD_TESTS)
  # Silent install and uninstall under Wine, in a prefix of its own.
  add_test(NAME win_installer
    COMMAND bash ${PROJECT_SOURCE_DIR}/tests/dist/win_installer.sh ${ORVEL_SETUP} ${ORVEL_ZIP}
            ${ORVEL_SCR} ${ORVEL_WINE} ${ORVEL_WINESERVER} ${CMAKE_BINARY_DIR}/wine-installer)
  set_tests_properties(win_installer PROPERTIES LABELS dist TIMEOUT 300)
  # The uninstall while the installed saver or its preview runs, on an Xvfb and in a prefix
  # of its own.
  if(TARGET win_helper)
    add_test(NAME win_uninstall_running
      COMMAND bash ${PROJECT_SOURCE_DIR}/tests/dist/win_uninstall_running.sh ${ORVEL_SETUP}
              $<TARGET_FILE:OrvelBS> $<TARGET_FILE:win_helper>)
    set_tests_properties(win_uninstall_running PROPERTIES LABELS "dist;win" TIMEOUT 600
      FIXTURES_REQUIRED wine_template
      ENVIRONMENT "ORVEL_E2E_LIB=${PROJECT_SOURCE_DIR}/tests/e2e/lib.sh;ORVEL_WIN_LIB=${PROJECT_SOURCE_DIR}/tests/win/winlib.sh;ORVEL_WINE_RUN=${ORVEL_WINE_RUN}")
  endif()
endif()
