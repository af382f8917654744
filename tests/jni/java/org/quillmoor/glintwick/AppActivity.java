package org.quillmoor.glintwick;

import org.quillmoor.engine.EngineActivity;
import org.quillmoor.glintwick.testing.HostLog;

/**
 * Test stand-in for the host activity: records every call and answers
 * isInterstialClosed with a value the test sets. The methods below the real
 * ones exist only for the tests.
 */
public class AppActivity extends EngineActivity {
    private static boolean interstitialClosed;

    public static void showAddBanner() {
        HostLog.record("showAddBanner");
    }

    public static void hideAddBanner() {
        HostLog.record("hideAddBanner");
    }

    public static void showExitDialogue() {
        HostLog.record("showExitDialogue");
    }

    public static void requestNewInterstitial() {
        HostLog.record("requestNewInterstitial");
    }

    public static void showAdmobInterstitial() {
        HostLog.record("showAdmobInterstitial");
    }

    public static boolean isInterstialClosed() {
        HostLog.record("isInterstialClosed");
        return interstitialClosed;
    }

    public static void setInterstitialClosed(boolean closed) {
        interstitialClosed = closed;
    }

    /** Where the test application reports what it heard. */
    public static void testProbe(String report) {
        HostLog.record("probe " + report);
    }

    public static void failingCall() {
        HostLog.record("failingCall");
        throw new IllegalStateException("banner view is gone");
    }

    public static boolean failingAnswer() {
        HostLog.record("failingAnswer");
        throw new IllegalStateException("ad state unknown");
    }

    public void instanceOnly() {
        HostLog.record("instanceOnly");
    }
}
