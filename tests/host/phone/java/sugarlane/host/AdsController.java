package sugarlane.host;

// A double of the host's ads controller: answers the values the test sets,
// records every call, and pays rewards from a thread of its own as a real
// advertising library would.
public final class AdsController {
    static {
        System.loadLibrary("sugarlane");
    }

    public static boolean interstitialReady = false;
    public static boolean videoReady = true;
    public static float bannerRate = 0.125f;
    public static int topLevelSeen = -1;

    private AdsController() {}

    public static boolean hasInterstitial() {
        Record.add("AdsController.hasInterstitial()");
        return interstitialReady;
    }

    public static boolean hasRewardVideoAds() {
        Record.add("AdsController.hasRewardVideoAds()");
        return videoReady;
    }

    public static void showRewardVideoAds(int code) { Record.add("AdsController.showRewardVideoAds(" + code + ")"); }

    public static void delayShowInterstitial(float delay, int kind) {
        Record.add("AdsController.delayShowInterstitial(" + delay + "," + kind + ")");
    }

    public static float getBannerInScreenRate() {
        Record.add("AdsController.getBannerInScreenRate()");
        return bannerRate;
    }

    public static native void rewardedVideoOnRedward(int unused, int code);

    public static native int getTopLevel();

    // The video was watched: the host's thread pays it and reads the player's level.
    public static void payFromHostThread(final int code) throws InterruptedException {
        Thread host = new Thread(() -> {
            rewardedVideoOnRedward(0, code);
            topLevelSeen = getTopLevel();
        });
        host.start();
        host.join();
    }
}
