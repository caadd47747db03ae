# The protocol's message records and classes, generated from the data file beside the code that
# uses them.
set(pelorim_messages_data ${PROJECT_SOURCE_DIR}/framework/net/protocol/messages.json)
set(pelorim_messages_out ${PROJECT_BINARY_DIR}/generated/framework/net/protocol)
# The records' JSON conversions are written as several files that compile side by side.
set(pelorim_messages_parts 4)
set(pelorim_messages_outputs
  ${pelorim_messages_out}/proto_records.gen.h
  ${pelorim_messages_out}/proto_messages.gen.h
  ${pelorim_messages_out}/proto_messages.gen.cpp)
math(EXPR pelorim_messages_last "${pelorim_messages_parts} - 1")
foreach(i RANGE ${pelorim_messages_last})
  list(APPEND pelorim_messages_outputs ${pelorim_messages_out}/proto_records_${i}.gen.cpp)
endforeach()
add_custom_command(
  OUTPUT ${pelorim_messages_outputs}
  COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/codegen/messages.py ${pelorim_messages_data} ${pelorim_messages_out} ${pelorim_messages_parts}
  DEPENDS ${PROJECT_SOURCE_DIR}/codegen/messages.py ${PROJECT_SOURCE_DIR}/codegen/codegen_util.py ${pelorim_messages_data}
  COMMENT "Generating the protocol messages"
  VERBATIM)
pelorim_generated(pelorim_framework_net ${pelorim_messages_outputs})
