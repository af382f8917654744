package org.quillmoor.glintwick.testing;

import java.util.ArrayList;

/** Every call that reached the stand-in host classes, in order. */
public final class HostLog {
    private static final ArrayList<String> calls = new ArrayList<>();
    private static Thread lastCaller;

    private HostLog() {}

    public static synchronized void record(String call) {
        calls.add(call);
        lastCaller = Thread.currentThread();
    }

    /** The calls recorded since the last drain. */
    public static synchronized String[] drain() {
        String[] out = calls.toArray(new String[0]);
        calls.clear();
        return out;
    }

    public static synchronized String lastCallerName() {
        return lastCaller == null ? "" : lastCaller.getName();
    }

    public static synchronized boolean lastCallerAlive() {
        return lastCaller != null && lastCaller.isAlive();
    }
}
