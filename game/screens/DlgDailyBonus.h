#pragma once
// The daily bonus (tag 10014, on the map): a run of 16 gifts, one per
// calendar day, shown as 16 day nodes in four panels. Collecting pays
// today's gift; collecting through a rewarded video (code 8003) pays it
// twice. A skipped calendar day starts the run again at day 1.
//
// Collecting needs a gift to be due (the next local midnight after the last
// collection has passed): before that both collect buttons stay disabled,
// and neither a press nor a late video payout pays anything. Time is read
// through the one wall clock (seconds since 1970).

#include "game/screens/DialogLayer.h"

namespace engine {
namespace ui {
class Button;
}
}  // namespace engine

class DlgDailyBonus : public DialogLayer {
public:
    static constexpr int TAG = 10014;  // its tag (and z) on the map
    static constexpr const char* LAYOUT = "csbUIs/DailyBonus.csb";
    static constexpr const char* NODE_LAYOUT = "csbUIs/BonusNode.csb";
    static constexpr int DAYS = 16;
    static constexpr float COLLECT_X_WITHOUT_VIDEO = 205.f;
    // Gift of each day of the run: kind (0 coins, 1 tool), TOOL_TYPE, amount.
    static const int m_BonusInfo[DAYS][3];
    // The most recently created daily bonus dialog while it lives, else
    // null. Main thread only.
    static DlgDailyBonus* _instance;

    static DlgDailyBonus* create();
    ~DlgDailyBonus() override;

    // Pays today's gift (twice when `byVideo`) and starts the countdown to
    // the next one; nothing when no gift is due.
    void onCollect(bool byVideo);
    // A rewarded video of code 8003 was watched: the double gift, if one is due.
    void onRewardedVideo();
    // Every second: the countdown, or the collect button once a gift is due.
    void updateTime(float dt);
    void onBack(bool byButton);
    void closeDlg() override { onBack(false); }

    // A gift can be collected now.
    bool isGiftDue() const;
    // True once a video paid the double gift.
    bool isDoubleGiftPaid() const { return m_doubleGiftPaid; }
    // The day node of run position i (0..15), or null.
    engine::Node* dayNode(int i) const;

    DlgDailyBonus() = default;  // use create()

private:
    bool initBonus();
    void buildDays(int sequenceDay);
    void enableCollect(bool enable);
    int sequenceDay() const;

    int m_last = 0;  // local midnight of the last collection
    bool m_videoReady = false;
    bool m_doubleGiftPaid = false;
    engine::ui::Button* m_collect = nullptr;
    engine::ui::Button* m_video = nullptr;
    std::vector<engine::Node*> m_days;  // by run position, below the panels
};
