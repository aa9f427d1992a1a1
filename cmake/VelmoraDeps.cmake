# Third-party code is never committed: tools/install-deps.sh puts it into a cache folder outside
# the clone, and the targets below compile or wrap it for whichever build this is.

if(DEFINED ENV{VELMORA_DEPS})
  set(_deps_default "$ENV{VELMORA_DEPS}")
else()
  set(_deps_default "$ENV{HOME}/.cache/velmora-deps")
endif()
set(VELMORA_DEPS_DIR "${_deps_default}" CACHE PATH "Folder filled by tools/install-deps.sh")

# SQLite amalgamation, with FTS5 for the card search.
set(_sqlite_dir ${VELMORA_DEPS_DIR}/sqlite3)
if(NOT EXISTS ${_sqlite_dir}/sqlite3.c)
  message(FATAL_ERROR "SQLite amalgamation missing in ${_sqlite_dir}: run tools/install-deps.sh")
endif()
add_library(velmora_sqlite3 STATIC ${_sqlite_dir}/sqlite3.c)
target_include_directories(velmora_sqlite3 SYSTEM PUBLIC ${_sqlite_dir})
target_compile_definitions(velmora_sqlite3 PUBLIC
  SQLITE_ENABLE_FTS5=1 SQLITE_THREADSAFE=1 SQLITE_DQS=0 SQLITE_DEFAULT_FOREIGN_KEYS=1
  SQLITE_OMIT_LOAD_EXTENSION=1 SQLITE_DEFAULT_WAL_SYNCHRONOUS=1)
target_compile_options(velmora_sqlite3 PRIVATE -w)
if(NOT WIN32)
  target_link_libraries(velmora_sqlite3 PUBLIC ${CMAKE_DL_LIBS} pthread m)
endif()

# nlohmann-json, header only; the install script copies Debian's headers so the cross build can
# use them without seeing the rest of /usr/include.
add_library(velmora_json INTERFACE)
target_include_directories(velmora_json SYSTEM INTERFACE ${VELMORA_DEPS_DIR}/nlohmann/include)

if(VELMORA_TESTS)
  if(WIN32)
    # GoogleTest built from Debian's sources with the cross compilers.
    set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
    add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/_googletest EXCLUDE_FROM_ALL SYSTEM)
  else()
    find_package(GTest REQUIRED)
  endif()
endif()

if(VELMORA_BENCHMARKS AND NOT WIN32)
  find_package(benchmark QUIET)
  if(NOT benchmark_FOUND)
    set(VELMORA_BENCHMARKS OFF)
  endif()
endif()
