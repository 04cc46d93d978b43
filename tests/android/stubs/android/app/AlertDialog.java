package android.app;

import android.content.Context;
import android.content.DialogInterface;
import android.util.Log;

// Desktop stand-in: a shown dialog is recorded with its title, message and buttons; the test
// presses a button of the last one shown with AlertDialog.press.
public class AlertDialog implements DialogInterface {
    private static AlertDialog last;

    private String title;
    private String message;
    private String positive;
    private String negative;
    private OnClickListener onPositive;
    private OnClickListener onNegative;
    private OnDismissListener onDismiss;
    private boolean showing;

    public void show() {
        showing = true;
        last = this;
        Log.record("dialog \"" + title + "\" \"" + message + "\" [" + positive + "] [" + negative + "]");
    }

    @Override
    public void dismiss() {
        if (!showing) {
            return;
        }
        showing = false;
        if (onDismiss != null) {
            onDismiss.onDismiss(this);
        }
    }

    public boolean isShowing() {
        return showing;
    }

    public void setOnDismissListener(OnDismissListener listener) {
        onDismiss = listener;
    }

    // Presses "positive" or "negative" on the last dialog shown; false when there is none showing.
    public static boolean press(String which) {
        AlertDialog d = last;
        if (d == null || !d.showing) {
            return false;
        }
        boolean pos = "positive".equals(which);
        OnClickListener l = pos ? d.onPositive : d.onNegative;
        if (l != null) {
            l.onClick(d, pos ? BUTTON_POSITIVE : BUTTON_NEGATIVE);
        }
        d.dismiss();
        return true;
    }

    public static class Builder {
        private final AlertDialog d = new AlertDialog();

        public Builder(Context context) {
        }

        public Builder setTitle(CharSequence title) {
            d.title = title.toString();
            return this;
        }

        public Builder setMessage(CharSequence message) {
            d.message = message.toString();
            return this;
        }

        public Builder setPositiveButton(CharSequence text, OnClickListener listener) {
            d.positive = text.toString();
            d.onPositive = listener;
            return this;
        }

        public Builder setNegativeButton(CharSequence text, OnClickListener listener) {
            d.negative = text.toString();
            d.onNegative = listener;
            return this;
        }

        public Builder setCancelable(boolean cancelable) {
            return this;
        }

        public AlertDialog create() {
            return d;
        }

        public AlertDialog show() {
            d.show();
            return d;
        }
    }
}
