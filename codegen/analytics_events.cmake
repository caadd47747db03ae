# pelorim_analytics_events(<target>): generates the analytics name tables (AnalyticsEvents,
# AppEventNames) from game/platform/analytics_events.json and adds the header to the target.
function(pelorim_analytics_events target)
  set(data ${PROJECT_SOURCE_DIR}/game/platform/analytics_events.json)
  set(out ${PROJECT_BINARY_DIR}/generated/game/platform/analytics_events.gen.h)
  add_custom_command(
    OUTPUT ${out}
    COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/codegen/analytics_events.py ${data} ${out}
    DEPENDS ${data} ${PROJECT_SOURCE_DIR}/codegen/analytics_events.py ${PROJECT_SOURCE_DIR}/codegen/codegen_util.py
    COMMENT "Generating the analytics name tables"
    VERBATIM)
  pelorim_generated(${target} ${out})
endfunction()
