# The build step that seals the readable configuration documents into their shipped form. Every
# object of the game's libraries waits for it (they may include what the build generates), so it
# links only the framework's lowest layer, which it uses, and not the whole framework.
add_executable(config_seal ${PROJECT_SOURCE_DIR}/apps/config_seal.cpp)
target_link_libraries(config_seal PRIVATE pelorim_framework_core)
