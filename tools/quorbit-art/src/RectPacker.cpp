/*
 * Places rectangles one at a time on a fixed area, without rotating them. The free space is kept
 * as a list of maximal rectangles that may overlap one another. Insert picks the tightest fit,
 * cuts the used area out of every free rectangle it touches, and then drops those lying inside
 * others. Nothing is ever given back, so the order of insertion shapes the result.
 */
#include "RectPacker.h"

#include <algorithm>
#include <climits>

namespace quorbit::art {
namespace {

// Shared edges count as inside, so two equal rectangles contain each other.
bool Contains(const PackRect& outer, const PackRect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

// Strict comparisons let rectangles that merely touch count as separate.
bool Overlaps(const PackRect& a, const PackRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

}  // namespace

RectPacker::RectPacker(int width, int height) : _width(width), _height(height) {
    _free.push_back({0, 0, width, height});
}

std::optional<PackRect> RectPacker::Insert(int width, int height) {
    if (width <= 0 || height <= 0 || width > _width || height > _height) return std::nullopt;
    int bestShort = INT_MAX, bestLong = INT_MAX;
    std::optional<PackRect> best;
    for (const PackRect& f : _free) {
        if (f.width < width || f.height < height) continue;
        const int dx = f.width - width, dy = f.height - height;
        const int shortSide = std::min(dx, dy), longSide = std::max(dx, dy);
        // The smaller leftover decides, then the larger. For 30x20, a free 100x25 leaves 5 and 70,
        // a free 40x40 leaves 10 and 20, so the first wins. On a full tie the earlier one stays.
        if (shortSide < bestShort || (shortSide == bestShort && longSide < bestLong)) {
            bestShort = shortSide;
            bestLong = longSide;
            best = PackRect{f.x, f.y, width, height};
        }
    }
    if (!best) return std::nullopt;
    // Splitting must come before pruning, since the new strips are what may lie inside others.
    SplitFreeRects(*best);
    PruneFreeRects();
    _usedWidth = std::max(_usedWidth, best->x + best->width);
    _usedHeight = std::max(_usedHeight, best->y + best->height);
    return best;
}

void RectPacker::SplitFreeRects(const PackRect& used) {
    std::vector<PackRect> next;
    next.reserve(_free.size() + 4);
    for (const PackRect& f : _free) {
        if (!Overlaps(f, used)) {
            next.push_back(f);
            continue;
        }
        // Each strip keeps the full height or width of the free rectangle. Using 30x20 at the
        // corner of 100x100 leaves 70x100 and 100x80, which overlap.
        if (used.x > f.x) next.push_back({f.x, f.y, used.x - f.x, f.height});
        if (used.x + used.width < f.x + f.width) {
            next.push_back({used.x + used.width, f.y, f.x + f.width - (used.x + used.width), f.height});
        }
        if (used.y > f.y) next.push_back({f.x, f.y, f.width, used.y - f.y});
        if (used.y + used.height < f.y + f.height) {
            next.push_back({f.x, used.y + used.height, f.width, f.y + f.height - (used.y + used.height)});
        }
    }
    _free.swap(next);
}

void RectPacker::PruneFreeRects() {
    for (std::size_t i = 0; i < _free.size(); ++i) {
        for (std::size_t j = i + 1; j < _free.size();) {
            if (Contains(_free[i], _free[j])) {
                _free.erase(_free.begin() + static_cast<std::ptrdiff_t>(j));
                // The next rectangle has moved into slot j, so j stays put.
                continue;
            }
            if (Contains(_free[j], _free[i])) {
                _free.erase(_free.begin() + static_cast<std::ptrdiff_t>(i));
                // Slot i now holds another rectangle, and the step back makes the loop visit it.
                // At 0 the unsigned index wraps, and ++i brings it back to 0.
                --i;
                break;
            }
            ++j;
        }
    }
}

}  // namespace quorbit::art
