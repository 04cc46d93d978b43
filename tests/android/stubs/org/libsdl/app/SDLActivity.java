package org.libsdl.app;

import android.app.Activity;

// Desktop stand-in for SDL's activity (the Android build compiles SDL's own): only what the
// game's activity overrides.
public class SDLActivity extends Activity {
    protected String[] getLibraries() {
        return new String[] {"SDL2", "main"};
    }
}
