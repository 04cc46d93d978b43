package android.util;

import java.util.ArrayList;
import java.util.List;

// Desktop stand-in; it also keeps what the stand-ins saw happen (Log.record), in order, for
// the tests to read with Log.take.
public final class Log {
    private static final List<String> events = new ArrayList<>();

    private Log() {
    }

    public static synchronized void record(String event) {
        events.add(event);
    }

    public static synchronized String take() {
        String s = String.join("\n", events);
        events.clear();
        return s;
    }

    public static int i(String tag, String msg) {
        record("log I " + tag + ": " + msg);
        return 0;
    }

    public static int w(String tag, String msg) {
        record("log W " + tag + ": " + msg);
        return 0;
    }

    public static int e(String tag, String msg) {
        record("log E " + tag + ": " + msg);
        return 0;
    }
}
