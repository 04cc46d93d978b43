package android.os;

public final class VibrationEffect {
    public static final int DEFAULT_AMPLITUDE = -1;
    final long millis;

    private VibrationEffect(long millis) {
        this.millis = millis;
    }

    public static VibrationEffect createOneShot(long milliseconds, int amplitude) {
        return new VibrationEffect(milliseconds);
    }

    @Override
    public String toString() {
        return "one shot " + millis + " ms";
    }
}
