/*
 * Turns an atlas recipe into page images and a JSON index that says where each sprite lies. The
 * pictures are rasterized in parallel, then packed group by group, so a page never mixes groups,
 * and only then are pages, index and clean-up done on disk. Images, recipe sprites and placements
 * share one numbering, which is how the steps find each other's data. Padding is added around a
 * picture for packing and taken off again when its position is stored.
 */
#include "AtlasBuilder.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <filesystem>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "JsonFile.h"
#include "RectPacker.h"
#include "SvgRasterizer.h"

namespace quorbit::art {
namespace {

// Where one sprite landed. The pointers are borrowed from the recipe and the image list, which
// must outlive it, and x and y are the picture's own corner, inside the padding.
struct Placed {
    const SpriteRecipe* recipe = nullptr;
    const RgbaImage* image = nullptr;
    int page = 0;
    int x = 0;
    int y = 0;
};

// Runs one shared work loop on several threads and returns the images in recipe order. A failed
// picture doesn't stop the others; the first error caught is thrown again once all threads are
// done.
std::vector<RgbaImage> RasterizeAll(const AtlasRecipe& recipe, int jobs) {
    std::vector<RgbaImage> images(recipe.sprites.size());
    std::atomic<std::size_t> next{0};
    std::mutex errorMutex;
    std::exception_ptr error;
    auto work = [&] {
        for (;;) {
            // Each index is handed out once, so every thread writes to slots of its own and the
            // image list needs no lock.
            const std::size_t i = next.fetch_add(1);
            if (i >= recipe.sprites.size()) return;
            try {
                images[i] = SvgRasterizer::Rasterize(recipe.sprites[i].svgPath, recipe.sprites[i].scale);
            } catch (...) {
                // An exception leaving a thread's function would end the process, so it is stored
                // instead. The lock covers the case of two pictures failing at once.
                std::lock_guard lock(errorMutex);
                if (!error) error = std::current_exception();
            }
        }
    };
    // No more threads than pictures: 8 jobs for 3 sprites give 3. Zero jobs or an empty recipe
    // still give 1, and with no sprites the loop simply returns.
    const int threads = std::max(1, std::min<int>(jobs, static_cast<int>(recipe.sprites.size())));
    std::vector<std::thread> pool;
    // Counts from 1 because the calling thread takes part as well, through the direct call below.
    for (int t = 1; t < threads; ++t) pool.emplace_back(work);
    work();
    // After the joins no worker is left, so the error can be read without the lock and the images
    // are complete.
    for (auto& t : pool) t.join();
    if (error) std::rethrow_exception(error);
    return images;
}

// For sizes of 0 and up: 5 becomes 8, while 8 and 0 stay as they are.
int RoundUp4(int v) { return (v + 3) / 4 * 4; }

}  // namespace

// Nothing is written until all pictures are rasterized and packed, so a bad SVG or an oversized
// sprite fails before the output folder is touched.
AtlasBuildResult AtlasBuilder::Build(const AtlasRecipe& recipe, const std::string& outDir, int jobs) {
    const std::vector<RgbaImage> images = RasterizeAll(recipe, jobs);
    const int pad = recipe.padding;
    const int limit = recipe.pageSize;

    // Groups in first-seen order, so the page numbers follow the recipe.
    std::vector<std::string> groups;
    // The map would give the groups in alphabetical order, which is why their order is kept
    // separately above.
    std::map<std::string, std::vector<std::size_t>> members;
    for (std::size_t i = 0; i < recipe.sprites.size(); ++i) {
        const std::string& g = recipe.sprites[i].group;
        if (!members.count(g)) groups.push_back(g);
        members[g].push_back(i);
        const RgbaImage& img = images[i];
        // With a page of 1024 and a padding of 2, a picture may be at most 1020 on a side. The
        // packing below counts on this when it puts a picture on an empty page and uses the spot
        // without testing it.
        if (img.Width() + 2 * pad > limit || img.Height() + 2 * pad > limit) {
            throw std::runtime_error(recipe.name + ": sprite \"" + recipe.sprites[i].name + "\" (" +
                                     std::to_string(img.Width()) + "x" + std::to_string(img.Height()) +
                                     " px) does not fit a " + std::to_string(limit) + " px page");
        }
    }

    std::vector<Placed> placed(recipe.sprites.size());
    struct Page {
        std::string group;
        int width = 0;
        int height = 0;
    };
    std::vector<Page> pages;
    for (const std::string& g : groups) {
        std::vector<std::size_t> order = members[g];
        // Tall and wide pictures first: they are the hardest to place.
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            // A 300 x 20 strip goes before a 200 x 200 square, since the longer side decides and
            // the area only breaks ties. Full ties keep the recipe's order, so the same recipe
            // packs the same way each time.
            const int ma = std::max(images[a].Width(), images[a].Height());
            const int mb = std::max(images[b].Width(), images[b].Height());
            if (ma != mb) return ma > mb;
            return images[a].Width() * images[a].Height() > images[b].Width() * images[b].Height();
        });
        // Packs the given pictures on the smallest page that holds them all: the page's
        // size and their spots, or nothing when no page up to the limit does.
        struct Fit {
            int width = 0;
            int height = 0;
            std::vector<PackRect> spots;
        };
        const auto smallestPage = [&](const std::vector<std::size_t>& which) -> std::optional<Fit> {
            // The padded area of all pictures is a lower bound: a page with less can't hold them,
            // so it is skipped without a trial packing.
            std::int64_t area = 0;
            for (std::size_t i : which) {
                area += static_cast<std::int64_t>(images[i].Width() + 2 * pad) * (images[i].Height() + 2 * pad);
            }
            // Candidates grow in area: 128 x 64, 128 x 96, 128 x 128, then 256 x 128 and so on, so
            // the first that works is the smallest of them. With a limit below 128 none is tried
            // and the full-size path takes over.
            for (int side = 128; side <= limit; side *= 2) {
                for (const auto& [pw, ph] :
                     {std::pair{side, side / 2}, std::pair{side, side * 3 / 4}, std::pair{side, side}}) {
                    if (static_cast<std::int64_t>(pw) * ph < area) continue;
                    RectPacker trial(pw, ph);
                    Fit fit;
                    for (std::size_t i : which) {
                        const auto spot = trial.Insert(images[i].Width() + 2 * pad, images[i].Height() + 2 * pad);
                        if (!spot) break;
                        fit.spots.push_back(*spot);
                    }
                    // The inner loop stops at the first picture without a spot, so a short list
                    // means this shape failed.
                    if (fit.spots.size() != which.size()) continue;
                    // The page is trimmed to the part in use. The candidate sides are multiples of
                    // 4 themselves, so rounding up never goes past them.
                    fit.width = RoundUp4(trial.UsedWidth());
                    fit.height = RoundUp4(trial.UsedHeight());
                    return fit;
                }
            }
            return std::nullopt;
        };
        const auto placeOnNewPage = [&](const std::vector<std::size_t>& which, const Fit& fit) {
            // Page numbers run on across the groups, and the number is taken before the push so
            // that it matches the new page's index.
            const int page = static_cast<int>(pages.size());
            pages.push_back({g, fit.width, fit.height});
            for (std::size_t k = 0; k < which.size(); ++k) {
                // The packed rectangle includes padding on all sides, so the picture itself starts
                // one padding in from its corner. The spots are in the same order as the given
                // pictures.
                placed[which[k]] = {&recipe.sprites[which[k]], &images[which[k]], page, fit.spots[k].x + pad,
                                    fit.spots[k].y + pad};
            }
        };
        // The smallest page that holds the whole group, so a small atlas stays small;
        // a group too big for one page fills as many full-size pages as it needs, and its
        // last page, which is seldom full, is packed again on the smallest page that holds it.
        if (const auto fit = smallestPage(order)) {
            placeOnNewPage(order, *fit);
            continue;
        }
        std::vector<RectPacker> packers;
        std::vector<std::vector<std::size_t>> onPage;
        std::vector<Fit> fits;
        for (std::size_t i : order) {
            const int w = images[i].Width() + 2 * pad, h = images[i].Height() + 2 * pad;
            std::optional<PackRect> spot;
            std::size_t p = 0;
            // Earlier pages are tried first, which lets the small pictures at the end of the order
            // fill gaps left on pages opened before.
            for (; p < packers.size(); ++p) {
                spot = packers[p].Insert(w, h);
                if (spot) break;
            }
            if (!spot) {
                packers.emplace_back(limit, limit);
                onPage.emplace_back();
                fits.emplace_back();
                p = packers.size() - 1;
                spot = packers[p].Insert(w, h);
            }
            onPage[p].push_back(i);
            fits[p].spots.push_back(*spot);
        }
        for (std::size_t p = 0; p < packers.size(); ++p) {
            fits[p].width = RoundUp4(packers[p].UsedWidth());
            fits[p].height = RoundUp4(packers[p].UsedHeight());
            // The repacked version is taken only if its area is really smaller. A trimmed
            // full-size page of 1024 x 200, for example, has less area than one of 512 x 512 and
            // would be kept.
            if (p + 1 == packers.size()) {
                if (auto smaller = smallestPage(onPage[p]);
                    smaller && std::int64_t{smaller->width} * smaller->height <
                                   std::int64_t{fits[p].width} * fits[p].height)
                    fits[p] = std::move(*smaller);
            }
            placeOnNewPage(onPage[p], fits[p]);
        }
    }

    std::filesystem::create_directories(outDir);
    AtlasBuildResult result;
    result.pageCount = static_cast<int>(pages.size());
    rapidjson::Document index(rapidjson::kObjectType);
    auto& alloc = index.GetAllocator();
    index.AddMember("format", "quorbit-atlas", alloc);
    index.AddMember("version", 1, alloc);
    index.AddMember("name", rapidjson::Value(recipe.name.c_str(), alloc), alloc);
    index.AddMember("persistent", recipe.persistent, alloc);
    rapidjson::Value pageList(rapidjson::kArrayType);
    for (std::size_t p = 0; p < pages.size(); ++p) {
        // Sides of at least 4 keep the page a real image even if its used size came out as 0.
        RgbaImage page(std::max(4, pages[p].width), std::max(4, pages[p].height));
        for (const Placed& s : placed) {
            if (s.page != static_cast<int>(p)) continue;
            page.Blit(*s.image, s.x, s.y);
            // Repeats the picture's border pixels one pixel into the padding, so that filtered
            // sampling at the edge doesn't blend in the empty gap. With no padding there is no
            // room, and the width is 0.
            page.ExtrudeEdges(s.x, s.y, s.image->Width(), s.image->Height(), std::min(pad, 1));
        }
        const std::string file = recipe.name + "_" + std::to_string(p) + ".qoi";
        page.WriteQoi((std::filesystem::path(outDir) / file).string());
        // Taken from the page as created, so the minimum size above is counted too.
        result.textureBytes += static_cast<std::int64_t>(page.Width()) * page.Height() * 4;
        rapidjson::Value entry(rapidjson::kObjectType);
        entry.AddMember("file", rapidjson::Value(file.c_str(), alloc), alloc);
        entry.AddMember("width", page.Width(), alloc);
        entry.AddMember("height", page.Height(), alloc);
        entry.AddMember("group", rapidjson::Value(pages[p].group.c_str(), alloc), alloc);
        pageList.PushBack(entry, alloc);
    }
    index.AddMember("pages", pageList, alloc);
    // Pages of an earlier, larger build of this atlas, and the PNG pages of the format
    // before, would only mislead.
    for (std::size_t p = pages.size();; ++p) {
        // Removing returns false when there is no such file, and that ends the loop. It relies on
        // page files being numbered without gaps: after a build of 5 pages, one of 3 deletes
        // numbers 3 and 4.
        const auto stale = std::filesystem::path(outDir) / (recipe.name + "_" + std::to_string(p) + ".qoi");
        if (!std::filesystem::remove(stale)) break;
    }
    // Starts at 0, not at the page count, because no PNG page belongs to the current build.
    for (std::size_t p = 0;; ++p) {
        const auto old = std::filesystem::path(outDir) / (recipe.name + "_" + std::to_string(p) + ".png");
        if (!std::filesystem::remove(old)) break;
    }

    // One name in the index. An alias gets an entry of its own that points to the same placement,
    // so it costs no texture space. The pointers stay valid because the placements are no longer
    // resized.
    struct Entry {
        std::string name;
        const Placed* placed;
    };
    std::vector<Entry> entries;
    for (const Placed& s : placed) {
        entries.push_back({s.recipe->name, &s});
        for (const std::string& a : s.recipe->aliases) entries.push_back({a, &s});
    }
    // Sorted by name, so the index order depends neither on the recipe's order nor on the packing.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
    rapidjson::Value spriteList(rapidjson::kArrayType);
    for (const Entry& e : entries) {
        const Placed& s = *e.placed;
        rapidjson::Value v(rapidjson::kObjectType);
        v.AddMember("name", rapidjson::Value(e.name.c_str(), alloc), alloc);
        v.AddMember("page", s.page, alloc);
        v.AddMember("x", s.x, alloc);
        v.AddMember("y", s.y, alloc);
        v.AddMember("width", s.image->Width(), alloc);
        v.AddMember("height", s.image->Height(), alloc);
        v.AddMember("pixels_per_unit", s.recipe->scale, alloc);
        const auto& b = s.recipe->border;
        // Written only if some side is set. The recipe's border is scaled to pixels and rounded: 5
        // at a scale of 1.5 is 7.5 and becomes 8.
        if (b[0] > 0 || b[1] > 0 || b[2] > 0 || b[3] > 0) {
            rapidjson::Value border(rapidjson::kArrayType);
            for (double u : b) border.PushBack(static_cast<int>(std::lround(u * s.recipe->scale)), alloc);
            v.AddMember("border", border, alloc);
        }
        // Left out for a centred pivot, so a missing pivot in the index stands for 0.5, 0.5. The
        // exact comparison works because 0.5 has an exact binary form.
        if (s.recipe->pivot[0] != 0.5 || s.recipe->pivot[1] != 0.5) {
            rapidjson::Value pivot(rapidjson::kArrayType);
            pivot.PushBack(s.recipe->pivot[0], alloc).PushBack(s.recipe->pivot[1], alloc);
            v.AddMember("pivot", pivot, alloc);
        }
        spriteList.PushBack(v, alloc);
    }
    index.AddMember("sprites", spriteList, alloc);
    // The index goes out after all the pages it names, so a failure while writing a page leaves no
    // new index pointing at it.
    JsonFile::Write((std::filesystem::path(outDir) / (recipe.name + ".atlas.json")).string(), index);
    // Counts names, not pictures: one sprite with two aliases adds 3.
    result.spriteCount = static_cast<int>(entries.size());
    return result;
}

}  // namespace quorbit::art
