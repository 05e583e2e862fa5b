#pragma once

#include <nlohmann/json_fwd.hpp>

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace qel::app {

using nlohmann::ordered_json;

// The rows of the edit list: the eight headed columns of texts, one row per
// edit record, in the order of the records. Filled once, in one pass; read
// only. Every callback runs on the event loop's thread.
class EditListModel final : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit EditListModel(QObject* parent = nullptr);

    // Appends one row per record of `edits` (a JSON array), its song found in
    // `songs` (the list reply's object of song records, indexed once here).
    // Every row's texts are made before any row is added: when one cannot be
    // made, nothing is added and the failure names the edit by its position.
    void fill(const ordered_json& edits, const ordered_json& songs);

    // Tells whether a cell's text is cut off where the list shows it; such a
    // cell's tooltip is its full text. Without a test no text counts as cut off.
    using CutOffTest = std::function<bool(const QModelIndex& cell, const QString& text)>;
    void set_cut_off_test(CutOffTest test) { cut_off_ = std::move(test); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    const QString& text(const QModelIndex& index) const;

    QStringList headings_;
    std::vector<QString> cells_;  // row after row, `columns_` texts each
    int columns_ = 0;
    CutOffTest cut_off_;
};

}  // namespace qel::app
