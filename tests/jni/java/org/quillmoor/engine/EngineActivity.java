package org.quillmoor.engine;

import org.quillmoor.glintwick.testing.HostLog;

/** Test stand-in for the engine's activity class: records what it is asked. */
public class EngineActivity {
    public static void openURL(String url) {
        HostLog.record("openURL " + url);
    }
}
