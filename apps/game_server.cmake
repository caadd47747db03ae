add_executable(game_server ${PROJECT_SOURCE_DIR}/apps/game_server.cpp)
target_link_libraries(game_server PRIVATE pelorim_game_server)
