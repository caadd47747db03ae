# The configuration tables: their classes, generated from the schema beside the code that uses
# them, and the shipped configuration documents, sealed from their readable form in assets/Config
# with the key of a settings file (the development settings unless PELORIM_CONFIG_SETTINGS names
# another). The framework includes every rule file; the game's folder calls the function below
# once its library exists.
include_guard(GLOBAL)

set(PELORIM_CONFIG_SETTINGS ${PROJECT_SOURCE_DIR}/assets/settings.dev.json CACHE FILEPATH
  "Settings file whose AES key and IV seal the shipped configuration documents")

# pelorim_config_tables(<target>): adds the generated table classes and the sealed documents.
function(pelorim_config_tables target)
  set(schema ${PROJECT_SOURCE_DIR}/game/data/config_tables.json)
  set(out ${PROJECT_BINARY_DIR}/generated/game/data)
  file(READ ${schema} schema_text)
  string(JSON table_count LENGTH "${schema_text}" tables)
  math(EXPR last "${table_count} - 1")
  # The table definitions and their registration are each written as several files that compile
  # side by side.
  set(parts 4)
  set(outputs ${out}/vo_tables.gen.h ${out}/config_tables.gen.h ${out}/config_tables.gen.cpp)
  math(EXPR last_part "${parts} - 1")
  foreach(i RANGE ${last_part})
    list(APPEND outputs ${out}/vo_tables_${i}.gen.cpp ${out}/config_tables_${i}.gen.cpp)
  endforeach()
  foreach(i RANGE ${last})
    string(JSON name GET "${schema_text}" tables ${i} name)
    # The generator's file names: vo_ + the table name in snake case.
    string(REGEX REPLACE "([A-Z]+)([A-Z][a-z])" "\\1_\\2" snake "${name}")
    string(REGEX REPLACE "([a-z0-9])([A-Z])" "\\1_\\2" snake "${snake}")
    string(TOLOWER "${snake}" snake)
    list(APPEND outputs ${out}/vo_${snake}.gen.h)
  endforeach()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${schema})
  add_custom_command(
    OUTPUT ${outputs}
    COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/codegen/config_tables.py ${schema} ${out} ${parts}
    DEPENDS ${PROJECT_SOURCE_DIR}/codegen/config_tables.py ${PROJECT_SOURCE_DIR}/codegen/codegen_util.py ${schema}
    COMMENT "Generating the configuration table classes"
    VERBATIM)

  file(GLOB documents CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/Config/*.json)
  set(seal_args)
  foreach(doc IN LISTS documents)
    get_filename_component(stem ${doc} NAME_WE)
    list(APPEND seal_args "Data/Config/${stem}=${doc}")
  endforeach()
  set(sealed ${out}/shipped_config_assets.gen.cpp)
  add_custom_command(
    OUTPUT ${sealed}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${out}
    COMMAND config_seal ${PELORIM_CONFIG_SETTINGS} ${sealed} ${seal_args}
    DEPENDS config_seal ${documents} ${PELORIM_CONFIG_SETTINGS}
    COMMENT "Sealing the shipped configuration documents"
    VERBATIM)
  pelorim_generated(${target} ${outputs})
  # The sealer is a program of this build, so the sealed documents wait for it; they are a library
  # of their own, so that the target's own compiles (and those of the layers above) do not.
  add_library(${target}_shipped STATIC ${sealed})
  target_link_libraries(${target}_shipped PRIVATE pelorim_options)
  target_link_libraries(${target} PUBLIC ${target}_shipped)
endfunction()
