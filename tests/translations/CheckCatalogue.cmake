# Fails when a text of the sources is missing from the catalogue TS, or a message of it
# is unfinished or untranslated. lupdate works on a copy, so the catalogue is never
# touched by a test.
#   cmake -DLUPDATE=... -DLRELEASE=... -DTS=... -DSOURCES=dir -DWORK=dir "-DOPTIONS=a;b" -P CheckCatalogue.cmake
file(MAKE_DIRECTORY ${WORK})
get_filename_component(name ${TS} NAME)
file(COPY_FILE ${TS} ${WORK}/${name})
execute_process(COMMAND ${LUPDATE} ${OPTIONS} ${SOURCES} -ts ${WORK}/${name}
  OUTPUT_VARIABLE updated ERROR_VARIABLE updated RESULT_VARIABLE failed)
if(failed OR NOT updated MATCHES "\\(0 new and ")
  message(FATAL_ERROR "texts of the sources missing from ${name} (run `ninja update_translations` and translate):\n${updated}")
endif()
execute_process(COMMAND ${LRELEASE} ${WORK}/${name} -qm ${WORK}/check.qm
  OUTPUT_VARIABLE released ERROR_VARIABLE released RESULT_VARIABLE failed)
if(failed OR NOT released MATCHES " and 0 unfinished\\)" OR released MATCHES "untranslated")
  message(FATAL_ERROR "${name} has messages left to translate:\n${released}")
endif()
message(STATUS "${updated}${released}")
