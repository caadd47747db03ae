# pelorim_preferences_record(<target> <data file>): generates the save record, its name and key
# tables, the accessor table and the manager's accessors from the field list, and adds them to the
# target. Only defined here: the game's CMakeLists calls it once its target exists.
function(pelorim_preferences_record target data)
  set(out_dir ${PROJECT_BINARY_DIR}/generated/game/data)
  set(outputs
    ${out_dir}/preferences_record.gen.h
    ${out_dir}/preferences_record.gen.cpp
    ${out_dir}/preferences_accessors.gen.inc
    ${out_dir}/preferences_accessors.gen.cpp)
  add_custom_command(
    OUTPUT ${outputs}
    COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/codegen/preferences.py ${data} ${out_dir}
    DEPENDS ${data} ${PROJECT_SOURCE_DIR}/codegen/preferences.py ${PROJECT_SOURCE_DIR}/codegen/codegen_util.py
    COMMENT "Generating the save record"
    VERBATIM)
  pelorim_generated(${target} ${outputs})
endfunction()
