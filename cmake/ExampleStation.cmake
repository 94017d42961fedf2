# cmake -DREG=... -DSONDES=... -DOUT=... -P ExampleStation.cmake
# The example station directory from the demo station's files: real serial
# lines, archive and scratch folders inside the station directory, CRLF line
# ends, and sondes.ini in code page 1251 as the station reads it.
file(READ ${REG} hive)
string(REGEX REPLACE "\"ArchiveFileDir\"=\"[^\"\n]*\"" "\"ArchiveFileDir\"=\"archive\"" hive "${hive}")
string(REGEX REPLACE "\"TempFileDir\"=\"[^\"\n]*\"" "\"TempFileDir\"=\"tmp\"" hive "${hive}")
string(REGEX REPLACE "\"LineComm\"=\"[^:\"\n]*:" "\"LineComm\"=\"/dev/ttyS0:" hive "${hive}")
string(REGEX REPLACE "\"LineSel\"=\"[^\"\n]*\"" "\"LineSel\"=\"/dev/ttyS1\"" hive "${hive}")
if(hive MATCHES "@")
  message(FATAL_ERROR "ExampleStation: a demo placeholder is left in ${REG}")
endif()
string(REPLACE "\n" "\r\n" hive "${hive}")
file(WRITE ${OUT}/winreg/HKEY_LOCAL_MACHINE.reg "${hive}")

file(READ ${SONDES} kinds)
string(REPLACE "\n" "\r\n" kinds "${kinds}")
file(WRITE ${OUT}/sondes.ini.utf8 "${kinds}")
execute_process(COMMAND iconv -f UTF-8 -t CP1251 -o ${OUT}/sondes.ini ${OUT}/sondes.ini.utf8 RESULT_VARIABLE rc)
file(REMOVE ${OUT}/sondes.ini.utf8)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "ExampleStation: iconv failed on ${SONDES}")
endif()
