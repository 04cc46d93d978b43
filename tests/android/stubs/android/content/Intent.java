package android.content;

import android.net.Uri;

import java.util.Map;
import java.util.TreeMap;

public class Intent {
    public static final String ACTION_VIEW = "android.intent.action.VIEW";
    public static final String ACTION_SEND = "android.intent.action.SEND";
    public static final String ACTION_CHOOSER = "android.intent.action.CHOOSER";
    public static final String EXTRA_SUBJECT = "android.intent.extra.SUBJECT";
    public static final String EXTRA_TEXT = "android.intent.extra.TEXT";
    public static final String EXTRA_TITLE = "android.intent.extra.TITLE";
    public static final String EXTRA_INTENT = "android.intent.extra.INTENT";

    private final String action;
    private final Uri data;
    private String type;
    private final Map<String, String> extras = new TreeMap<>();
    private Intent inner;

    public Intent(String action) {
        this(action, null);
    }

    public Intent(String action, Uri uri) {
        this.action = action;
        this.data = uri;
    }

    public Intent setType(String type) {
        this.type = type;
        return this;
    }

    public Intent putExtra(String name, String value) {
        extras.put(name, value);
        return this;
    }

    public static Intent createChooser(Intent target, CharSequence title) {
        Intent chooser = new Intent(ACTION_CHOOSER);
        chooser.putExtra(EXTRA_TITLE, title == null ? null : title.toString());
        chooser.inner = target;
        return chooser;
    }

    // One line that a test can compare: the action, then data, type, extras and a chooser's target.
    @Override
    public String toString() {
        StringBuilder b = new StringBuilder(action);
        if (data != null) {
            b.append(" data=").append(data);
        }
        if (type != null) {
            b.append(" type=").append(type);
        }
        extras.forEach((k, v) -> b.append(' ').append(k.substring(k.lastIndexOf('.') + 1)).append('=').append(v));
        if (inner != null) {
            b.append(" [").append(inner).append(']');
        }
        return b.toString();
    }
}
