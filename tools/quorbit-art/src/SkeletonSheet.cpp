/*
 * Draws one PNG that shows a skeleton's animations as rows of poses and, below them, a grid of its
 * skins, and separately lists sprites that attachments name but the atlases lack. Both entry
 * points start by building an AtlasSet, which reads the atlas indexes at once and loads page
 * pictures on first use. Write lays out the cells and hands each one to DrawPose, which fits the
 * skeleton's bounds into the cell and draws its parts in the order Pose returns them.
 */
#include "SkeletonSheet.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>

#include "AtlasIndex.h"
#include "CairoCanvas.h"

namespace quorbit::art {
namespace {

// The pointers Find returns point into the atlases vector, which is filled only in the
// constructor, so they hold for as long as the set lives.
struct AtlasSet {
    std::vector<AtlasIndex> atlases;
    std::map<std::string, std::unique_ptr<CairoPicture>> pages;

    AtlasSet(const SkeletonData& data, const std::string& artDir) {
        for (const std::string& a : data.atlases) {
            atlases.push_back(AtlasIndex::Read((std::filesystem::path(artDir) / (a + ".atlas.json")).string()));
        }
    }
    // Atlases are searched in the order the skeleton lists them, so a name present in two of them
    // resolves to the earlier one. Both pointers are null when none has it.
    std::pair<const AtlasIndex*, const AtlasIndex::Sprite*> Find(const std::string& region) const {
        for (const auto& a : atlases) {
            if (const auto* s = a.Find(region)) return {&a, s};
        }
        return {nullptr, nullptr};
    }
    // The cache key is the file path, so atlases that share a page file share one picture. The
    // page number must be a valid index into atlas.pages. The picture sits behind a unique_ptr,
    // and the returned reference survives later insertions.
    const CairoPicture& Page(const AtlasIndex& atlas, int page) {
        const std::string path = (std::filesystem::path(atlas.folder) / atlas.pages[static_cast<std::size_t>(page)].file).string();
        auto& slot = pages[path];
        if (!slot) slot = std::make_unique<CairoPicture>(path);
        return *slot;
    }
};

void DrawPose(CairoCanvas& canvas, AtlasSet& atlases, const SkeletonData& data,
              const std::vector<std::string>& skins, const SkeletonData::Animation* animation, double time,
              double cx, double cy, double cell) {
    canvas.Checker(cx, cy, cell, cell, 10);
    const auto& b = data.bounds;
    const double bw = b.width > 0 ? b.width : 200, bh = b.height > 0 ? b.height : 200;
    // The longer side of the bounds takes 86% of the cell. Bounds of 200 x 100 in a cell of 150
    // give k = 129 / 200 = 0.645, which leaves 10.5 pixels free at the left and right.
    const double k = cell * 0.86 / std::max(bw, bh);
    // ox and oy are where the world origin lands on the sheet, chosen so that the centre of the
    // bounds falls on the centre of the cell. The y term is added because world y is subtracted
    // when drawn.
    const double ox = cx + cell / 2 - (b.x + bw / 2) * k;
    const double oy = cy + cell / 2 + (b.y + bh / 2) * k;
    for (const auto& part : data.Pose(skins, animation, time)) {
        const auto [atlas, sprite] = atlases.Find(part.region->region);
        // A part without a sprite leaves a gap in the pose instead of stopping the sheet;
        // MissingRegions is what reports it.
        if (!sprite) continue;
        const Affine& m = part.world;
        // World y points up, the sheet's y points down, and pictures are stored top row first.
        cairo_matrix_t cm;
        // Flipping the world's y negates b and d, and flipping the picture's y negates c and d, so
        // d is negated twice and stays positive.
        cairo_matrix_init(&cm, m.a * k, -m.b * k, -m.c * k, m.d * k, ox + m.tx * k, oy - m.ty * k);
        canvas.DrawRegionWithMatrix(atlases.Page(*atlas, sprite->page), sprite->x, sprite->y, sprite->width,
                                    sprite->height, cm, part.region->width, part.region->height, part.color);
    }
    // The stated bounds, for checking them by eye.
    cairo_t* cr = canvas.Context();
    cairo_save(cr);
    cairo_set_source_rgba(cr, 1, 0.8, 0.2, 0.5);
    cairo_set_line_width(cr, 1);
    // Cairo wants the top left corner, and with y pointing up the top edge is b.y + bh.
    cairo_rectangle(cr, ox + b.x * k, oy - (b.y + bh) * k, bw * k, bh * k);
    cairo_stroke(cr);
    cairo_restore(cr);
}

}  // namespace

std::vector<std::string> SkeletonSheet::MissingRegions(const SkeletonData& data, const std::string& artDir) {
    AtlasSet atlases(data, artDir);
    std::vector<std::string> problems;
    for (const auto& skin : data.skins) {
        for (const auto& [slot, byName] : skin.attachments) {
            for (const auto& [name, region] : byName) {
                // One message is made per attachment, so a sprite missing from two skins is listed
                // twice. Only the indexes are needed here, so no page picture is loaded.
                if (!atlases.Find(region.region).second) {
                    problems.push_back("skin \"" + skin.name + "\" slot \"" + data.slots[static_cast<std::size_t>(slot)].name +
                                       "\" names the sprite \"" + region.region + "\", which no atlas of the skeleton has");
                }
            }
        }
    }
    return problems;
}

void SkeletonSheet::Write(const SkeletonData& data, const std::string& artDir, const std::string& outPath,
                          int skinLimit) {
    AtlasSet atlases(data, artDir);
    const int frames = 6;
    const double cell = 150, label = 18, margin = 8, header = 36;
    std::vector<const SkeletonData::Skin*> skins;
    for (const auto& s : data.skins) {
        // The pointers refer into data.skins, which is not changed while the sheet is drawn. A
        // limit of 0 or less leaves the skin grid out.
        if (s.name != "default" && static_cast<int>(skins.size()) < skinLimit) skins.push_back(&s);
    }
    const int skinColumns = 8;
    // Rounds up to whole rows: 9 skins give 16 / 8 = 2 rows, and no skins give 7 / 8 = 0.
    const int skinRows = static_cast<int>((skins.size() + skinColumns - 1) / skinColumns);
    const int columns = std::max(frames, skinColumns);
    const double width = margin + columns * (cell + margin);
    const double height = header + (data.animations.size() + skinRows) * (cell + label + margin) + margin + 20;
    CairoCanvas canvas(static_cast<int>(width), static_cast<int>(height));
    cairo_set_source_rgb(canvas.Context(), 0.16, 0.17, 0.22);
    cairo_paint(canvas.Context());
    std::string preview;
    for (const auto& s : data.previewSkins) preview += (preview.empty() ? "" : " + ") + s;
    canvas.Text(margin, 24, 16,
                "skeleton " + data.name + "  (" + std::to_string(data.skins.size()) + " skins, " +
                    std::to_string(data.animations.size()) + " animations)" +
                    (preview.empty() ? "" : "  preview: " + preview),
                {1, 1, 1, 1});
    double y = header;
    for (const auto& anim : data.animations) {
        for (int f = 0; f < frames; ++f) {
            // The first column shows time 0 and the last the full duration: 1.5 s gives 0, 0.3,
            // 0.6, 0.9, 1.2 and 1.5. The duration is multiplied first, since f / (frames - 1)
            // alone would be an integer division.
            const double t = anim.duration * f / (frames - 1);
            const double x = margin + f * (cell + margin);
            DrawPose(canvas, atlases, data, data.previewSkins, &anim, t, x, y, cell);
            char text[96];
            // A long animation name is cut to the buffer, and the time after it is then lost.
            std::snprintf(text, sizeof text, "%s  %.2fs", anim.name.c_str(), t);
            canvas.Text(x, y + cell + 13, 10, text, {0.9, 0.9, 0.9, 1});
        }
        y += cell + label + margin;
    }
    for (std::size_t i = 0; i < skins.size(); ++i) {
        const double x = margin + static_cast<double>(i % skinColumns) * (cell + margin);
        const double yy = y + static_cast<double>(i / skinColumns) * (cell + label + margin);
        // The skin is put on top of a fresh copy of the preview skins, so that one cell's skin
        // does not carry over into the next.
        std::vector<std::string> combo = data.previewSkins;
        combo.push_back(skins[i]->name);
        DrawPose(canvas, atlases, data, combo, nullptr, 0, x, yy, cell);
        canvas.Text(x, yy + cell + 13, 10, skins[i]->name, {0.9, 0.9, 0.9, 1});
    }
    canvas.WritePng(outPath);
}

}  // namespace quorbit::art
