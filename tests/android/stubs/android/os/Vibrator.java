package android.os;

import android.util.Log;

public class Vibrator {
    public boolean hasVibrator() {
        return true;
    }

    public void vibrate(VibrationEffect effect) {
        Log.record("vibrate " + effect);
    }
}
