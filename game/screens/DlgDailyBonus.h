#pragma once
// The daily bonus dialog (tag 10014). For now only what a rewarded video
// pays into: the live instance and its receiver. The gifts, the clock and
// the collect buttons come with the shops and rewards work.

#include "engine/scene/Layer.h"

class DlgDailyBonus : public engine::Layer {
public:
    static constexpr int TAG = 10014;  // its tag on the screen that opens it
    // The most recently created daily bonus dialog while it lives, else
    // null. Main thread only.
    static DlgDailyBonus* _instance;

    static DlgDailyBonus* create();
    ~DlgDailyBonus() override;

    // A rewarded video of code 8003 was watched: the gift is due twice.
    void onRewardedVideo();
    // True once a video paid the double gift (the collect reads it).
    bool isDoubleGiftPaid() const { return m_doubleGiftPaid; }

private:
    bool m_doubleGiftPaid = false;
};
