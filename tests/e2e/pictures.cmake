# The README's pictures of the real screens: dyelist_pictures writes them (scripts/make-pictures.sh
# runs it), and e2e_picture_tests checks that docs/pictures/ still shows what the program shows.
add_library(dyelist_screen_pictures STATIC screen_pictures.cc screen_svg.cc)
target_link_libraries(dyelist_screen_pictures
  PUBLIC dyelist_pty_harness
  PRIVATE dyelist_test_support dyelist_warnings)

add_executable(dyelist_pictures make_pictures.cc)
target_link_libraries(dyelist_pictures PRIVATE dyelist_screen_pictures dyelist_warnings)
target_compile_definitions(dyelist_pictures PRIVATE
  DYELIST_SAMPLE_DIRECTORY="${PROJECT_SOURCE_DIR}/samples/WC.ASC")

dyelist_test(e2e_picture_tests pictures_test.cc virtual_terminal_test.cc)
target_link_libraries(e2e_picture_tests PRIVATE dyelist_screen_pictures)
target_compile_definitions(e2e_picture_tests PRIVATE
  DYELIST_SAMPLE_DIRECTORY="${PROJECT_SOURCE_DIR}/samples/WC.ASC"
  DYELIST_PICTURES_DIRECTORY="${PROJECT_SOURCE_DIR}/docs/pictures")
