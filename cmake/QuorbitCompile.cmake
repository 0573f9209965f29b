# Compiler settings shared by every target of the project.

# Single-precision steps of the game rules must stay single precision: no fused
# multiply-add contraction may merge two roundings into one.
add_compile_options(-ffp-contract=off)

set(QUORBIT_WARNINGS -Wall -Wextra -Wpedantic)
if(QUORBIT_WERROR)
  list(APPEND QUORBIT_WARNINGS -Werror)
endif()

if(QUORBIT_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

if(QUORBIT_DEVELOPMENT_BUILD)
  add_compile_definitions(QUORBIT_DEVELOPMENT_BUILD=1)
else()
  add_compile_definitions(QUORBIT_DEVELOPMENT_BUILD=0)
endif()

# Applies the project's warning set to one of our own targets (not to third-party code).
function(quorbit_warnings target)
  target_compile_options(${target} PRIVATE ${QUORBIT_WARNINGS})
endfunction()

# Declares a library made of every .cpp under DIR (recursively, minus EXCLUDE dirs).
#   quorbit_library(NAME name DIR dir [EXCLUDE d1 d2] [LIBS a b] [PUBLIC_INCLUDE dir])
function(quorbit_library)
  cmake_parse_arguments(Q "" "NAME;DIR" "EXCLUDE;LIBS;INCLUDE" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${Q_DIR}/*.cpp)
  foreach(ex ${Q_EXCLUDE})
    list(FILTER srcs EXCLUDE REGEX "^${ex}/")
  endforeach()
  if(srcs)
    add_library(${Q_NAME} STATIC ${srcs})
    quorbit_warnings(${Q_NAME})
    target_link_libraries(${Q_NAME} PUBLIC ${Q_LIBS})
  else()
    add_library(${Q_NAME} INTERFACE)
    target_link_libraries(${Q_NAME} INTERFACE ${Q_LIBS})
  endif()
  if(Q_INCLUDE)
    get_target_property(kind ${Q_NAME} TYPE)
    if(kind STREQUAL "INTERFACE_LIBRARY")
      target_include_directories(${Q_NAME} INTERFACE ${Q_INCLUDE})
    else()
      target_include_directories(${Q_NAME} PUBLIC ${Q_INCLUDE})
    endif()
  endif()
endfunction()
