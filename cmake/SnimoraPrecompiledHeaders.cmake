# Shared precompiled headers.
#
# Most of a cold build went into parsing the same Qt and standard headers again
# in every translation unit. Each kind of target below shares one precompiled
# header, built once by a small donor target and reused by every target of that
# kind (REUSE_FROM). GCC uses a precompiled header only when it was made with
# the same options and macros as the file being compiled, so the kinds follow
# what sets those: the Qt modules a target links (QtTest's headers differ with
# QT_GUI_LIB and QT_WIDGETS_LIB) and whether it is a test. A header that does
# not fit is skipped with a warning (-Winvalid-pch), never used wrongly.
#
# snimora_precompile_headers() runs once at the end of the top-level
# CMakeLists.txt, when every target exists, and gives each C++ target that
# links Qt the header of its kind; new libraries, programs and tests need
# nothing. A target that must not see Qt's headers (Qt's keywords `signals`,
# `slots` and `emit` are macros) sets the property SNIMORA_PRECOMPILED_HEADERS
# to OFF; a target with compile options of its own, such as the sanitizer
# flags of the fuzzers, gets none either.
#
# -DSNIMORA_PRECOMPILED_HEADERS=OFF builds without them, which shows a file
# that forgot an #include the shared header happened to provide.
option(SNIMORA_PRECOMPILED_HEADERS "Precompile the Qt and standard headers the targets share" ON)

set(snimora_pch_std
  <algorithm> <array> <atomic> <chrono> <cstddef> <cstdint> <cstdio> <cstdlib> <cstring>
  <functional> <limits> <memory> <mutex> <optional> <string> <string_view> <thread> <utility>
  <variant> <vector>)
set(snimora_pch_core ${snimora_pch_std}
  <QByteArray> <QCoreApplication> <QDir> <QElapsedTimer> <QFile> <QFileInfo> <QList> <QObject>
  <QPointer> <QProcess> <QRegularExpression> <QString> <QStringList> <QTemporaryDir> <QThread>
  <QTimer>)
set(snimora_pch_widgets ${snimora_pch_core}
  <QImage> <QPainter> <QPixmap>
  <QApplication> <QCheckBox> <QComboBox> <QDialog> <QFrame> <QLabel> <QLineEdit> <QListWidget>
  <QPlainTextEdit> <QProgressBar> <QPushButton> <QWidget>)

# Every target that `target` links for compiling (link-only dependencies,
# such as a static library's private ones, give no headers or macros).
function(_snimora_compile_dependencies target out)
  set(seen)
  set(queue ${target})
  while(TRUE)
    list(LENGTH queue waiting)
    if(waiting EQUAL 0)
      break()
    endif()
    list(POP_FRONT queue current)
    if(current IN_LIST seen OR NOT TARGET ${current})
      continue()
    endif()
    list(APPEND seen ${current})
    get_target_property(aliased ${current} ALIASED_TARGET)
    if(aliased)
      list(APPEND queue ${aliased})
      continue()
    endif()
    if(current STREQUAL target)
      get_target_property(libraries ${current} LINK_LIBRARIES)
    else()
      get_target_property(libraries ${current} INTERFACE_LINK_LIBRARIES)
    endif()
    if(NOT libraries)
      continue()
    endif()
    foreach(library IN LISTS libraries)
      # Generator expressions ($<LINK_ONLY:…> among them) and the markers of
      # libraries linked from another folder carry nothing to compile with.
      if(NOT library MATCHES "^(\\$<|::@)")
        list(APPEND queue ${library})
      endif()
    endforeach()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# The kind of shared header `target` gets, or "" for none.
function(_snimora_pch_kind target out)
  set(kind "")
  get_target_property(chosen ${target} SNIMORA_PRECOMPILED_HEADERS)
  # Options of its own, beyond those of its folder.
  get_target_property(options ${target} COMPILE_OPTIONS)
  get_target_property(source_dir ${target} SOURCE_DIR)
  get_property(folder_options DIRECTORY ${source_dir} PROPERTY COMPILE_OPTIONS)
  if(options AND folder_options)
    list(REMOVE_ITEM options ${folder_options})
  endif()
  get_target_property(sources ${target} SOURCES)
  list(FILTER sources INCLUDE REGEX "\\.(cpp|cc|cxx)$")
  if((chosen OR chosen MATCHES "-NOTFOUND$") AND NOT options AND sources)
    _snimora_compile_dependencies(${target} linked)
    if("Qt6::Widgets" IN_LIST linked)
      set(level widgets)
    elseif("Qt6::Gui" IN_LIST linked)
      set(level gui)
    elseif("Qt6::Core" IN_LIST linked)
      set(level core)
    else()
      set(level "")
    endif()
    get_property(tests GLOBAL PROPERTY SNIMORA_TESTS)
    if(level AND target IN_LIST tests AND NOT "Qt6::Test" IN_LIST linked)
      set(kind test_${level})
    elseif(level STREQUAL "widgets")
      set(kind widgets)
    elseif(level)
      set(kind core)
    endif()
  endif()
  set(${out} ${kind} PARENT_SCOPE)
