# libmain.so: the game as SDLActivity loads it (android/AndroidBuild.cmake includes this at the
# end of the top-level configure). SDL's Java thread calls SDL_main (app/jni/AndroidEntry.cpp),
# which runs the desktop entry point, app/main.cpp, compiled in here with its main renamed.
add_library(main SHARED ${CMAKE_SOURCE_DIR}/app/main.cpp ${SC_ANDROID_DIR}/app/jni/AndroidEntry.cpp)
set_source_files_properties(${CMAKE_SOURCE_DIR}/app/main.cpp PROPERTIES COMPILE_DEFINITIONS main=SirenCityMain)
target_link_libraries(main PRIVATE sc_everything engine_windowed SDL2::SDL2main SDL2::SDL2)
if(ANDROID)
  target_link_libraries(main PRIVATE android log)
endif()
