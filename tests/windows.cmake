# The Windows test program, run under Wine by scripts/test-windows: the pure
# rules that behave the same on every system, and the Windows platform
# layer's own tests. Tests that make archives with Linux tools, set POSIX
# modes or read Linux paths stay out.
set(windows_tests
  app/test_about_window.cpp app/test_code_page_label.cpp app/test_command_line.cpp app/test_extract_paths.cpp
  app/test_fonts.cpp app/test_home_layout.cpp app/test_icon.cpp app/test_path_cut.cpp app/test_progress_figures.cpp
  app/test_result_lines.cpp app/test_split_size.cpp app/test_theme.cpp
  base/test_text.cpp base/test_utf8.cpp hosts/test_ui_scale.cpp
  engine/test_archive_error.cpp engine/test_compress_formats.cpp engine/test_extract_names.cpp engine/test_compress_options.cpp
  engine/test_password_rules.cpp engine/test_update_callback.cpp engine/test_extract_parallel_plan.cpp
  engine/test_base_folder_paths.cpp
  sevenzip/test_text.cpp
  i18n/test_messages.cpp settings/test_explorer_registration.cpp settings/test_settings_json.cpp
  sevenzip/test_com_object.cpp)
list(TRANSFORM windows_tests PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
file(GLOB win32_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/platform/win32/test_*.cpp)
add_executable(ulmora_tests ${windows_tests} ${win32_tests})
target_include_directories(ulmora_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(ulmora_tests PRIVATE ulmora_app GTest::gtest GTest::gmock GTest::gtest_main)
ulmora_warnings(ulmora_tests)
