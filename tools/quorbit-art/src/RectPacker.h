// Places rectangles on one page with the maximal-rectangles method (best short side
// fit): the free area is kept as a list of maximal free rectangles, and each new
// rectangle goes where it leaves the smallest leftover on its shorter side.
#pragma once

#include <optional>
#include <vector>

namespace quorbit::art {

struct PackRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

class RectPacker {
public:
    RectPacker(int width, int height);

    // A place for a width x height rectangle, or nothing when the page is full.
    std::optional<PackRect> Insert(int width, int height);

    // The smallest rectangle from the origin that covers everything placed so far.
    int UsedWidth() const { return _usedWidth; }
    int UsedHeight() const { return _usedHeight; }

private:
    void SplitFreeRects(const PackRect& used);
    void PruneFreeRects();

    int _width;
    int _height;
    int _usedWidth = 0;
    int _usedHeight = 0;
    std::vector<PackRect> _free;
};

}  // namespace quorbit::art
