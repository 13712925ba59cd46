package sugarlane.host;

// A double of the host activity: records the analytics level events.
public final class AppActivity {
    private AppActivity() {}

    public static void sendLevelLog(int level, int kind) { Record.add("AppActivity.sendLevelLog(" + level + "," + kind + ")"); }
}
