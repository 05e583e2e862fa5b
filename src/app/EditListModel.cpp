/*
 * Holds the edit list as one flat vector of ready-made texts, row after row, which the view reads
 * through Qt's table model interface. The headings fix the number of columns, and the number of
 * rows is always the cell count divided by it. Texts are made once in fill, so data only looks
 * them up.
 */
#include "app/EditListModel.h"

#include "editlist/EditRows.h"
#include "editlist/SongIndex.h"

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <utility>

namespace qel::app {

namespace {

QStringList headings() {
    QStringList texts;
    for (const std::string& heading : editlist::edit_column_headings()) texts.append(QString::fromStdString(heading));
    return texts;
}

}  // namespace

EditListModel::EditListModel(QObject* parent)
    : QAbstractTableModel(parent), headings_(headings()), columns_(static_cast<int>(headings_.size())) {}

// Appends to the rows already present. The new cells are gathered in a local vector first, so an
// edit that throws leaves the model and its views unchanged.
void EditListModel::fill(const ordered_json& edits, const ordered_json& songs) {
    const editlist::SongIndex song_index(songs);
    std::vector<QString> cells;
    cells.reserve(edits.size() * static_cast<std::size_t>(columns_));
    for (std::size_t row = 0; row < edits.size(); ++row) {
        editlist::EditRow texts;
        try {
            texts = editlist::edit_row_texts(edits[row], song_index);
        } catch (const std::exception& failure) {
            // The row number in the message counts from 0 within this batch, not within the whole
            // model.
            throw std::runtime_error(failure.what() + std::string(" (edit ") + std::to_string(row) + " of the list)");
        }
        for (const std::string& text : texts) cells.push_back(QString::fromStdString(text));
    }
    // An empty batch would announce a last row before the first, which beginInsertRows does not
    // allow.
    if (cells.empty()) return;
    const int first = rowCount();
    const int added = static_cast<int>(cells.size()) / columns_;
    // The last row is inclusive: with 8 columns and 5 rows present, 24 new cells are 3 rows,
    // announced as 5 to 7. The call must come before the cells change, since views may still read
    // the old state.
    beginInsertRows({}, first, first + added - 1);
    cells_.insert(cells_.end(), std::make_move_iterator(cells.begin()), std::make_move_iterator(cells.end()));
    endInsertRows();
}

int EditListModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a cell, and cells have no children in a table.
    return parent.isValid() ? 0 : static_cast<int>(cells_.size()) / columns_;
}

int EditListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : columns_; }

// With 8 columns, row 2 and column 3 give cell 2 * 8 + 3 = 19. Nothing is checked here; data
// checks the index first.
const QString& EditListModel::text(const QModelIndex& index) const {
    return cells_[static_cast<std::size_t>(index.row()) * static_cast<std::size_t>(columns_) +
                  static_cast<std::size_t>(index.column())];
}

QVariant EditListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    if (role == Qt::DisplayRole) return text(index);
    // A tooltip appears only if a test was set and says the text does not fit its column;
    // otherwise it would repeat what is already readable.
    if (role == Qt::ToolTipRole && cut_off_ && cut_off_(index, text(index))) return text(index);
    return {};
}

QVariant EditListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < columns_)
        return headings_[section];
    return {};
}

Qt::ItemFlags EditListModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    // Selectable rows, never edited, never a parent.
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
}

}  // namespace qel::app
