// The logical screen every layout is made for (portrait 540x960 by default) and the
// display's dots per inch. A DPI that the platform cannot tell (0, as under Xvfb or
// headless) falls back to a positive default, so that nothing divides by zero.
#pragma once

namespace engine {

class Screen {
public:
    static constexpr float kDefaultDpi = 160.0f;

    static float Width() { return _width; }
    static float Height() { return _height; }
    static void SetLogicalSize(float width, float height) {
        _width = width;
        _height = height;
    }
    static float Dpi() { return _dpi > 0 ? _dpi : kDefaultDpi; }
    static void SetDpi(float dpi) { _dpi = dpi; }

private:
    static inline float _width = 540;
    static inline float _height = 960;
    static inline float _dpi = 0;
};

}  // namespace engine
