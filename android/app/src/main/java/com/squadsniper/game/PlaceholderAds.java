package com.squadsniper.game;

import android.app.Activity;
import android.app.AlertDialog;
import android.os.Handler;
import android.os.Looper;

/**
 * Dialogs in place of an ad network: the interstitial is a dialog to close, the rewarded
 * "video" a countdown whose end earns the reward; closing it early earns nothing.
 */
final class PlaceholderAds implements Ads {
    static final long VIDEO_MILLIS = 5000;

    private final Handler handler = new Handler(Looper.getMainLooper());

    @Override
    public void showInterstitial(Activity activity) {
        new AlertDialog.Builder(activity)
                .setTitle("Advertisement")
                .setMessage("Your advertisement here.")
                .setPositiveButton("Close", null)
                .show();
    }

    @Override
    public void showRewarded(Activity activity, Runnable onReward) {
        AlertDialog dialog = new AlertDialog.Builder(activity)
                .setTitle("Video")
                .setMessage("Watch to the end to continue your mission.")
                .setCancelable(false)
                .setNegativeButton("Close", null)
                .create();
        Runnable watched = () -> {
            if (dialog.isShowing()) {
                dialog.dismiss();
                onReward.run();
            }
        };
        dialog.setOnDismissListener(d -> handler.removeCallbacks(watched));
        dialog.show();
        handler.postDelayed(watched, VIDEO_MILLIS);
    }
}
