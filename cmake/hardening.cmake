# Hardening of the Release configuration, as Debian builds its packages:
# stack protection, _FORTIFY_SOURCE, control-flow protection where the target
# has it, and relro with bind-now, on top of the position-independent code
# that the compiler makes by default. Each flag that the compiler or linker
# does not accept is left out, and so is each whose kind the packager's own
# flags already decide, for this configuration or all: theirs prevail.
include(CheckCXXCompilerFlag)
include(CheckCXXSymbolExists)
include(CheckLinkerFlag)

set(packager_compile_flags "${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_RELEASE}")
set(hardening_compile_flags "")
set(compile_flags -fstack-protector-strong -fcf-protection)
set(compile_kinds stack-protector cf-protection)
foreach(flag kind IN ZIP_LISTS compile_flags compile_kinds)
  string(MAKE_C_IDENTIFIER "REPLAYGEN_CXX_ACCEPTS${flag}" accepted)
  check_cxx_compiler_flag(${flag} ${accepted})
  if(${accepted} AND NOT packager_compile_flags MATCHES "-f(no-)?${kind}")
    string(APPEND hardening_compile_flags " ${flag}")
  endif()
endforeach()

# A level that the packager's flags or the compiler already set stands; an
# optimized build is where the compiler would set one.
set(CMAKE_REQUIRED_FLAGS "${CMAKE_CXX_FLAGS_RELEASE}")
check_cxx_symbol_exists(_FORTIFY_SOURCE "" REPLAYGEN_FORTIFY_SOURCE_SET)
unset(CMAKE_REQUIRED_FLAGS)
if(NOT REPLAYGEN_FORTIFY_SOURCE_SET AND NOT packager_compile_flags MATCHES "_FORTIFY_SOURCE")
  string(APPEND hardening_compile_flags " -D_FORTIFY_SOURCE=2")
endif()

set(packager_link_flags "${CMAKE_EXE_LINKER_FLAGS} ${CMAKE_EXE_LINKER_FLAGS_RELEASE}")
set(hardening_link_flags "")
set(link_flags -Wl,-z,relro -Wl,-z,now)
set(link_kinds "(no)?relro" "(now|lazy)")
foreach(flag kind IN ZIP_LISTS link_flags link_kinds)
  string(MAKE_C_IDENTIFIER "REPLAYGEN_LINKER_ACCEPTS${flag}" accepted)
  check_linker_flag(CXX ${flag} ${accepted})
  if(${accepted} AND NOT packager_link_flags MATCHES "-z[ ,]?${kind}")
    string(APPEND hardening_link_flags " ${flag}")
  endif()
endforeach()

string(PREPEND CMAKE_CXX_FLAGS_RELEASE "${hardening_compile_flags} ")
string(PREPEND CMAKE_EXE_LINKER_FLAGS_RELEASE "${hardening_link_flags} ")
