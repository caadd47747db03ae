# pelorim_ui_bindings(<target>): generates the UI packages' binding classes, binders and package
# descriptors from game/ui/bindings/ui_bindings.json and adds them to the target. Called where the
# target exists (game/CMakeLists.txt), since the game's targets come after the framework's.
function(pelorim_ui_bindings target)
  set(data ${PROJECT_SOURCE_DIR}/game/ui/bindings/ui_bindings.json)
  set(out_dir ${PROJECT_BINARY_DIR}/generated/game/ui/bindings)
  # The binding classes are written as several files that compile side by side.
  set(parts 3)
  set(outputs ${out_dir}/ui_bindings.gen.h ${out_dir}/ui_package_descriptors.gen.cpp)
  math(EXPR last_part "${parts} - 1")
  foreach(i RANGE ${last_part})
    list(APPEND outputs ${out_dir}/ui_bindings_${i}.gen.cpp)
  endforeach()
  add_custom_command(
    OUTPUT ${outputs}
    COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/codegen/ui_bindings.py ${data} ${out_dir} ${parts}
    DEPENDS ${data} ${PROJECT_SOURCE_DIR}/codegen/ui_bindings.py ${PROJECT_SOURCE_DIR}/codegen/codegen_util.py
    COMMENT "Generating the UI bindings and package descriptors"
    VERBATIM)
  pelorim_generated(${target} ${outputs})
endfunction()
