package android.content;

import android.content.res.AssetManager;

public abstract class Context {
    public static final String VIBRATOR_SERVICE = "vibrator";

    public abstract Object getSystemService(String name);

    public abstract AssetManager getAssets();

    public abstract void startActivity(Intent intent);
}
