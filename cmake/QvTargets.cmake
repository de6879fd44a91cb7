# Shared target helpers: one static library per folder, sources found by glob so that a new
# unit needs no edit here. Every library declares its level; a library may link and include only
# libraries of lower levels (qv_check_levels and tools/check_levels.py enforce it).

set(QV_PCH_HEADERS <QObject> <QString> <QStringList> <QList> <QHash> <QVariant> <QDateTime>)

# qv_declare_level(<target> <level> [<folder>])
# Records the target's level and, for a library, the source folder that holds its units.
function(qv_declare_level target level)
  set_target_properties(${target} PROPERTIES QV_LEVEL ${level})
  set_property(GLOBAL APPEND PROPERTY QV_LEVELLED_TARGETS ${target})
  if(ARGC GREATER 2)
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${ARGV2})
    set_property(GLOBAL APPEND PROPERTY QV_LEVELLED_FOLDERS "${folder}=${level}")
  endif()
endfunction()

# qv_add_library(<name> LEVEL <n> [TOOLS_SHARED <folder>] [EXCLUDE <subdir>...] [DEPS <targets>...])
# TOOLS_SHARED names the shared folder of a feature library whose other folders are one tool or
# view each: tool folders may include that folder but not each other (tools/check_levels.py).
function(qv_add_library name)
  cmake_parse_arguments(ARG "" "LEVEL;TOOLS_SHARED" "EXCLUDE;DEPS" ${ARGN})
  if(NOT DEFINED ARG_LEVEL)
    message(FATAL_ERROR "qv_add_library(${name}): LEVEL is required")
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  foreach(dir IN LISTS ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${dir}/")
  endforeach()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  target_precompile_headers(${name} PRIVATE ${QV_PCH_HEADERS})
  qv_declare_level(${name} ${ARG_LEVEL} ${CMAKE_CURRENT_SOURCE_DIR})
  if(ARG_TOOLS_SHARED)
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    set_property(GLOBAL APPEND PROPERTY QV_TOOL_LIBRARIES "--tools;${folder}=${ARG_TOOLS_SHARED}")
  endif()
endfunction()

# Fails the configuration when a levelled target links a levelled target of its own level or
# above. Called once, after every library is defined.
function(qv_check_levels)
  get_property(targets GLOBAL PROPERTY QV_LEVELLED_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(level ${target} QV_LEVEL)
    get_target_property(links ${target} LINK_LIBRARIES)
    get_target_property(interface_links ${target} INTERFACE_LINK_LIBRARIES)
    foreach(dep IN LISTS links interface_links)
      if(TARGET ${dep})
        get_target_property(dep_level ${dep} QV_LEVEL)
        if(NOT dep_level MATCHES "NOTFOUND$" AND dep_level GREATER_EQUAL level)
          message(FATAL_ERROR "${target} (level ${level}) links ${dep} (level ${dep_level}): "
            "a library may link only libraries of lower levels")
        endif()
      endif()
    endforeach()
  endforeach()
endfunction()
