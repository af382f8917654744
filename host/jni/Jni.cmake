# Finds jni.h and libjvm on the desktop (on Android the NDK's sysroot has
# jni.h). Without JAVA_HOME, the JDK behind the javac on the PATH is taken, so
# that the headers, the VM and the Java compiler come from one JDK; CMake's own
# search does not know every distribution's layout.
if(NOT ANDROID)
  if(NOT JAVA_HOME AND NOT DEFINED ENV{JAVA_HOME})
    find_program(GLINTWICK_JAVAC javac)
    if(GLINTWICK_JAVAC)
      file(REAL_PATH ${GLINTWICK_JAVAC} _glintwick_javac)
      get_filename_component(_glintwick_jdk_bin ${_glintwick_javac} DIRECTORY)
      get_filename_component(JAVA_HOME ${_glintwick_jdk_bin} DIRECTORY)
    endif()
  endif()
  find_package(JNI COMPONENTS JVM)
endif()
