package android.app;

// Desktop stand-in for the phone's activity class, so that the player class's field has the
// type it has on the phone. The Android build uses the real one.
public class Activity {
}
