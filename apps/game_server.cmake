add_executable(game_server ${PROJECT_SOURCE_DIR}/apps/game_server.cpp)
target_link_libraries(game_server PRIVATE pelorim_game_server)
# The shipped tables of the source tree, so that the server finds them from any folder.
target_compile_definitions(game_server
                           PRIVATE PELORIM_DEFAULT_TABLES="${PROJECT_SOURCE_DIR}/assets/Config")
