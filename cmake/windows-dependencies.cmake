# The dependencies of a Windows build, from the prefix scripts/build-windows.sh cross-builds. They
# get the same target names as the Linux packages' pkg-config modules, so the rest of the build
# does not tell the two apart.
find_package(SDL2 CONFIG REQUIRED)
add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
target_link_libraries(PkgConfig::SDL2 INTERFACE SDL2::SDL2-static)
# Programs keep their own main (or WinMain); SDL must not rename it.
target_compile_definitions(PkgConfig::SDL2 INTERFACE SDL_MAIN_HANDLED)

pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
pkg_check_modules(TURBOJPEG REQUIRED IMPORTED_TARGET libturbojpeg)
pkg_check_modules(DEFLATE REQUIRED IMPORTED_TARGET libdeflate)
# libpng is linked statically, and so is the zlib under it.
pkg_check_modules(PNG REQUIRED IMPORTED_TARGET libpng)
pkg_check_modules(ZLIB REQUIRED IMPORTED_TARGET zlib)
target_link_libraries(PkgConfig::PNG INTERFACE PkgConfig::ZLIB)
# Programs run from a folder holding their DLLs, with the C and C++ run times linked in. The
# threads library goes in whole, so that nothing later asks for its DLL, but without its version
# resource: a program carries its own (gamelib/windows-resources).
enable_language(RC)
set(winpthread_archive ${CMAKE_BINARY_DIR}/winpthread/libwinpthread.a)
find_library(GAMELIB_WINPTHREAD_ARCHIVE NAMES libwinpthread.a REQUIRED)
if(NOT EXISTS ${winpthread_archive} OR ${GAMELIB_WINPTHREAD_ARCHIVE} IS_NEWER_THAN
   ${winpthread_archive})
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/winpthread)
  file(COPY_FILE ${GAMELIB_WINPTHREAD_ARCHIVE} ${winpthread_archive}.new)
  execute_process(COMMAND ${CMAKE_AR} d ${winpthread_archive}.new version.o
                  COMMAND_ERROR_IS_FATAL ANY)
  file(RENAME ${winpthread_archive}.new ${winpthread_archive})
endif()
add_link_options(-static-libgcc -static-libstdc++ -Wl,--whole-archive ${winpthread_archive}
                 -Wl,--no-whole-archive)
