# The headless board driver: its command loop as a library (the tests run scripts through it) and
# the `pelorim_board` executable.
file(GLOB board_driver_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/apps/board_driver/*.cpp)
add_library(pelorim_board_driver STATIC ${board_driver_sources})
target_link_libraries(pelorim_board_driver PUBLIC pelorim_game_board_world)
pelorim_use_pch(pelorim_board_driver)

add_executable(pelorim_board ${PROJECT_SOURCE_DIR}/apps/pelorim_board.cpp)
target_link_libraries(pelorim_board PRIVATE pelorim_board_driver)
# The sample data set the driver plays by when no --tables is given.
target_compile_definitions(pelorim_board PRIVATE
  PELORIM_SAMPLE_TABLES="${PROJECT_SOURCE_DIR}/assets/Config/Client_20210219180455.json")
