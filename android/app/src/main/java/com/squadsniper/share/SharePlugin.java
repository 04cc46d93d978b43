package com.squadsniper.share;

import android.app.Activity;
import android.content.ActivityNotFoundException;
import android.content.Intent;
import android.util.Log;

import com.squadsniper.game.GamePlayer;

/**
 * The share plug-in: the platform's share sheet for a text. The game calls the static share
 * on its own thread; the sheet opens on the UI thread.
 */
public final class SharePlugin {
    private SharePlugin() {
    }

    public static void share(String headline, String subject, String text) {
        final Activity activity = GamePlayer.currentActivity;
        if (activity == null) {
            throw new IllegalStateException("no activity to share from");
        }
        final Intent send = new Intent(Intent.ACTION_SEND);
        send.setType("text/plain");
        send.putExtra(Intent.EXTRA_SUBJECT, subject);
        send.putExtra(Intent.EXTRA_TEXT, text);
        activity.runOnUiThread(() -> {
            try {
                activity.startActivity(Intent.createChooser(send, headline));
            } catch (ActivityNotFoundException e) {
                Log.w("squadsniper", "nothing to share with");
            }
        });
    }
}