endfunction()

# The donor of one kind: an object library compiled with exactly the options
# and Qt macros of the targets of that kind, holding the header and one empty
# file that uses it.
function(_snimora_pch_donor kind)
  set(donor snimora_pch_${kind})
  if(TARGET ${donor})
    return()
  endif()
  set(empty ${CMAKE_BINARY_DIR}/precompiled/${kind}.cpp)
  # CMake makes a precompiled header only for a target with a file that uses it.
  file(CONFIGURE OUTPUT ${empty} CONTENT "// The precompiled header of kind ${kind} is made beside this file.\n")
  add_library(${donor} OBJECT ${empty})
  # CMake writes the donor's header while it generates, but may look for it on
  # behalf of a target that reuses it before that; on a first configure the
  # file must already exist. CMake then fills it in.
  set(header ${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/${donor}.dir/cmake_pch.hxx)
  if(NOT EXISTS ${header})
    file(WRITE ${header} "")
  endif()
  set_target_properties(${donor} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
  if(kind STREQUAL "core")
    target_link_libraries(${donor} PRIVATE Qt6::Core)
    target_precompile_headers(${donor} PRIVATE ${snimora_pch_core})
  elseif(kind STREQUAL "widgets")
    target_link_libraries(${donor} PRIVATE Qt6::Widgets)
    target_precompile_headers(${donor} PRIVATE ${snimora_pch_widgets})
  elseif(kind STREQUAL "test_core")
    target_link_libraries(${donor} PRIVATE Qt6::Core snimora_qt_test)
    target_precompile_headers(${donor} PRIVATE ${snimora_pch_core} <QTest>)
  elseif(kind STREQUAL "test_gui")
    target_link_libraries(${donor} PRIVATE Qt6::Gui snimora_qt_test)
    target_precompile_headers(${donor} PRIVATE ${snimora_pch_core} <QImage> <QTest>)
  elseif(kind STREQUAL "test_widgets")
    target_link_libraries(${donor} PRIVATE Qt6::Widgets snimora_qt_test)
    target_precompile_headers(${donor} PRIVATE ${snimora_pch_widgets} <QTest>)
  endif()
endfunction()

# Whether AUTOMOC may find a header of `target` to run moc on: one listed
# among its sources, or one beside a source with the same name.
function(_snimora_has_moc_headers target out)
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  set(headers)
  foreach(source IN LISTS sources)
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir})
    if(source MATCHES "\\.(h|hpp|hxx)$")
      list(APPEND headers ${source})
    elseif(source MATCHES "\\.(cpp|cc|cxx)$")
      cmake_path(REPLACE_EXTENSION source LAST_ONLY .h OUTPUT_VARIABLE sibling)
      list(APPEND headers ${sibling})
    endif()
  endforeach()
  foreach(header IN LISTS headers)
    if(EXISTS ${header})
      file(STRINGS ${header} declarations REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE")
      if(declarations)
        set(${out} TRUE PARENT_SCOPE)
        return()
      endif()
    endif()
  endforeach()
  set(${out} FALSE PARENT_SCOPE)
endfunction()

# Every buildsystem target of `directory` and the folders below it.
function(_snimora_targets_below directory out)
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory IN LISTS subdirectories)
    _snimora_targets_below(${subdirectory} below)
    list(APPEND targets ${below})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

function(snimora_precompile_headers)
  if(NOT SNIMORA_PRECOMPILED_HEADERS)
    return()
  endif()
  _snimora_targets_below(${CMAKE_SOURCE_DIR} targets)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$"
       OR target MATCHES "^snimora_pch_")
      continue()
    endif()
    _snimora_pch_kind(${target} kind)
    if(NOT kind)
      continue()
    endif()
    _snimora_pch_donor(${kind})
    target_precompile_headers(${target} REUSE_FROM snimora_pch_${kind})
    # The file that collects the moc output of a target's headers stays empty
    # when no header declares a QObject (a test's source includes its own moc
    # output); loading the header for it would cost more than the file.
    _snimora_has_moc_headers(${target} moc_headers)
    if(NOT moc_headers)
      get_target_property(binary_dir ${target} BINARY_DIR)
      set_source_files_properties(${binary_dir}/${target}_autogen/mocs_compilation.cpp
        TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endif()
  endforeach()
endfunction()
