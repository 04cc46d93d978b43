package android.os;

import java.util.ArrayList;
import java.util.List;

// Desktop stand-in: delayed work waits for the test to move the clock on (Handler.advance).
public class Handler {
    private static final class Pending {
        final Runnable r;
        final long due;

        Pending(Runnable r, long due) {
            this.r = r;
            this.due = due;
        }
    }

    private static final List<Pending> pending = new ArrayList<>();
    private static long now;

    public Handler(Looper looper) {
    }

    public final boolean postDelayed(Runnable r, long delayMillis) {
        synchronized (pending) {
            pending.add(new Pending(r, now + delayMillis));
        }
        return true;
    }

    public final void removeCallbacks(Runnable r) {
        synchronized (pending) {
            pending.removeIf(p -> p.r == r);
        }
    }

    // Moves the clock on and queues on the main looper what has come due.
    public static void advance(long millis) {
        synchronized (pending) {
            now += millis;
            pending.removeIf(p -> {
                if (p.due > now) {
                    return false;
                }
                Looper.post(p.r);
                return true;
            });
        }
    }
}
