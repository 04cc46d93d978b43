package android.app;

import android.content.Context;
import android.content.Intent;
import android.content.res.AssetManager;
import android.os.Bundle;
import android.os.Looper;
import android.os.Vibrator;
import android.util.Log;

// Desktop stand-in for the phone's activity: the UI thread is the main looper's queue, and
// what the activity is asked to do is recorded.
public class Activity extends Context {
    private static String assetsRoot = ".";
    private final Vibrator vibrator = new Vibrator();

    public static void setAssetsRoot(String root) {
        assetsRoot = root;
    }

    protected void onCreate(Bundle savedInstanceState) {
    }

    protected void onDestroy() {
    }

    public final void runOnUiThread(Runnable action) {
        Looper.post(action);
    }

    @Override
    public void startActivity(Intent intent) {
        Log.record("startActivity " + intent);
    }

    public void finish() {
        Log.record("finish");
    }

    @Override
    public Object getSystemService(String name) {
        return VIBRATOR_SERVICE.equals(name) ? vibrator : null;
    }

    @Override
    public AssetManager getAssets() {
        return new AssetManager(assetsRoot);
    }
}
