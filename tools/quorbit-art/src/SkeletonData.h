// A skeleton file of our format (docs/skeleton-format.md) as the tools read it, with a
// small evaluator that poses it at a time of an animation for review sheets, the
// build's checks and tests. The game's runtime has its own reader.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace quorbit::art {

// 2D affine map: x' = a x + c y + tx, y' = b x + d y + ty (y up).
struct Affine {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    Affine operator*(const Affine& o) const;
    std::array<double, 2> Apply(double x, double y) const;
    static Affine Make(double x, double y, double degrees, double sx, double sy);
};

struct Curve {
    enum class Kind { Linear, Stepped, Bezier } kind = Kind::Linear;
    std::array<double, 4> bezier{0, 0, 1, 1};
    // Eases a fraction 0..1 of the way between two keys.
    double Apply(double t) const;
};

struct SkeletonData {
    struct Bone {
        std::string name;
        int parent = -1;
        double x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
    };
    struct Slot {
        std::string name;
        int bone = 0;
        std::array<double, 4> color{1, 1, 1, 1};
        std::string attachment;  // setup attachment, empty for none
    };
    struct Region {
        std::string region;  // atlas sprite name
        double x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, width = 0, height = 0;
        std::array<double, 4> color{1, 1, 1, 1};
    };
    struct Skin {
        std::string name;
        // slot index -> attachment name -> region
        std::map<int, std::map<std::string, Region>> attachments;
    };
    struct Key {
        double time = 0;
        std::array<double, 4> values{0, 0, 0, 0};  // angle | x, y | r, g, b, a
        std::optional<std::string> name;           // attachment keys; nullopt clears the slot
        Curve curve;
    };
    struct BoneTimelines {
        std::vector<Key> rotate, translate, scale;
    };
    struct SlotTimelines {
        std::vector<Key> attachment, color;
    };
    struct EventKey {
        double time = 0;
        std::string name;
    };
    struct Animation {
        std::string name;
        double duration = 0;
        std::map<int, BoneTimelines> bones;
        std::map<int, SlotTimelines> slots;
        std::vector<EventKey> events;
    };
    struct Bounds {
        double x = 0, y = 0, width = 0, height = 0;
    };

    std::string name;
    std::string path;
    std::vector<std::string> atlases;
    Bounds bounds;
    std::vector<Bone> bones;
    std::vector<Slot> slots;
    std::vector<Skin> skins;  // file order; "default" may be among them
    std::vector<std::string> events;
    std::vector<Animation> animations;
    std::vector<std::string> previewSkins;
    double defaultMix = 0;

    // Reads and checks a file; errors name the file and the path inside it.
    static SkeletonData Read(const std::string& path);

    const Skin* FindSkin(const std::string& skinName) const;
    const Animation* FindAnimation(const std::string& animationName) const;

    // One drawn part of a pose: the region, its world matrix (centre of the part at the
    // origin, units before the matrix are the part's width and height) and its tint.
    struct DrawnPart {
        const Region* region = nullptr;
        Affine world;
        std::array<double, 4> color{1, 1, 1, 1};
    };
    // Poses the skeleton with the skins combined in order (a later skin wins, "default"
    // is looked in last) at `time` seconds of `animation` (none: the setup pose).
    std::vector<DrawnPart> Pose(const std::vector<std::string>& skinNames, const Animation* animation,
                                double time) const;
};

}  // namespace quorbit::art
