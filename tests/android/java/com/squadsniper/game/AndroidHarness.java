package com.squadsniper.game;

import android.app.Activity;
import android.app.AlertDialog;
import android.os.Handler;
import android.os.Looper;
import android.util.Log;

// Drives the game's real activity on a desktop JVM (over the stand-ins in stubs/): creates it
// as Android would, runs the UI thread's queue, moves the clock, presses dialog buttons, and
// tells what the stand-ins saw.
public final class AndroidHarness {
    private static SquadActivity activity;

    private AndroidHarness() {
    }

    public static void create(String assetsRoot) {
        Activity.setAssetsRoot(assetsRoot);
        activity = new SquadActivity();
        activity.onCreate(null);
    }

    public static void destroy() {
        activity.onDestroy();
    }

    public static int runUiThread() {
        return Looper.runQueued();
    }

    public static void advance(long millis) {
        Handler.advance(millis);
        Looper.runQueued();
    }

    public static boolean press(String which) {
        return AlertDialog.press(which);
    }

    public static String events() {
        return Log.take();
    }
}
