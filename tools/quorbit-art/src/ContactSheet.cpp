/*
 * Lays out the pictures of an atlas in a grid and writes it as one or more PNG sheets. Sprites are
 * first reduced to distinct page rectangles; their number sets the columns, and the cell size sets
 * how many rows fit on a sheet. The atlas pages are loaded once and shared by all sheets. Each
 * sheet then gets its own canvas, sized to its rows, and is written before the next begins.
 */
#include "ContactSheet.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>

#include "CairoCanvas.h"

namespace quorbit::art {

void ContactSheet::WriteAtlasSheet(const AtlasIndex& index, const std::string& outPath, int cell) {
    // Aliases share a rectangle; show each picture once, labelled with its first name.
    std::vector<const AtlasIndex::Sprite*> unique;
    std::map<std::array<int, 5>, bool> seen;
    for (const auto& s : index.sprites) {
        const std::array<int, 5> key{s.page, s.x, s.y, s.width, s.height};
        if (seen.emplace(key, true).second) unique.push_back(&s);
    }
    // Aims at a grid wider than tall, within 1 to 10 columns: 40 pictures give sqrt(64) = 8
    // columns, and 41 give 9.
    const int columns = std::max(1, std::min<int>(10, static_cast<int>(std::ceil(std::sqrt(unique.size() * 1.6)))));
    const int label = 28, margin = 8, header = 40;
    // A large family goes on several sheets (name.png, name-2.png, ...): one image surface
    // cannot be taller than 32767 pixels.
    const int rowsPerSheet = std::max(1, (16000 - header - margin) / (cell + label + margin));
    const std::size_t perSheet = static_cast<std::size_t>(rowsPerSheet) * static_cast<std::size_t>(columns);
    std::vector<std::unique_ptr<CairoPicture>> pages;
    // Kept in index order, because a sprite's page number is used directly as the position here.
    for (const auto& p : index.pages) {
        pages.push_back(std::make_unique<CairoPicture>((std::filesystem::path(index.folder) / p.file).string()));
    }
    // The limit of at least 1 makes an empty atlas still produce one sheet, with just the header.
    for (std::size_t first = 0, sheetNumber = 1; first < std::max<std::size_t>(unique.size(), 1);
         first += perSheet, ++sheetNumber) {
        const std::size_t count = std::min(perSheet, unique.size() - std::min(first, unique.size()));
        // Rounds up so that a part-filled last row gets its space: 41 pictures in 9 columns need
        // 49 / 9 = 5 rows.
        const int rows = std::max(1, static_cast<int>((count + columns - 1) / columns));
        const int width = columns * (cell + margin) + margin;
        const int height = header + rows * (cell + label + margin) + margin;
        CairoCanvas canvas(width, height);
        cairo_t* cr = canvas.Context();
        cairo_set_source_rgb(cr, 0.16, 0.17, 0.22);
        cairo_paint(cr);
        // The count is of names, aliases included, so it can exceed the number of pictures shown.
        canvas.Text(margin, 26, 18, index.name + "  (" + std::to_string(index.sprites.size()) + " names, " +
                                       std::to_string(index.pages.size()) + " pages)" +
                                       (sheetNumber > 1 ? "  sheet " + std::to_string(sheetNumber) : ""),
                    {1, 1, 1, 1});
        for (std::size_t k = 0; k < count; ++k) {
            const auto& s = *unique[first + k];
            const int cx = margin + static_cast<int>(k % columns) * (cell + margin);
            const int cy = header + static_cast<int>(k / columns) * (cell + label + margin);
            canvas.Checker(cx, cy, cell, cell, 8);
            // Large pictures shrink to fit and small ones keep their size: 320x80 in a cell of 160
            // is halved to 160x40, then centred.
            const double scale = std::min(1.0, std::min(static_cast<double>(cell) / s.width, static_cast<double>(cell) / s.height));
            const double dw = s.width * scale, dh = s.height * scale;
            canvas.DrawRegion(*pages[static_cast<std::size_t>(s.page)], s.x, s.y, s.width, s.height,
                              cx + (cell - dw) / 2, cy + (cell - dh) / 2, dw, dh);
            std::string name = s.name;
            if (name.size() > 26) name = name.substr(0, 12) + "…" + name.substr(name.size() - 12);
            canvas.Text(cx, cy + cell + 12, 10, name, {0.9, 0.9, 0.9, 1});
            canvas.Text(cx, cy + cell + 24, 9,
                        std::to_string(s.width) + "x" + std::to_string(s.height) + " @" +
                            std::to_string(static_cast<int>(s.pixelsPerUnit)) + "x",
                        {0.6, 0.65, 0.7, 1});
        }
        std::string path = outPath;
        // The first sheet keeps the given path; the second of "ui.png" becomes "ui-2.png".
        if (sheetNumber > 1) {
            const auto dot = path.rfind(".png");
            path = path.substr(0, dot) + "-" + std::to_string(sheetNumber) + path.substr(dot);
        }
        canvas.WritePng(path);
    }
}

}  // namespace quorbit::art
