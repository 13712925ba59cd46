package sugarlane.partial;

public final class AppActivity {
    private AppActivity() {}

    public static void sendLevelLog(int level, int kind) {}
}
