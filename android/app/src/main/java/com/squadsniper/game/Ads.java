package com.squadsniper.game;

import android.app.Activity;

/**
 * Interstitials and rewarded videos. PlaceholderAds stands in until an ad network's SDK is
 * added: an implementation of this interface is all the activity needs from it.
 */
interface Ads {
    /** Shows a full-screen interstitial; called on the UI thread. */
    void showInterstitial(Activity activity);

    /**
     * Shows a rewarded video; {@code onReward} runs on the UI thread once the video has been
     * watched to its reward, and never otherwise.
     */
    void showRewarded(Activity activity, Runnable onReward);
}
