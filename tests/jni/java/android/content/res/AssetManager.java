package android.content.res;

/**
 * Test stand-in for the platform's AssetManager: the desktop build of the
 * native library reads the folder named here (platform/android/desktop).
 */
public final class AssetManager {
    private final String root;

    public AssetManager(String root) {
        this.root = root;
    }

    public String root() {
        return root;
    }
}
