# Compiles a target the way all of the project's code is compiled. Nothing here reaches its users.
function(orvel_compile_options target)
  target_compile_features(${target} PRIVATE cxx_std_20)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wconversion -Wshadow)
  if(CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64")
    # The stand-in for the vector primitives needs byte shuffles and 64-bit compares.
    target_compile_options(${target} PRIVATE -march=x86-64-v2)
  endif()
  set_target_properties(${target} PROPERTIES CXX_EXTENSIONS OFF)
endfunction()

# For code that ends up in one of the shared libraries.
function(orvel_library_options target)
  orvel_compile_options(${target})
  # An embedding project's -ffast-math would optimise the tests for NaNs away.
  target_compile_options(${target} PRIVATE -fno-exceptions -fno-fast-math)
  if(CMAKE_SYSTEM_PROCESSOR MATCHES "aarch64|arm64")
    # Outlined atomics bring along an initialiser that probes the processor at load time.
    target_compile_options(${target} PRIVATE -mno-outline-atomics)
  endif()
  set_target_properties(${target} PROPERTIES
    POSITION_INDEPENDENT_CODE ON
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
endfunction()

# The file names its directories relative to itself, so that the prefix can be moved.
function(orvel_install_pkg_config name description requires)
  file(RELATIVE_PATH includedir
    ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_FULL_INCLUDEDIR})
  configure_file(${PROJECT_SOURCE_DIR}/cmake/library.pc.in ${name}.pc @ONLY)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${name}.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endfunction()

# orvel_add_library(<target> <alias> DESCRIPTION <text> [REQUIRES <library>]
#                   SOURCES <file>... HEADERS <public header>...)
function(orvel_add_library target alias)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "DESCRIPTION;REQUIRES" "SOURCES;HEADERS")
  add_library(${target} SHARED ${arg_SOURCES})
  add_library(orv::${alias} ALIAS ${target})
  orvel_library_options(${target})
  target_link_libraries(${target} PUBLIC ${arg_REQUIRES})
  target_compile_features(${target} INTERFACE cxx_std_17)
  target_sources(${target} PUBLIC
    FILE_SET HEADERS BASE_DIRS ${PROJECT_SOURCE_DIR} FILES ${arg_HEADERS})

  set(version_script ${PROJECT_SOURCE_DIR}/cmake/exports.map)
  target_link_options(${target} PRIVATE LINKER:--version-script=${version_script} LINKER:-z,now)
  set_target_properties(${target} PROPERTIES
    EXPORT_NAME ${alias}
    VERSION ${PROJECT_VERSION}
    SOVERSION ${PROJECT_VERSION_MAJOR}
    LINK_DEPENDS ${version_script}
    LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/lib)
  if(arg_REQUIRES AND NOT DEFINED CMAKE_INSTALL_RPATH)
    # The libraries find each other wherever the prefix is moved.
    set_target_properties(${target} PROPERTIES INSTALL_RPATH $ORIGIN)
  endif()

  if(ORVEL_INSTALL)
    install(TARGETS ${target} EXPORT orvel FILE_SET HEADERS)
    orvel_install_pkg_config(${target} "${arg_DESCRIPTION}" "${arg_REQUIRES}")
  endif()
endfunction()
