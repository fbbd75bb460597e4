# Localization pieces of the build:
# - the DKLANG_CONSTS stream, written from i18n/BuiltInConstants.txt into the generated folder
#   (on the include path), as DKLANG_CONSTS.bin for res/i18n.rc and as a header with the same
#   bytes for host programs and tests;
# - the language files of lang/ copied beside quilvex.exe (Windows build);
# - quilvex-lng-template, the host program that writes a template language file (host build).

find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(QUILVEX_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
set(QUILVEX_CONSTS_BIN ${QUILVEX_GENERATED_DIR}/DKLANG_CONSTS.bin)
set(QUILVEX_CONSTS_HEADER ${QUILVEX_GENERATED_DIR}/i18n/BuiltInConstantsStream.h)
set(QUILVEX_CONSTS_SOURCE ${CMAKE_SOURCE_DIR}/i18n/BuiltInConstants.txt)

add_custom_command(
  OUTPUT ${QUILVEX_CONSTS_BIN} ${QUILVEX_CONSTS_HEADER}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${QUILVEX_GENERATED_DIR}/i18n
  COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/tools/constants_stream.py
          ${QUILVEX_CONSTS_SOURCE} ${QUILVEX_CONSTS_BIN} ${QUILVEX_CONSTS_HEADER}
  DEPENDS ${QUILVEX_CONSTS_SOURCE} ${CMAKE_SOURCE_DIR}/tools/constants_stream.py
  COMMENT "Writing the built-in text constants (DKLANG_CONSTS)"
  VERBATIM)

set(quilvex_i18n_outputs ${QUILVEX_CONSTS_BIN} ${QUILVEX_CONSTS_HEADER})

if(WIN32)
  # The resource compiler does not report which files an .rc reads, so the object that embeds
  # the stream is told its dependency here (the .rc finds the file on the include path).
  set_source_files_properties(${CMAKE_SOURCE_DIR}/res/i18n.rc PROPERTIES
    OBJECT_DEPENDS ${QUILVEX_CONSTS_BIN})

  # The shipped language files lie beside quilvex.exe.
  if(CMAKE_RUNTIME_OUTPUT_DIRECTORY)
    set(quilvex_exe_dir ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
  else()
    set(quilvex_exe_dir ${CMAKE_BINARY_DIR})
  endif()
  file(GLOB quilvex_lng_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/lang/*.lng)
  foreach(lng IN LISTS quilvex_lng_files)
    get_filename_component(lng_name ${lng} NAME)
    add_custom_command(
      OUTPUT ${quilvex_exe_dir}/${lng_name}
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${lng} ${quilvex_exe_dir}/${lng_name}
      DEPENDS ${lng}
      COMMENT "Copying ${lng_name} beside quilvex.exe"
      VERBATIM)
    list(APPEND quilvex_i18n_outputs ${quilvex_exe_dir}/${lng_name})
  endforeach()
  install(FILES ${quilvex_lng_files} DESTINATION .)
endif()

add_custom_target(quilvex_i18n_resources ALL DEPENDS ${quilvex_i18n_outputs})
# quilvex.exe depends on quilvex_resources (when it exists); other generators may hang their
# own targets on it too.
if(NOT TARGET quilvex_resources)
  add_custom_target(quilvex_resources)
endif()
add_dependencies(quilvex_resources quilvex_i18n_resources)
# The core library's users (tests, tools) may include the generated header.
add_dependencies(quilvex_i18n quilvex_i18n_resources)

if(NOT WIN32 AND NOT QUILVEX_FUZZ)
  add_executable(quilvex-lng-template ${CMAKE_SOURCE_DIR}/tools/LngTemplate.cpp)
  target_link_libraries(quilvex-lng-template PRIVATE quilvex_i18n)
  set_target_properties(quilvex-lng-template PROPERTIES RUNTIME_OUTPUT_DIRECTORY
    ${CMAKE_BINARY_DIR}/tools)
endif()
