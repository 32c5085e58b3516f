# Targets of several files compiled in groups.
#
# Even with the shared precompiled headers, every file cost two to three
# processor-seconds before its own code: loading a header of some 200 MB and
# instantiating the templates that Qt's and the standard headers leave to each
# file. A unity build compiles the files of a target in groups of eight, each
# group as one file, so a group pays that once. Test programs stay as they
# are: nearly all are one file, and GCC warns (-Wsubobject-linkage) of a test
# class included into a group that uses a type of its anonymous namespace.
#
# snimora_unity_build() runs once at the end of the top-level CMakeLists.txt
# and groups every other target with more than one C++ file. The files of a group
# share one translation unit, so two of them must not define file-local
# helpers (an anonymous namespace, `static`) of the same name; the compiler
# reports such a pair as a redefinition. A file whose helpers share a name with
# another file's sets SKIP_UNITY_BUILD_INCLUSION and is compiled alone; a
# target that must not be grouped sets the property SNIMORA_UNITY_BUILD to OFF.
#
# -DSNIMORA_UNITY_BUILD=OFF compiles every file alone, which costs more for a
# first build and less when one file changes.
option(SNIMORA_UNITY_BUILD "Compile the files of each target of several files in groups" ON)

function(snimora_unity_build)
  if(NOT SNIMORA_UNITY_BUILD)
    return()
  endif()
  _snimora_targets_below(${CMAKE_SOURCE_DIR} targets)
  get_property(tests GLOBAL PROPERTY SNIMORA_TESTS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$"
       OR target MATCHES "^snimora_pch_" OR target IN_LIST tests)
      continue()
    endif()
    get_target_property(chosen ${target} SNIMORA_UNITY_BUILD)
    if(NOT (chosen OR chosen MATCHES "-NOTFOUND$"))
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    list(FILTER sources INCLUDE REGEX "\\.(cpp|cc|cxx)$")
    list(LENGTH sources count)
    if(count GREATER 1)
      set_target_properties(${target} PROPERTIES UNITY_BUILD ON)
    endif()
  endforeach()
endfunction()
