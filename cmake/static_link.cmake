# How the programs are linked on Linux, whatever static link a packager asks
# for. Sets:
# - packager_links_statically: the packager's flags link statically, in a
#   variable that applies to this build (CMAKE_EXE_LINKER_FLAGS, which LDFLAGS
#   fills, or its per-configuration variant) and in any spelling (-static,
#   --static, -static-pie, --static-pie). The build then adds no flag of its
#   own that changes how the C or C++ library is linked: two such flags make a
#   program that cannot start, or no program at all.
# - static_link: else the flag that links the .tar.gz's program statically,
#   position-independent where such a program runs.
# - program_link_options: the flags of replaygen itself, where it is not static.
# Where a program can run at configure time, natively or under the cross
# build's emulator, each way of linking must make one that runs; else
# configuring stops, saying why.
include(CheckCXXSourceCompiles)
include(CheckCXXSourceRuns)

# config_link_flags(RESULT CONFIG): the linker flags of configuration CONFIG, as a list.
function(config_link_flags result config)
  string(TOUPPER "${config}" config)
  separate_arguments(flags UNIX_COMMAND "${CMAKE_EXE_LINKER_FLAGS_${config}}")
  set(${result} ${flags} PARENT_SCOPE)
endfunction()

separate_arguments(packager_link_flags UNIX_COMMAND "${CMAKE_EXE_LINKER_FLAGS}")
foreach(config IN LISTS CMAKE_BUILD_TYPE CMAKE_CONFIGURATION_TYPES)
  config_link_flags(flags ${config})
  list(APPEND packager_link_flags ${flags})
endforeach()
config_link_flags(build_type_link_flags "${CMAKE_BUILD_TYPE}")
set(packager_links_statically ${packager_link_flags})
list(FILTER packager_links_statically INCLUDE REGEX "^--?static(-pie)?$")

# links_and_runs(RESULT OPTION...): whether a C++ program, linked with the
# packager's flags for this build's configuration and the OPTIONs, runs, or,
# where none can run here, links. Each set of flags is tried once.
function(links_and_runs result)
  set(CMAKE_REQUIRED_LINK_OPTIONS ${build_type_link_flags} ${ARGN})
  string(MD5 flags_key "${CMAKE_EXE_LINKER_FLAGS} ${CMAKE_REQUIRED_LINK_OPTIONS}")
  string(SUBSTRING ${flags_key} 0 8 flags_key)
  string(MAKE_C_IDENTIFIER "REPLAYGEN_LINKED${ARGN}_${flags_key}" key)
  set(program "#include <string>\nint main(int argc, char**) { return std::string(argc, 'x').size() != 1; }\n")
  if(CMAKE_CROSSCOMPILING AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
    check_cxx_source_compiles("${program}" ${key})
  else()
    check_cxx_source_runs("${program}" ${key})
  endif()
  # 1 where it did; a failed run leaves no false constant but its reason.
  if("${${key}}" STREQUAL "1")
    set(${result} TRUE PARENT_SCOPE)
  else()
    set(${result} FALSE PARENT_SCOPE)
  endif()
endfunction()

set(static_link "")
set(program_link_options "")
if(packager_links_statically)
  links_and_runs(packager_static_runs)
  if(NOT packager_static_runs)
    string(JOIN " " shown_flags ${packager_link_flags})
    message(FATAL_ERROR "A program linked with this build's linker flags (${shown_flags}) does not run, "
      "though the build adds no flag of its own to them: link statically with -static alone")
  endif()
elseif(NOT REPLAYGEN_SANITIZE AND NOT REPLAYGEN_FUZZ)
  foreach(flag -static-pie -static)
    links_and_runs(flag_runs ${flag})
    if(flag_runs)
      set(static_link ${flag})
      break()
    endif()
  endforeach()
  if(NOT static_link)
    message(FATAL_ERROR "Neither -static-pie nor -static makes a program that runs: the .tar.gz's program "
      "needs one; install the static C library (Debian's libc6-dev) or its cross counterpart")
  endif()
  # The .deb's program: linked to the system's C library, which the package
  # depends on, but not to the C++ library, whose symbols it would otherwise
  # bind at every start.
  if(NOT CMAKE_CROSSCOMPILING)
    set(program_link_options -static-libstdc++ -static-libgcc)
    links_and_runs(program_runs ${program_link_options})
    if(NOT program_runs)
      message(FATAL_ERROR "A program linked with ${program_link_options} does not run")
    endif()
  endif()
endif()
