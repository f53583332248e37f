# Warnings for our own targets (third-party code keeps its own flags).
function(vorn_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
endfunction()

# vorn_library(NAME <target> [DIRS <folders relative to this CMakeLists>] [FILES <files>]
#              [EXCLUDE <regex>] [LINK <libs>] [QT])
# Collects every .cpp/.h below the folders so new files join without editing this list;
# FILES adds single files of a folder whose other files build into another library.
# The library is static unless BUILD_SHARED_LIBS is on: scripts/test.sh builds the
# libraries once as shared objects that must resolve every symbol, which fails on any
# missing or circular link between them.
function(vorn_library)
  cmake_parse_arguments(ARG "QT" "NAME;EXCLUDE" "DIRS;FILES;LINK" ${ARGN})
  set(sources)
  foreach(dir ${ARG_DIRS})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
      ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.h)
    list(APPEND sources ${found})
  endforeach()
  if(ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${ARG_EXCLUDE}")
  endif()
  foreach(file ${ARG_FILES})
    get_filename_component(file ${file} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND sources ${file})
  endforeach()
  set(compiled ${sources})
  list(FILTER compiled INCLUDE REGEX "\\.cpp$")
  if(NOT compiled)
    # A folder with no code yet still gives a target, so dependants can link it.
    add_library(${ARG_NAME} INTERFACE)
    target_include_directories(${ARG_NAME} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${ARG_NAME} INTERFACE ${ARG_LINK})
    return()
  endif()
  add_library(${ARG_NAME} ${sources})
  target_include_directories(${ARG_NAME} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${ARG_NAME} PUBLIC ${ARG_LINK})
  if(ARG_QT)
    set_target_properties(${ARG_NAME} PROPERTIES AUTOMOC ON)
  endif()
  vorn_warnings(${ARG_NAME})
endfunction()
