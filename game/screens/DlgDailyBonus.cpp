#include "game/screens/DlgDailyBonus.h"

#include "game/board/RefUtil.h"

DlgDailyBonus* DlgDailyBonus::_instance = nullptr;

DlgDailyBonus* DlgDailyBonus::create() {
    DlgDailyBonus* layer = createAutoreleased<DlgDailyBonus>();
    if (layer) {
        layer->setTag(TAG);
        _instance = layer;
    }
    return layer;
}

DlgDailyBonus::~DlgDailyBonus() {
    if (_instance == this) _instance = nullptr;
}

void DlgDailyBonus::onRewardedVideo() {
    m_doubleGiftPaid = true;
    // TODO(dialogs): disable both collect buttons and collect through the
    // video button (the double gift).
}
