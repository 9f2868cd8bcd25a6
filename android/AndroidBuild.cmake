# The Android half of the CMake configure. Gradle hands this file to the game's own CMake project
# as CMAKE_PROJECT_TOP_LEVEL_INCLUDES, so it runs in the first project() call, before the top
# level looks for its libraries. It installs a dependency provider: when the top level asks
# find_package() for a library Android has no package of, the provider builds it in this tree:
#   SDL2      libSDL2.so and SDL2main from the SDL release source (SDL2_SOURCE_DIR), the same
#             release whose Java glue the app carries
#   SQLite    the amalgamation staged by android/stage-deps
#   json, glm, stb   headers staged by android/stage-deps; stb's functions compiled here
#   TinyGLTF  tiny_gltf.h staged by android/stage-deps, its functions compiled here
# and, once the rest of the tree is in, adds libmain.so (android/LibMain.cmake).
#
# With SC_ANDROID_REHEARSAL=ON the same steps run on a desktop configure, where no NDK exists:
# the wiring (targets, include paths, the libraries libmain links) is checked, not the result.
if(NOT ANDROID AND NOT SC_ANDROID_REHEARSAL)
  return()
endif()

set(SC_ANDROID_DIR ${CMAKE_CURRENT_LIST_DIR})
set(SC_ANDROID_DEPS ${SC_ANDROID_DIR}/deps CACHE PATH "Sources staged by android/stage-deps")
if(NOT EXISTS ${SC_ANDROID_DEPS}/sqlite/sqlite3.c)
  message(FATAL_ERROR "android: ${SC_ANDROID_DEPS} has no SQLite: run android/stage-deps first")
endif()
if(NOT SDL2_SOURCE_DIR OR NOT EXISTS ${SDL2_SOURCE_DIR}/CMakeLists.txt)
  message(FATAL_ERROR "android: SDL2_SOURCE_DIR must name the SDL 2.26.5 source tree")
endif()

# The game alone: no tests, benchmarks or precompiled headers. Every library ends up in a
# shared one.
set(SC_BUILD_TESTS OFF CACHE BOOL "" FORCE)
set(SC_PCH OFF CACHE BOOL "" FORCE)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

# What find_package() gets on Android. Called for every find_package(); the names it does not
# know go on to CMake's own search (Threads).
macro(sc_android_provide method name)
  if("${name}" STREQUAL "SDL2")
    sc_android_sdl2()
    set(SDL2_FOUND TRUE)
  elseif("${name}" STREQUAL "SQLite3")
    sc_android_sqlite3()
    set(SQLite3_FOUND TRUE)
  elseif("${name}" STREQUAL "nlohmann_json")
    sc_android_header_only(sc_json nlohmann_json::nlohmann_json)
    set(nlohmann_json_FOUND TRUE)
  elseif("${name}" STREQUAL "TinyGLTF")
    sc_android_tinygltf()
    set(TinyGLTF_FOUND TRUE)
  elseif("${name}" STREQUAL "glm")
    sc_android_header_only(sc_glm glm::glm)
    set(glm_FOUND TRUE)
  elseif("${name}" STREQUAL "PkgConfig")
    # No pkg-config: the one module the game asks it for, stb, is a target here; any other
    # module (SDL looks for some desktop ones) is not there.
    sc_android_stb()
    set(PkgConfig_FOUND TRUE)
    macro(pkg_check_modules prefix)
      if("stb" IN_LIST ARGN)
        set(${prefix}_FOUND TRUE)
      else()
        set(${prefix}_FOUND FALSE)
      endif()
    endmacro()
  endif()
endmacro()

