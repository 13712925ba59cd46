#pragma once
// Easing curves: pure functions of progress t in [0, 1]. Every curve maps 0 to
// 0 and 1 to 1 exactly (so eased actions still end on their exact end value);
// back and elastic curves overshoot in between.

namespace engine::easing {

float linear(float t);
float easeIn(float t, float rate);      // t^rate
float easeOut(float t, float rate);     // t^(1/rate)
float easeInOut(float t, float rate);   // halves of easeIn, mirrored
float exponentialIn(float t);
float exponentialOut(float t);
float exponentialInOut(float t);
float sineIn(float t);
float sineOut(float t);
float sineInOut(float t);
float backIn(float t);                  // overshoot 1.70158
float backOut(float t);
float backInOut(float t);
float bounceIn(float t);
float bounceOut(float t);
float bounceInOut(float t);
float elasticIn(float t, float period);
float elasticOut(float t, float period);
float elasticInOut(float t, float period);

}  // namespace engine::easing
