// A host activity for the JNI tests: it records each call, throws where a real host's advert
// network would fail, and grants a coins reward from a thread of its own, as a real host does.

import java.util.ArrayList;
import java.util.List;

public class RecordingHost {
    private final List<String> calls = new ArrayList<>();
    private Thread granter;

    /** Bound by the game to its callback queue. */
    public static native void callGame(String method, String argument);

    public synchronized void ADShowNative() { calls.add("ADShowNative"); }

    public synchronized void ADShowAward(String award) {
        calls.add("ADShowAward(" + award + ")");
        if (!award.equals("coins")) return;
        granter = new Thread(() -> {
            callGame("CoinsCallBack", null);
            callGame("Granted", award + " \u91d1\u5e01 \ud83c\udf81");
        });
        granter.start();
    }

    /** An advert network that has nothing to show. */
    public void ADShowPop() { throw new IllegalStateException("no fill"); }

    /** A host method with a return value is not a ()V method. */
    public int ADShowTable() { return 1; }

    /** Waits for the reward thread that ADShowAward started, if any. */
    public void awaitGrant() throws InterruptedException {
        Thread t;
        synchronized (this) {
            t = granter;
        }
        if (t != null) t.join();
    }

    /** Calls the game from a new thread and waits for it (the game side may be gone). */
    public static void callGameFromThread(String method) throws InterruptedException {
        Thread t = new Thread(() -> callGame(method, null));
        t.start();
        t.join();
    }

    /** The calls so far, one per line. */
    public synchronized String calls() { return String.join("\n", calls); }
}
