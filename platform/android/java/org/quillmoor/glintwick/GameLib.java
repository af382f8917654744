package org.quillmoor.glintwick;

import android.content.res.AssetManager;

/**
 * The native side of the game (library "glintwick_native"). The host activity
 * loads the library before the first call and makes every call on its GL
 * thread (nativeSetAssetManager excepted, see there). Touch positions are screen pixels, origin at the top-left corner;
 * key codes are android.view.KeyEvent codes.
 */
public final class GameLib {
    private GameLib() {}

    /** Red, green, blue, alpha, depth and stencil bits for the GL surface. */
    public static native int[] nativeGetGLContextAttrs();

    /**
     * The packaged assets (the APK's assets/ folder). Call it once in the
     * activity's onCreate with getAssets(), before the GL view's renderer is
     * set (before the GL thread starts); the library keeps a global reference
     * until it is given another manager. Without it every picture and sound
     * is missing.
     */
    public static native void nativeSetAssetManager(AssetManager assets);

    /**
     * The GL surface exists, its GLES 2 context current (the renderer's
     * onSurfaceCreated, then its size). The first call starts the game; a later
     * one, after the host lost its EGL context, rebuilds every texture and
     * buffer in the new context and the game goes on where it was.
     */
    public static native void nativeInit(int width, int height);

    public static native void nativeSurfaceChanged(int width, int height);

    /** One frame, dt seconds after the previous one. */
    public static native void nativeDrawFrame(float dt);

    public static native void nativeTouchesBegin(int[] ids, float[] xs, float[] ys);

    public static native void nativeTouchesMove(int[] ids, float[] xs, float[] ys);

    public static native void nativeTouchesEnd(int[] ids, float[] xs, float[] ys);

    public static native void nativeTouchesCancel(int[] ids, float[] xs, float[] ys);

    /** True when the game took the key; otherwise the host handles it. */
    public static native boolean nativeKeyPressed(int keyCode);

    public static native boolean nativeKeyReleased(int keyCode);

    public static native void nativeOnPause();

    public static native void nativeOnResume();

    /** Releases the game; a later nativeInit starts a fresh one. */
    public static native void nativeShutdown();
}
