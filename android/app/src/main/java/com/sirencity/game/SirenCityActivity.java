package com.sirencity.game;

import android.os.Build;
import android.os.Bundle;
import android.util.Log;
import android.view.DisplayCutout;
import android.view.View;
import android.view.WindowInsets;
import android.view.WindowManager;

import org.libsdl.app.SDLActivity;

/**
 * The game's activity: SDL's, loading the game's libraries, drawing into the display cutout
 * area in landscape and telling the game which edges to keep clear, so the HUD and menus stay
 * out from under a notch or a punch-hole camera.
 */
public class SirenCityActivity extends SDLActivity {
    private static final String TAG = "SirenCity";

    @Override
    protected String[] getLibraries() {
        // libc++_shared first: both libraries use it.
        return new String[] {"c++_shared", "SDL2", "main"};
    }

    @Override
    protected void onCreate(Bundle savedInstanceState) {
        super.onCreate(savedInstanceState);
        if (Build.VERSION.SDK_INT >= 28) {
            WindowManager.LayoutParams lp = getWindow().getAttributes();
            lp.layoutInDisplayCutoutMode = WindowManager.LayoutParams.LAYOUT_IN_DISPLAY_CUTOUT_MODE_SHORT_EDGES;
            getWindow().setAttributes(lp);
        }
        View decor = getWindow().getDecorView();
        decor.setOnApplyWindowInsetsListener(new View.OnApplyWindowInsetsListener() {
            @Override
            public WindowInsets onApplyWindowInsets(View v, WindowInsets insets) {
                reportSafeInsets(insets);
                return v.onApplyWindowInsets(insets);
            }
        });
    }

    /** Passes the cutout's safe insets (in pixels) to the game; zero where there is none. */
    private static void reportSafeInsets(WindowInsets insets) {
        int left = 0, top = 0, right = 0, bottom = 0;
        if (Build.VERSION.SDK_INT >= 28) {
            DisplayCutout cutout = insets.getDisplayCutout();
            if (cutout != null) {
                left = cutout.getSafeInsetLeft();
                top = cutout.getSafeInsetTop();
                right = cutout.getSafeInsetRight();
                bottom = cutout.getSafeInsetBottom();
            }
        }
        try {
            nativeSetSafeInsets(left, top, right, bottom);
        } catch (UnsatisfiedLinkError e) {
            // libmain did not load; SDLActivity shows its own error for that.
            Log.w(TAG, "safe insets not passed on: " + e.getMessage());
        }
    }

    private static native void nativeSetSafeInsets(int left, int top, int right, int bottom);
}
