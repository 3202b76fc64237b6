# The libraries Blockrun links. pkg-config finds them on the Linux desktop; a toolchain without
# it (an Android NDK build with the libraries built from source) finds each through its CMake
# package, or by its header and library name. Either way each one becomes the target
# blockrun::<name>; an optional one that is missing leaves its target undefined, and the parts
# that need it are not built.

find_package(PkgConfig QUIET)

# blockrun_dependency(NAME [REQUIRED] [PKG module] [PACKAGE name TARGET target]
#                     [HEADER file [SUFFIX dir]] [LIBRARY names...])
function(blockrun_dependency name)
  cmake_parse_arguments(ARG "REQUIRED" "PKG;PACKAGE;TARGET;HEADER;SUFFIX" "LIBRARY" ${ARGN})
  set(target blockrun::${name})
  if(ARG_PKG AND PKG_CONFIG_FOUND)
    pkg_check_modules(BLOCKRUN_PC_${name} QUIET IMPORTED_TARGET GLOBAL ${ARG_PKG})
    if(BLOCKRUN_PC_${name}_FOUND)
      add_library(${target} INTERFACE IMPORTED GLOBAL)
      target_link_libraries(${target} INTERFACE PkgConfig::BLOCKRUN_PC_${name})
      message(STATUS "Found ${name}: pkg-config ${ARG_PKG} ${BLOCKRUN_PC_${name}_VERSION}")
      return()
    endif()
  endif()
  if(ARG_PACKAGE)
    find_package(${ARG_PACKAGE} QUIET)
    if(TARGET ${ARG_TARGET})
      add_library(${target} INTERFACE IMPORTED GLOBAL)
      target_link_libraries(${target} INTERFACE ${ARG_TARGET})
      message(STATUS "Found ${name}: CMake package ${ARG_PACKAGE} (${ARG_TARGET})")
      return()
    endif()
  endif()
  if(ARG_HEADER)
    find_path(BLOCKRUN_${name}_INCLUDE_DIR ${ARG_HEADER} PATH_SUFFIXES ${ARG_SUFFIX})
    set(library_found TRUE)
    if(ARG_LIBRARY)
      find_library(BLOCKRUN_${name}_LIBRARY NAMES ${ARG_LIBRARY})
      if(NOT BLOCKRUN_${name}_LIBRARY)
        set(library_found FALSE)
      endif()
    endif()
    if(BLOCKRUN_${name}_INCLUDE_DIR AND library_found)
      add_library(${target} INTERFACE IMPORTED GLOBAL)
      target_include_directories(${target} INTERFACE ${BLOCKRUN_${name}_INCLUDE_DIR})
      if(ARG_LIBRARY)
        target_link_libraries(${target} INTERFACE ${BLOCKRUN_${name}_LIBRARY})
      endif()
      message(STATUS "Found ${name}: ${BLOCKRUN_${name}_INCLUDE_DIR} ${BLOCKRUN_${name}_LIBRARY}")
      return()
    endif()
  endif()
  if(ARG_REQUIRED)
    message(FATAL_ERROR "${name} is missing: no pkg-config module '${ARG_PKG}', CMake package "
                        "'${ARG_PACKAGE}' or header '${ARG_HEADER}' was found")
  endif()
  message(STATUS "${name} is missing")
endfunction()

blockrun_dependency(nettle REQUIRED PKG nettle HEADER nettle/md5.h LIBRARY nettle)
blockrun_dependency(curl REQUIRED PKG libcurl PACKAGE CURL TARGET CURL::libcurl)
# Window, GL ES, text, sound and screenshots: optional, so that the headless build goes on
# without them.
blockrun_dependency(sdl2 PKG sdl2 PACKAGE SDL2 TARGET SDL2::SDL2 HEADER SDL.h SUFFIX SDL2 LIBRARY SDL2)
blockrun_dependency(sdl2_ttf PKG SDL2_ttf PACKAGE SDL2_ttf TARGET SDL2_ttf::SDL2_ttf
  HEADER SDL_ttf.h SUFFIX SDL2 LIBRARY SDL2_ttf)
blockrun_dependency(sdl2_mixer PKG SDL2_mixer PACKAGE SDL2_mixer TARGET SDL2_mixer::SDL2_mixer
  HEADER SDL_mixer.h SUFFIX SDL2 LIBRARY SDL2_mixer)
# GL ES 3 entry points: libGLESv2 on Mesa, libGLESv3 in the NDK.
blockrun_dependency(glesv2 PKG glesv2 HEADER GLES3/gl3.h LIBRARY GLESv2 GLESv3)
blockrun_dependency(stb PKG stb HEADER stb_image_write.h SUFFIX stb LIBRARY stb)
# Only the Linux desktop looks its font up through fontconfig.
blockrun_dependency(fontconfig PKG fontconfig PACKAGE Fontconfig TARGET Fontconfig::Fontconfig
  HEADER fontconfig/fontconfig.h LIBRARY fontconfig)

# jni.h, for the Android host activity: the NDK's sysroot has it; on the desktop a JDK does,
# and its libjvm lets the tests run the host code in a real Java VM.
if(ANDROID)
  find_path(BLOCKRUN_JNI_INCLUDE_DIR jni.h)
  if(BLOCKRUN_JNI_INCLUDE_DIR)
    add_library(blockrun::jni INTERFACE IMPORTED GLOBAL)
    target_include_directories(blockrun::jni INTERFACE ${BLOCKRUN_JNI_INCLUDE_DIR})
  endif()
else()
  # FindJNI looks in a few fixed places (JAVA_HOME, /usr/lib/jvm/default-java); a JDK found only
  # through its javac on the PATH gives its home by javac's real location.
  if(NOT JAVA_HOME AND NOT DEFINED ENV{JAVA_HOME})
    find_program(BLOCKRUN_JAVAC javac)
    if(BLOCKRUN_JAVAC)
      file(REAL_PATH "${BLOCKRUN_JAVAC}" javac_real)
      cmake_path(GET javac_real PARENT_PATH javac_bin)
      cmake_path(GET javac_bin PARENT_PATH JAVA_HOME)
    endif()
  endif()
  find_package(JNI QUIET COMPONENTS JVM)
  if(JNI_FOUND AND CMAKE_CROSSCOMPILING)
    # The JDK found is the build machine's: its headers serve the host activity, but its libjvm
    # cannot be linked into the target's tests.
    add_library(blockrun::jni INTERFACE IMPORTED GLOBAL)
    target_include_directories(blockrun::jni INTERFACE ${JNI_INCLUDE_DIRS})
    message(STATUS "Found jni.h: ${JAVA_INCLUDE_PATH}; no Java VM of the target, so the JNI tests are not built")
  elseif(JNI_FOUND)
    add_library(blockrun::jni INTERFACE IMPORTED GLOBAL)
    target_include_directories(blockrun::jni INTERFACE ${JNI_INCLUDE_DIRS})
    add_library(blockrun::jvm INTERFACE IMPORTED GLOBAL)
    target_link_libraries(blockrun::jvm INTERFACE ${JAVA_JVM_LIBRARY})
    message(STATUS "Found JNI: ${JAVA_INCLUDE_PATH} ${JAVA_JVM_LIBRARY}")
  else()
    message(STATUS "JNI is missing: the Android host activity is not built here")
  endif()
endif()
