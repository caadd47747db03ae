# The build step that seals the readable configuration documents into their shipped form.
add_executable(config_seal ${PROJECT_SOURCE_DIR}/apps/config_seal.cpp)
target_link_libraries(config_seal PRIVATE pelorim_framework)
