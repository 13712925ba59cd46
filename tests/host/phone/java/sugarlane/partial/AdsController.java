package sugarlane.partial;

// A host that lacks the banner query (and has no cross-promotion controller at all).
public final class AdsController {
    private AdsController() {}

    public static boolean hasInterstitial() { return true; }

    public static boolean hasRewardVideoAds() { return false; }

    public static void showRewardVideoAds(int code) {}

    public static void delayShowInterstitial(float delay, int kind) {}
}
