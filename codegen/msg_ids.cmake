# pelorim_msg_ids(<target> <data file> <header below generated/>): generates the message-id tables
# of the data file into the header and adds it to the target.
function(pelorim_msg_ids target data header)
  set(out ${PROJECT_BINARY_DIR}/generated/${header})
  get_filename_component(out_dir ${out} DIRECTORY)
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${out_dir}
    COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/codegen/msg_ids.py ${data} ${out}
    DEPENDS ${data} ${PROJECT_SOURCE_DIR}/codegen/msg_ids.py ${PROJECT_SOURCE_DIR}/codegen/codegen_util.py
    COMMENT "Generating ${header}"
    VERBATIM)
  pelorim_generated(${target} ${out})
endfunction()

pelorim_msg_ids(pelorim_framework_core ${PROJECT_SOURCE_DIR}/framework/core/msg_ids.json
  framework/core/msg_ids.gen.h)
pelorim_msg_ids(pelorim_framework_net ${PROJECT_SOURCE_DIR}/framework/net/game_msg_ids.json
  framework/net/game_msg_ids.gen.h)
pelorim_msg_ids(pelorim_framework_net ${PROJECT_SOURCE_DIR}/framework/net/net_timer_msg_ids.json
  framework/net/net_timer_msg_ids.gen.h)
