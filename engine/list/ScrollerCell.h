// The base of every cell view of a Scroller, and the template that builds cells of one
// kind. A cell knows the entry it shows (data index) and its place in the list (cell
// index); in a looping list several places show one entry.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Object;
class Scroller;

class ScrollerCell : public Component {
public:
    int DataIndex() const { return _dataIndex; }
    int CellIndex() const { return _cellIndex; }
    // The identifier of the template the cell was built from; cells are reused only for
    // the same template.
    const std::string& CellIdentifier() const { return _cellIdentifier; }
    // True while the cell is placed in the list (false once it waits for reuse).
    bool IsInList() const { return _inList; }

    std::string TypeName() const override { return "engine::ScrollerCell"; }

protected:
    // The cell left the view and waits for reuse (its object is inactive by now).
    virtual void OnRecycled() {}

private:
    friend class Scroller;

    int _dataIndex = -1;
    int _cellIndex = -1;
    std::string _cellIdentifier;
    bool _inList = false;
};

// Builds the cells of one kind. There is no scene editor, so a template is a function
// that makes a new cell object under a parent, together with the template's size (a
// list of cells of one length reads its cell length from it).
class ScrollerCellTemplate {
public:
    using Factory = std::function<ScrollerCell*(Object& parent)>;

    ScrollerCellTemplate() = default;
    ScrollerCellTemplate(std::string identifier, Vec2 size, Factory factory)
        : _identifier(std::move(identifier)), _size(size), _factory(std::move(factory)) {}

    const std::string& Identifier() const { return _identifier; }
    Vec2 Size() const { return _size; }
    bool IsSet() const { return static_cast<bool>(_factory); }
    // A new cell under parent; throws when the factory is missing or makes no cell.
    ScrollerCell* Build(Object& parent) const;

private:
    std::string _identifier;
    Vec2 _size{0, 0};
    Factory _factory;
};

}  // namespace engine
