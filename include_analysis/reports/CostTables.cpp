/*
 * Writes the figures of a build's cost as text tables: two totals, then files, includes and, if
 * present, hotspots. Each list goes through writeList, which cuts it to the number of rows asked
 * for, turns each entry into strings and fills a Table. The table is written only once it is full,
 * because column widths depend on all its rows. Nothing is sorted here: the rows shown are the
 * first ones, so the lists must arrive largest first.
 */
#include "include_analysis/reports/CostTables.h"

#include <algorithm>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace analyze {

namespace {

// A table of figures and a name in its last column, written as it is filled.
class Table {
public:
    explicit Table(std::vector<std::string> columns) : header_(std::move(columns)) {}

    void add(std::vector<std::string> row) { rows_.push_back(std::move(row)); }

    void write(std::ostream& out) const {
        // Widths are sized by the header, so a row must not have more columns than it, and needs
        // at least one for back().
        std::vector<std::size_t> widths(header_.size(), 0);
        for (const std::vector<std::string>* row : all()) {
            // The last column is left out: it is written as it is, and a long path there widens
            // nothing.
            for (std::size_t column = 0; column + 1 < row->size(); ++column)
                widths[column] = std::max(widths[column], (*row)[column].size());
        }
        for (const std::vector<std::string>* row : all()) {
            // Right-aligns the figures: in a column 5 wide, "42" gets the gap of two blanks, then
            // three more.
            for (std::size_t column = 0; column + 1 < row->size(); ++column)
                out << "  " << std::string(widths[column] - (*row)[column].size(), ' ') << (*row)[column];
            out << "  " << row->back() << '\n';
        }
    }

private:
    // The header comes first and is measured and written like any row. The pointers hold only
    // until the next add, which may move the rows.
    std::vector<const std::vector<std::string>*> all() const {
        std::vector<const std::vector<std::string>*> rows{&header_};
        for (const std::vector<std::string>& row : rows_)
            rows.push_back(&row);
        return rows;
    }

    std::vector<std::string> header_;
    std::vector<std::vector<std::string>> rows_;
};

// "heading (N of M):" or, when all are shown, "heading (M):"; then the table.
template <typename Entry, typename RowOf>
void writeList(std::ostream& out, const char* heading, const std::vector<Entry>& entries, std::size_t rows,
               std::vector<std::string> columns, RowOf rowOf) {
    // With 35 entries and 20 rows the heading ends in "(20 of 35):"; with 5 entries, in "(5):". An
    // empty list still gets its heading and column names.
    const std::size_t shown = std::min(rows, entries.size());
    out << heading << " (" << (shown < entries.size() ? std::to_string(shown) + " of " : "") << entries.size()
        << "):\n";
    Table table(std::move(columns));
    for (std::size_t i = 0; i < shown; ++i)
        table.add(rowOf(entries[i]));
    table.write(out);
}

std::string figure(std::size_t value) {
    return std::to_string(value);
}

}  // namespace

void writeCostTables(std::ostream& out, const BuildCost& cost, std::size_t rows) {
    out << "translation units: " << cost.translationUnits << '\n' << "total lines: " << cost.totalLines << '\n';
    writeList(out, "files by parsed lines", cost.files, rows, {"parsed lines", "lines", "bytes", "units", "file"},
              [](const FileCost& file) {
                  return std::vector<std::string>{figure(file.parsedLines), figure(file.lines), figure(file.bytes),
                                                  figure(file.translationUnits), file.name};
              });
    writeList(out, "includes by saving", cost.includes, rows, {"saving", "units", "directive: target"},
              [](const DirectiveCost& include) {
                  // File, line and target share the last column, as "FILE:LINE: TARGET", so their
                  // lengths do not affect the alignment.
                  return std::vector<std::string>{
                      figure(include.saving), figure(include.translationUnits),
                      include.file + ':' + std::to_string(include.line) + ": " + include.target};
              });
    // Without a history there is no table at all; a history that yields no hotspots gives one with
    // a count of 0.
    if (cost.hotspots)
        writeList(out, "hotspots by score", *cost.hotspots, rows, {"score", "changes", "rebuild lines", "file"},
                  [](const Hotspot& hotspot) {
                      return std::vector<std::string>{figure(hotspot.score), figure(hotspot.changes),
                                                      figure(hotspot.rebuildLines), hotspot.name};
                  });
}

}  // namespace analyze
