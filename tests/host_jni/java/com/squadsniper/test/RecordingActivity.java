package com.squadsniper.test;

import android.app.Activity;
import com.squadsniper.game.GameMessages;
import com.squadsniper.game.GamePlayer;

import java.util.ArrayList;
import java.util.List;

// The host activity for the JNI tests: it records every call, and its rewarded video calls
// the game back from a thread of its own, as a real ad network's player does.
public class RecordingActivity extends Activity {
    private static final List<String> calls = new ArrayList<>();
    private static final List<Thread> rewards = new ArrayList<>();
    // Whether the video is watched to its reward; and who is told then.
    public static boolean watchVideos = true;
    public static String rewardObject = "HudController";

    private static synchronized void note(String call) {
        calls.add(call);
    }

    public void exit() {
        note("exit");
    }

    public void ShowInterAD() {
        note("ShowInterAD");
    }

    public void showVideo() {
        note("showVideo");
        if (!watchVideos) {
            return;
        }
        Thread t = new Thread(() -> GameMessages.send(rewardObject, "androidCallBack"), "video reward");
        synchronized (RecordingActivity.class) {
            rewards.add(t);
        }
        t.start();
    }

    public void privacy() {
        note("privacy");
    }

    // A host method that only counts, for timing calls (the benchmark).
    public static long pings;

    public void ping() {
        pings++;
    }

    // A host method that fails the way a view in the wrong state does.
    public void broken() {
        note("broken");
        throw new IllegalStateException("the ad view is not attached");
    }

    // Puts a fresh recording activity in place as the current one.
    public static synchronized void install() {
        calls.clear();
        watchVideos = true;
        GamePlayer.currentActivity = new RecordingActivity();
    }

    public static void uninstall() {
        GamePlayer.currentActivity = null;
    }

    // The calls so far, comma separated, once the reward threads have finished.
    public static String takeCalls() throws InterruptedException {
        List<Thread> waiting;
        synchronized (RecordingActivity.class) {
            waiting = new ArrayList<>(rewards);
            rewards.clear();
        }
        for (Thread t : waiting) {
            t.join();
        }
        synchronized (RecordingActivity.class) {
            String s = String.join(",", calls);
            calls.clear();
            return s;
        }
    }
}
