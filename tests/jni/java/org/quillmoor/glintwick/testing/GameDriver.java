package org.quillmoor.glintwick.testing;

import org.quillmoor.glintwick.GameLib;

/** Drives the native library the way the host activity does. */
public final class GameDriver {
    public static final int BEGIN = 0;
    public static final int MOVE = 1;
    public static final int END = 2;
    public static final int CANCEL = 3;

    private GameDriver() {}

    /** Loads the library for this class loader, as System.loadLibrary would. */
    public static void load(String path) {
        System.load(path);
    }

    /** Surface attributes first, then the surface: the host's start-up order. */
    public static int[] start(int width, int height) {
        int[] attrs = GameLib.nativeGetGLContextAttrs();
        GameLib.nativeInit(width, height);
        return attrs;
    }

    public static void frames(int count, float dt) {
        for (int i = 0; i < count; ++i) GameLib.nativeDrawFrame(dt);
    }

    public static void touches(int phase, int[] ids, float[] xs, float[] ys) {
        switch (phase) {
            case BEGIN -> GameLib.nativeTouchesBegin(ids, xs, ys);
            case MOVE -> GameLib.nativeTouchesMove(ids, xs, ys);
            case END -> GameLib.nativeTouchesEnd(ids, xs, ys);
            default -> GameLib.nativeTouchesCancel(ids, xs, ys);
        }
    }

    public static void touch(int phase, int id, float x, float y) {
        touches(phase, new int[] {id}, new float[] {x}, new float[] {y});
    }
}
