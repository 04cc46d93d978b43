package com.squadsniper.game;

import android.app.AlertDialog;
import android.content.ActivityNotFoundException;
import android.content.Context;
import android.content.Intent;
import android.net.Uri;
import android.os.Bundle;
import android.os.VibrationEffect;
import android.os.Vibrator;
import android.util.Log;

import org.libsdl.app.SDLActivity;

/**
 * The activity that hosts the game. SDL runs the game (libmain.so) on its own thread and turns
 * touches and the back key into its events; the game's host bridge calls the methods below by
 * name and without arguments ("exit", "ShowInterAD", "showVideo", "privacy", "vibrate"). They
 * come on the game's thread, so each hands its work to the UI thread and returns at once.
 */
public class SquadActivity extends SDLActivity {
    static final String TAG = "squadsniper";
    static final long VIBRATE_MILLIS = 60;

    private HostSettings settings = new HostSettings("", "", "");
    private Ads ads = new PlaceholderAds();

    @Override
    protected void onCreate(Bundle savedInstanceState) {
        super.onCreate(savedInstanceState);
        settings = HostSettings.load(getAssets());
        GamePlayer.currentActivity = this;
    }

    @Override
    protected void onDestroy() {
        if (GamePlayer.currentActivity == this) {
            GamePlayer.currentActivity = null;
        }
        super.onDestroy();
    }

    @Override
    protected String[] getLibraries() {
        return new String[] {"SDL2", "main"};
    }

    /** Replaces the placeholder ads (an ad network's SDK, or a test's recorder). */
    void setAds(Ads ads) {
        this.ads = ads;
    }

    void setSettings(HostSettings settings) {
        this.settings = settings;
    }

    // ------------------------------------------------------------ host methods (by name)

    /** The back key: asks before the game ends. */
    public void exit() {
        runOnUiThread(() -> new AlertDialog.Builder(this)
                .setMessage("Quit the game?")
                .setPositiveButton("Quit", (dialog, which) -> finish())
                .setNegativeButton("Play on", null)
                .show());
    }

    public void ShowInterAD() {
        runOnUiThread(() -> ads.showInterstitial(this));
    }

    /** A rewarded video; once it is watched, the game's revive operation runs. */
    public void showVideo() {
        final String object = settings.rewardObject;
        final String operation = settings.rewardOperation;
        runOnUiThread(() -> ads.showRewarded(this, () -> {
            if (object.isEmpty() || operation.isEmpty()) {
                Log.e(TAG, "no reward callback configured in " + HostSettings.FILE);
                return;
            }
            GameMessages.send(object, operation);
        }));
    }

    /** The privacy page in the system browser. */
    public void privacy() {
        final String page = settings.privacyPage;
        if (!page.startsWith("https://") && !page.startsWith("http://")) {
            Log.e(TAG, "no privacy page configured in " + HostSettings.FILE);
            return;
        }
        runOnUiThread(() -> {
            try {
                startActivity(new Intent(Intent.ACTION_VIEW, Uri.parse(page)));
            } catch (ActivityNotFoundException e) {
                Log.w(TAG, "no browser for " + page);
            }
        });
    }

    /** A short buzz. */
    public void vibrate() {
        Vibrator v = (Vibrator) getSystemService(Context.VIBRATOR_SERVICE);
        if (v != null && v.hasVibrator()) {
            v.vibrate(VibrationEffect.createOneShot(VIBRATE_MILLIS, VibrationEffect.DEFAULT_AMPLITUDE));
        }
    }
}
