# pelorim_shell_registry(<target>): generates the game's name tables and module registration from
# the module list and the protocol catalogue, and adds them to the target.
function(pelorim_shell_registry target)
  set(out_dir ${PROJECT_BINARY_DIR}/generated/game/app)
  set(modules ${PROJECT_SOURCE_DIR}/game/app/module_registry.json)
  set(messages ${PROJECT_SOURCE_DIR}/framework/net/protocol/messages.json)
  set(outputs ${out_dir}/name_tables.gen.h ${out_dir}/module_setup.gen.cpp)
  add_custom_command(
    OUTPUT ${outputs}
    COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/codegen/shell_registry.py
            ${modules} ${messages} ${out_dir}
    DEPENDS ${modules} ${messages} ${PROJECT_SOURCE_DIR}/codegen/shell_registry.py ${PROJECT_SOURCE_DIR}/codegen/codegen_util.py
    COMMENT "Generating the game's name tables and module registration"
    VERBATIM)
  pelorim_generated(${target} ${outputs})
endfunction()

# pelorim_manager_list(<target>): generates the code that adds the game's managers to the global
# list from game/app/manager_list.json, and adds it to the target.
function(pelorim_manager_list target)
  set(out_dir ${PROJECT_BINARY_DIR}/generated/game/app)
  set(list ${PROJECT_SOURCE_DIR}/game/app/manager_list.json)
  add_custom_command(
    OUTPUT ${out_dir}/manager_list.gen.cpp
    COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/codegen/manager_list.py ${list} ${out_dir}
    DEPENDS ${list} ${PROJECT_SOURCE_DIR}/codegen/manager_list.py ${PROJECT_SOURCE_DIR}/codegen/codegen_util.py
    COMMENT "Generating the game's manager list"
    VERBATIM)
  pelorim_generated(${target} ${out_dir}/manager_list.gen.cpp)
endfunction()
