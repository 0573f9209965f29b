// The list rules the pet and the monster collections share: the count text, the pages of
// a fixed size, the list a tapped entry hands its detail, and the detail's own list, in
// which a single monster stands twice so that its looping pager has two pages.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace quorbit::CollectionLists {

// "{known:00}/{total:00}".
inline std::string CountText(std::int32_t visibleCount, std::int32_t totalCount) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%02d/%02d", visibleCount, totalCount);
    return buffer;
}

// The entries in order, perPage to a page (only the last may be shorter); each page is
// made by makePage and its entries reached through entriesOf. No entries give no pages.
template <class Page, class Entry, class EntriesOf>
std::vector<Page> Paginate(const std::vector<Entry>& entries, std::size_t perPage,
                           EntriesOf entriesOf) {
    std::vector<Page> pages;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i % perPage == 0)
            pages.emplace_back();
        entriesOf(pages.back()).push_back(entries[i]);
    }
    return pages;
}

// The monsters a detail pages through and where the tapped one stands among them.
struct DetailList {
    std::vector<std::int32_t> monsterIds;
    std::int32_t index = 0;
};

// Every known entry of every page, in page order, and the place of the tapped one; none
// for a tap on an unknown entry or outside the pages.
template <class Page, class EntriesOf, class IsKnown>
std::optional<DetailList> DetailListFor(const std::vector<Page>& pages, std::int32_t pageIndex,
                                        std::int32_t indexInPage, EntriesOf entriesOf,
                                        IsKnown isKnown) {
    if (pageIndex < 0 || static_cast<std::size_t>(pageIndex) >= pages.size())
        return std::nullopt;
    const auto& page = entriesOf(pages[static_cast<std::size_t>(pageIndex)]);
    if (indexInPage < 0 || static_cast<std::size_t>(indexInPage) >= page.size())
        return std::nullopt;
    const auto& tapped = page[static_cast<std::size_t>(indexInPage)];
    if (!isKnown(tapped))
        return std::nullopt;
    DetailList list;
    for (const auto& p : pages)
        for (const auto& entry : entriesOf(p))
            if (isKnown(entry))
                list.monsterIds.push_back(entry.MonsterId);
    list.index = static_cast<std::int32_t>(
        std::find(list.monsterIds.begin(), list.monsterIds.end(), tapped.MonsterId) -
        list.monsterIds.begin());
    return list;
}

// A copy of the detail's list; a single monster is held twice.
inline std::vector<std::int32_t> PagerIds(const std::vector<std::int32_t>& monsterIds) {
    std::vector<std::int32_t> ids = monsterIds;
    if (ids.size() == 1)
        ids.push_back(ids.front());
    return ids;
}

}  // namespace quorbit::CollectionLists
