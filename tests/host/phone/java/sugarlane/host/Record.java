package sugarlane.host;

import java.util.ArrayList;
import java.util.List;

// What the game asked of the host doubles, in order, as "Class.method(args)".
public final class Record {
    private static final List<String> calls = new ArrayList<>();

    private Record() {}

    static synchronized void add(String call) { calls.add(call); }

    // The calls so far, one per line, and forgets them.
    public static synchronized String take() {
        String all = String.join("\n", calls);
        calls.clear();
        return all;
    }
}
