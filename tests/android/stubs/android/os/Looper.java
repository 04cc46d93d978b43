package android.os;

import java.util.ArrayDeque;
import java.util.Queue;

// Desktop stand-in: the main looper is a queue that the test runs by hand, so a test sees
// what was handed to the UI thread and when it ran.
public final class Looper {
    private static final Looper MAIN = new Looper();
    final Queue<Runnable> queue = new ArrayDeque<>();

    public static Looper getMainLooper() {
        return MAIN;
    }

    public static synchronized void post(Runnable r) {
        MAIN.queue.add(r);
    }

    // Runs what is queued, including what the queued work queues; returns how many ran.
    public static int runQueued() {
        int n = 0;
        for (Runnable r; (r = poll()) != null; ++n) {
            r.run();
        }
        return n;
    }

    private static synchronized Runnable poll() {
        return MAIN.queue.poll();
    }
}
