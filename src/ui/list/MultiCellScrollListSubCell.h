// The base of the owner's sub cells in a grid list: the entry a sub cell shows. Sub cells
// are made from a template (a function, there being no scene editor) of a fixed size.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class Object;
}

namespace quorbit {

class MultiCellScrollListSubCell : public engine::Component {
public:
    struct Template {
        engine::Vec2 size{0, 0};
        std::function<MultiCellScrollListSubCell*(engine::Object& parent)> build;
    };

    std::int32_t SubCellIndex() const { return _subCellIndex; }
    void SetSubCellIndex(std::int32_t index) { _subCellIndex = index; }

    std::string TypeName() const override { return "quorbit::MultiCellScrollListSubCell"; }

private:
    std::int32_t _subCellIndex = 0;
};

}  // namespace quorbit
