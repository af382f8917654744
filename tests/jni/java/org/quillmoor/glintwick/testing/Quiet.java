package org.quillmoor.glintwick.testing;

/** Host methods that do nothing, for timing the bridge itself. */
public final class Quiet {
    private Quiet() {}

    public static void nothing() {}

    public static boolean answer() {
        return false;
    }

    public static void take(String s) {}
}