# SDL2, shared as SDLActivity loads it. Its build copies the headers to <binary>/include; the
# game spells them <SDL2/...>, so a link named SDL2 points there.
function(sc_android_sdl2)
  if(TARGET SDL2::SDL2)
    return()
  endif()
  set(SDL_SHARED ON CACHE BOOL "" FORCE)
  set(SDL_STATIC OFF CACHE BOOL "" FORCE)
  set(SDL_TEST OFF CACHE BOOL "" FORCE)
  set(SDL2_DISABLE_INSTALL ON CACHE BOOL "" FORCE)
  add_subdirectory(${SDL2_SOURCE_DIR} ${CMAKE_BINARY_DIR}/sdl2 EXCLUDE_FROM_ALL)
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/sdl2/include ${CMAKE_BINARY_DIR}/sdl2-prefix)
  file(CREATE_LINK ${CMAKE_BINARY_DIR}/sdl2/include ${CMAKE_BINARY_DIR}/sdl2-prefix/SDL2 SYMBOLIC)
  target_include_directories(SDL2 INTERFACE $<BUILD_INTERFACE:${CMAKE_BINARY_DIR}/sdl2-prefix>)
  target_include_directories(SDL2main INTERFACE $<BUILD_INTERFACE:${CMAKE_BINARY_DIR}/sdl2-prefix>)
endfunction()

# SQLite from its one-file amalgamation.
function(sc_android_sqlite3)
  if(TARGET SQLite::SQLite3)
    return()
  endif()
  add_library(sc_sqlite3 STATIC ${SC_ANDROID_DEPS}/sqlite/sqlite3.c)
  target_include_directories(sc_sqlite3 SYSTEM PUBLIC ${SC_ANDROID_DEPS}/sqlite)
  target_compile_definitions(sc_sqlite3 PRIVATE SQLITE_THREADSAFE=1 SQLITE_OMIT_LOAD_EXTENSION SQLITE_DQS=0)
  target_compile_options(sc_sqlite3 PRIVATE -w)
  target_link_libraries(sc_sqlite3 PRIVATE m)
  set_target_properties(sc_sqlite3 PROPERTIES SC_THIRD_PARTY TRUE POSITION_INDEPENDENT_CODE ON)
  add_library(SQLite::SQLite3 ALIAS sc_sqlite3)
endfunction()

# A header-only library from the staged headers.
function(sc_android_header_only target alias)
  if(TARGET ${alias})
    return()
  endif()
  add_library(${target} INTERFACE)
  target_include_directories(${target} SYSTEM INTERFACE ${SC_ANDROID_DEPS}/include)
  add_library(${alias} ALIAS ${target})
endfunction()

# stb's headers, and its functions in a library of their own (Debian's libstb on the desktop).
function(sc_android_stb)
  if(TARGET PkgConfig::STB)
    return()
  endif()
  add_library(sc_stb STATIC ${SC_ANDROID_DIR}/app/jni/StbImplementations.c)
  target_include_directories(sc_stb SYSTEM PUBLIC ${SC_ANDROID_DEPS}/include/stb)
  target_compile_options(sc_stb PRIVATE -w)
  target_link_libraries(sc_stb PRIVATE m)
  set_target_properties(sc_stb PROPERTIES SC_THIRD_PARTY TRUE POSITION_INDEPENDENT_CODE ON)
  add_library(PkgConfig::STB ALIAS sc_stb)
endfunction()

# tinygltf (Debian's libtinygltf on the desktop): the staged header, its functions compiled here
# over the staged json and stb.
function(sc_android_tinygltf)
  if(TARGET TinyGLTF::TinyGLTF)
    return()
  endif()
  sc_android_stb()
  sc_android_header_only(sc_json nlohmann_json::nlohmann_json)
  add_library(sc_tinygltf STATIC ${SC_ANDROID_DIR}/app/jni/TinyGltfImplementation.cpp)
  target_include_directories(sc_tinygltf SYSTEM PUBLIC ${SC_ANDROID_DEPS}/include)
  target_compile_options(sc_tinygltf PRIVATE -w)
  target_link_libraries(sc_tinygltf PUBLIC nlohmann_json::nlohmann_json PRIVATE PkgConfig::STB)
  set_target_properties(sc_tinygltf PROPERTIES SC_THIRD_PARTY TRUE POSITION_INDEPENDENT_CODE ON)
  add_library(TinyGLTF::TinyGLTF ALIAS sc_tinygltf)
endfunction()

cmake_language(SET_DEPENDENCY_PROVIDER sc_android_provide SUPPORTED_METHODS FIND_PACKAGE)

# libmain.so once the engine and the game are defined (the end of the top-level directory).
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL include ${SC_ANDROID_DIR}/LibMain.cmake)
