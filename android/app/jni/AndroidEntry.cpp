// The entry points of libmain.so. SDLActivity's thread calls SDL_main, which runs the game's own
// entry point (app/main.cpp, compiled into this library with its main renamed); the activity
// reports the screen's safe insets through nativeSetSafeInsets.
#include <SDL2/SDL.h>
#include <SDL2/SDL_main.h>

#include "engine/runtime/DeviceInsets.h"
#ifdef __ANDROID__
#include <jni.h>
#endif

// app/main.cpp's main, renamed for this library.
int SirenCityMain(int argc, char** argv);

extern "C" SDLMAIN_DECLSPEC int SDL_main(int argc, char* argv[]) {
    return SirenCityMain(argc, argv);
}

#ifdef __ANDROID__
// SirenCityActivity.nativeSetSafeInsets: called on the UI thread whenever the insets change.
extern "C" JNIEXPORT void JNICALL Java_com_sirencity_game_SirenCityActivity_nativeSetSafeInsets(JNIEnv*, jclass,
                                                                                                jint left, jint top,
                                                                                                jint right,
                                                                                                jint bottom) {
    eng::DeviceInsets::Set(left, top, right, bottom);
}
#endif
