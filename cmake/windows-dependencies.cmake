# Dependencies of the Windows cross build. Nothing here comes from the host's
# library folders: Dear ImGui and GoogleTest are built from Debian's source
# packages, and only header-only libraries (nlohmann-json, stb) are taken
# from the host, through a folder that holds just them.
find_package(Threads REQUIRED)

set(ULMORA_WINDOWS_CACHE "" CACHE PATH "Folder filled by scripts/install-windows-deps")
if(NOT EXISTS "${ULMORA_WINDOWS_CACHE}/imgui-1.86/imgui.cpp")
  message(FATAL_ERROR "ULMORA_WINDOWS_CACHE must name the folder scripts/install-windows-deps prints")
endif()

set(host_headers ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${host_headers})
foreach(name nlohmann stb)
  if(NOT EXISTS ${host_headers}/${name})
    file(CREATE_LINK /usr/include/${name} ${host_headers}/${name} SYMBOLIC)
  endif()
endforeach()

# stb_image_write (the screenshot's PNG encoder): header-only, its
# implementation compiled here once.
set(stb_source ${CMAKE_BINARY_DIR}/stb_image_write.c)
if(NOT EXISTS ${stb_source})
  file(WRITE ${stb_source} "#define STB_IMAGE_WRITE_IMPLEMENTATION\n#include <stb_image_write.h>\n")
endif()
add_library(stb STATIC ${stb_source})
target_include_directories(stb SYSTEM PUBLIC ${host_headers}/stb)

add_library(nlohmann_json INTERFACE)
target_include_directories(nlohmann_json SYSTEM INTERFACE ${host_headers})
add_library(nlohmann_json::nlohmann_json ALIAS nlohmann_json)

# Dear ImGui 1.86 with the Win32 and OpenGL3 backends.
set(imgui_dir ${ULMORA_WINDOWS_CACHE}/imgui-1.86)
add_library(imgui STATIC
  ${imgui_dir}/imgui.cpp ${imgui_dir}/imgui_draw.cpp ${imgui_dir}/imgui_tables.cpp
  ${imgui_dir}/imgui_widgets.cpp ${imgui_dir}/imgui_demo.cpp ${imgui_dir}/misc/cpp/imgui_stdlib.cpp
  ${imgui_dir}/backends/imgui_impl_win32.cpp ${imgui_dir}/backends/imgui_impl_opengl3.cpp)
# The Debian tree keeps imgui.h at its top and the backends below: expose both
# the way the Linux package does (<imgui.h>, <backends/...>, <imgui/...>).
set(imgui_include ${CMAKE_BINARY_DIR}/imgui-include)
file(MAKE_DIRECTORY ${imgui_include})
if(NOT EXISTS ${imgui_include}/imgui)
  file(CREATE_LINK ${imgui_dir} ${imgui_include}/imgui SYMBOLIC)
endif()
target_include_directories(imgui SYSTEM PUBLIC ${imgui_dir} ${imgui_dir}/misc/cpp ${imgui_include} ${host_headers})
target_link_libraries(imgui PUBLIC stb opengl32 gdi32 dwmapi imm32)
add_library(PkgConfig::IMGUI ALIAS imgui)

if(ULMORA_BUILD_TESTS)
  set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  # googletest 1.12 names its targets GTest::gtest and so on itself.
  foreach(name gtest gmock gtest_main)
    if(NOT TARGET GTest::${name})
      add_library(GTest::${name} ALIAS ${name})
    endif()
  endforeach()
endif()
