package sugarlane.host;

// A double of the cross-promotion controller; its rating page can be made
// to fail (the store is missing) to check that the game recovers.
public final class CPController {
    public static boolean storeMissing = false;

    private CPController() {}

    public static void rateApp() {
        Record.add("CPController.rateApp()");
        if (storeMissing) throw new IllegalStateException("no store on this device");
    }

    public static void exitAlert() { Record.add("CPController.exitAlert()"); }

    public static void showPopWindow() { Record.add("CPController.showPopWindow()"); }
}
