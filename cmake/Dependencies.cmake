# Finds the libraries of the three programs and gives each one imported target.

set(CMAKE_AUTOMOC ON)
set(CMAKE_AUTORCC ON)
set(CMAKE_AUTOUIC OFF)

find_package(Qt5 5.15 REQUIRED COMPONENTS Core Gui Widgets Network Test WebEngineWidgets WebChannel Concurrent)
find_package(CURL REQUIRED)
find_package(LibArchive REQUIRED)
find_package(ZLIB REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(JSONCPP REQUIRED IMPORTED_TARGET jsoncpp)
add_library(zefa::jsoncpp ALIAS PkgConfig::JSONCPP)
find_package(Threads REQUIRED)

# Debian's narrow OpenCV packages ship no CMake configuration: fall back to the
# headers under /usr/include/opencv4 and the three libraries themselves.
find_package(OpenCV QUIET COMPONENTS core imgproc imgcodecs)
add_library(zefa_opencv INTERFACE)
if(OpenCV_FOUND)
  target_include_directories(zefa_opencv SYSTEM INTERFACE ${OpenCV_INCLUDE_DIRS})
  target_link_libraries(zefa_opencv INTERFACE ${OpenCV_LIBS})
else()
  find_path(ZEFA_OPENCV_INCLUDE_DIR opencv2/core.hpp PATH_SUFFIXES opencv4 REQUIRED)
  foreach(module core imgproc imgcodecs)
    find_library(ZEFA_OPENCV_${module}_LIBRARY opencv_${module} REQUIRED)
    target_link_libraries(zefa_opencv INTERFACE ${ZEFA_OPENCV_${module}_LIBRARY})
  endforeach()
  target_include_directories(zefa_opencv SYSTEM INTERFACE ${ZEFA_OPENCV_INCLUDE_DIR})
endif()
add_library(zefa::opencv ALIAS zefa_opencv)

if(ZEFA_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()
if(ZEFA_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()
