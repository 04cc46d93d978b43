package android.content.res;

import java.io.FileInputStream;
import java.io.IOException;
import java.io.InputStream;
import java.nio.file.Path;
import java.nio.file.Paths;

// Desktop stand-in: the packed assets are a folder (the tests point it at the repository,
// whose content/ folder is what the APK packs).
public final class AssetManager {
    private final Path root;

    public AssetManager(String root) {
        this.root = Paths.get(root);
    }

    public InputStream open(String fileName) throws IOException {
        return new FileInputStream(root.resolve(fileName).toFile());
    }
}
