# How the programs are linked on Linux, in each configuration that the build
# makes (`build_configs`). Sets:
# - static_configs: the configurations whose packager's flags link
#   statically, in CMAKE_EXE_LINKER_FLAGS (which LDFLAGS fills) or the
#   configuration's variant, in any spelling (-static, --static, -static-pie,
#   --static-pie). There the build adds no flag of its own that changes how
#   the C or C++ library is linked: two such flags make a program that cannot
#   start, or no program at all.
# - static_link: for the other configurations, the flag that links the
#   .tar.gz's program statically, position-independent where such a program
#   runs. Where none runs, it is empty, the build makes no static program,
#   and `no_static_program` says why.
# - static_link_options: static_link in the other configurations alone.
# - program_link_options: the flags of replaygen itself in the other
#   configurations.
# Each way of linking is proven at configure time, linked as the build links,
# the sanitizers' options too, and run, natively or under the cross build's
# emulator, or only linked where no program can run here.

# A cross build's tests, and its proofs, run under its emulator.
if(CMAKE_CROSSCOMPILING_EMULATOR)
  list(GET CMAKE_CROSSCOMPILING_EMULATOR 0 emulator)
  find_program(REPLAYGEN_EMULATOR_FOUND ${emulator})
  if(NOT REPLAYGEN_EMULATOR_FOUND AND REPLAYGEN_TESTS)
    message(FATAL_ERROR "${emulator}, which runs this cross build's programs, is not found: install it "
      "(Debian's qemu-user-static), or configure with -DREPLAYGEN_TESTS=OFF")
  elseif(NOT REPLAYGEN_EMULATOR_FOUND)
    unset(CMAKE_CROSSCOMPILING_EMULATOR)
  endif()
endif()

# link_check(RUNS REASON CONFIG OPTION...): whether a C++ program, linked as
# the build links configuration CONFIG, with the OPTIONs, runs, or, where none
# can run here, links; else REASON says why, in the linker's words or by how
# the program ended. Only a success is kept for the next configure, so that a
# failure is tried again once its cause is mended.
function(link_check runs reason config)
  string(TOUPPER "${config}" config)
  separate_arguments(options UNIX_COMMAND "${CMAKE_EXE_LINKER_FLAGS_${config}}")
  get_directory_property(build_options LINK_OPTIONS)
  list(APPEND options ${build_options} ${ARGN})
  string(MD5 key
    "${CMAKE_CXX_COMPILER};${CMAKE_CROSSCOMPILING_EMULATOR};${CMAKE_CXX_FLAGS};${CMAKE_EXE_LINKER_FLAGS};${options}")
  set(key REPLAYGEN_LINK_RUNS_${key})
  set(${runs} TRUE PARENT_SCOPE)
  if(${key})
    return()
  endif()
  set(program "#include <string>\nint main(int argc, char**) { return std::string(argc, 'x').size() != 1; }\n")
  set(exit_code 0)
  if(CMAKE_CROSSCOMPILING AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
    try_compile(linked SOURCE_FROM_CONTENT link_check.cpp "${program}" NO_CACHE LINK_OPTIONS ${options}
      OUTPUT_VARIABLE output)
  else()
    try_run(exit_code linked SOURCE_FROM_CONTENT link_check.cpp "${program}" NO_CACHE LINK_OPTIONS ${options}
      COMPILE_OUTPUT_VARIABLE output RUN_OUTPUT_VARIABLE run_output)
  endif()
  string(JOIN " " shown_options ${CMAKE_EXE_LINKER_FLAGS} ${options})
  if(NOT linked)
    string(REGEX MATCH "[^\n]*(error: |: cannot |undefined reference)[^\n]*" complaint "${output}")
    set(${reason} "linked with ${shown_options}, a program does not link: ${complaint}" PARENT_SCOPE)
  elseif(exit_code STREQUAL "FAILED_TO_RUN")
    set(${reason} "linked with ${shown_options}, a program does not run: ${run_output}" PARENT_SCOPE)
  elseif(exit_code)
    set(${reason} "linked with ${shown_options}, a program exits with status ${exit_code}" PARENT_SCOPE)
  else()
    set(${key} TRUE CACHE INTERNAL "")
    return()
  endif()
  set(${runs} FALSE PARENT_SCOPE)
endfunction()

# in_configs(RESULT CONFIGS OPTION...): each OPTION in the CONFIGS alone.
function(in_configs result configs)
  string(JOIN "," configs ${configs})
  list(TRANSFORM ARGN REPLACE "^.+$" "$<$<CONFIG:${configs}>:\\0>" OUTPUT_VARIABLE options)
  set(${result} ${options} PARENT_SCOPE)
endfunction()

set(static_configs "")
set(other_configs "")
foreach(config IN LISTS build_configs)
  string(TOUPPER "${config}" upper_config)
  separate_arguments(flags UNIX_COMMAND "${CMAKE_EXE_LINKER_FLAGS} ${CMAKE_EXE_LINKER_FLAGS_${upper_config}}")
  list(FILTER flags INCLUDE REGEX "^--?static(-pie)?$")
  if(flags)
    list(APPEND static_configs ${config})
  else()
    list(APPEND other_configs ${config})
  endif()
endforeach()

foreach(config IN LISTS static_configs)
  link_check(packager_static_runs reason ${config})
  if(NOT packager_static_runs)
    message(FATAL_ERROR "The ${config} build links statically, as its linker flags ask, and that makes no "
      "program: ${reason}")
  endif()
endforeach()

set(static_link "")
set(no_static_program "")
set(program_link_options "")
if(other_configs)
  # A flag serves where it runs in every configuration; where none serves, each one's failure says why.
  foreach(flag -static-pie -static)
    foreach(config IN LISTS other_configs)
      link_check(flag_runs reason ${config} ${flag})
      if(NOT flag_runs)
        string(APPEND no_static_program "${reason}; ")
        break()
      endif()
    endforeach()
    if(flag_runs)
      set(static_link ${flag})
      set(no_static_program "")
      break()
    endif()
  endforeach()
  if(no_static_program)
    string(REGEX REPLACE "; $" "" no_static_program "${no_static_program}")
    message(WARNING "No static program for the .tar.gz, which cpack will not make: ${no_static_program}")
  endif()
  # The .deb's program: linked to the system's C library, which the package
  # depends on, but not to the C++ library, whose symbols it would otherwise
  # bind at every start. A build for the sanitizers or the fuzzer is no
  # package's.
  if(NOT CMAKE_CROSSCOMPILING AND NOT REPLAYGEN_SANITIZE AND NOT REPLAYGEN_FUZZ)
    set(package_program_options -static-libstdc++ -static-libgcc)
    foreach(config IN LISTS other_configs)
      link_check(program_runs reason ${config} ${package_program_options})
      if(NOT program_runs)
        message(FATAL_ERROR "The program of the ${config} build cannot be linked as the .deb's is: ${reason}")
      endif()
    endforeach()
    in_configs(program_link_options "${other_configs}" ${package_program_options})
  endif()
endif()
in_configs(static_link_options "${other_configs}" ${static_link})
