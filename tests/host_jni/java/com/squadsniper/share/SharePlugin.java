package com.squadsniper.share;

import java.util.ArrayList;
import java.util.List;

// The share plug-in for the JNI tests: records what it was asked to share.
public final class SharePlugin {
    private static final List<String> shared = new ArrayList<>();

    private SharePlugin() {
    }

    public static synchronized void share(String headline, String subject, String text) {
        if ("throw".equals(subject)) {
            throw new IllegalArgumentException("no share sheet for " + headline);
        }
        shared.add(escape(headline) + "|" + escape(subject) + "|" + escape(text));
    }

    // Takes three strings and only counts them, for timing calls (the benchmark).
    public static long counted;

    public static void count(String headline, String subject, String text) {
        counted += headline.length() + subject.length() + text.length();
    }

    // What was shared, one entry per line; characters outside ASCII as a backslash, "u{", the code point in hex and "}", so the
    // C++ side can compare them without converting Java's strings.
    public static synchronized String takeShared() {
        String s = String.join("\n", shared);
        shared.clear();
        return s;
    }

    private static String escape(String s) {
        StringBuilder b = new StringBuilder();
        s.codePoints().forEach(cp -> {
            if (cp < 0x80) {
                b.appendCodePoint(cp);
            } else {
                b.append("\\u{").append(Integer.toHexString(cp)).append('}');
            }
        });
        return b.toString();
    }
}
