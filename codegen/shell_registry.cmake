# pelorim_shell_registry(<target>): generates the game's name tables and module registration from
# the module list, the protocol catalogue and the configuration tables, and adds them to the target.
function(pelorim_shell_registry target)
  set(out_dir ${PROJECT_BINARY_DIR}/generated/game/app)
  set(modules ${PROJECT_SOURCE_DIR}/game/app/module_registry.json)
  set(messages ${PROJECT_SOURCE_DIR}/framework/net/protocol/messages.json)
  set(tables ${PROJECT_SOURCE_DIR}/game/data/config_tables.json)
  set(outputs ${out_dir}/name_tables.gen.h ${out_dir}/module_setup.gen.cpp)
  add_custom_command(
    OUTPUT ${outputs}
    COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/codegen/shell_registry.py
            ${modules} ${messages} ${tables} ${out_dir}
    DEPENDS ${modules} ${messages} ${tables} ${PROJECT_SOURCE_DIR}/codegen/shell_registry.py
    COMMENT "Generating the game's name tables and module registration"
    VERBATIM)
  target_sources(${target} PRIVATE ${outputs})
endfunction()
