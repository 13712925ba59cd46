#pragma once
// The tool shop (tag and z 10011 on the play screen), opened by a tool
// button with none of that tool owned: packs of 1, 3 and 6 for coins. A pack
// bought is paid, added to the owned tools and armed; with too few coins the
// coin shop opens on the tool shop instead and nothing is bought.

#include "game/screens/DialogLayer.h"

class BuyToolLayer : public DialogLayer {
public:
    static constexpr int TAG = 10011;
    static constexpr const char* LAYOUT = "csbUIs/BuyToolScene.csb";
    // The tool pictures, by TOOL_TYPE (also the daily gifts' pictures).
    static const char* toolPicture(int tool);

    // A shop for `tool` (TOOL_BOMB..TOOL_SHUFFLE); null for any other.
    static BuyToolLayer* create(int tool);
    // Remembers the tool and shows its pictures and pack prices.
    void setInitInfo(int tool);
    int tool() const { return m_tool; }
    // Tools in pack 0..2, and its price: bigger packs cost less per tool,
    // worked out in single precision and cut to whole coins.
    static int packSize(int pack);
    static int packPrice(int tool, int pack);
    // Buys pack 0..2 as its button does; any other pack only closes.
    void onBuy(int pack);
    // Runs the coin counter toward g_nCoin in 20 ticks of 0.05 s.
    void startUpdate();
    void updateCoin(float dt);
    void onClose(bool byButton);
    void closeDlg() override { onClose(false); }

    BuyToolLayer() = default;  // use create()

private:
    bool initShop();
    void showCoins();

    int m_tool = 0;
    float m_shownCoins = 0.f;
    float m_coinStep = 0.f;
    int m_coinTicks = 0;
};
