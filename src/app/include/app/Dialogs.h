#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>

class QWidget;

namespace qel::app {

// Every modal dialog the program shows goes through this seam, so that tests
// can script the answers and record what would have been shown.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    // A modal error box; returns once the user has closed it.
    virtual void show_error(QWidget* parent, const QString& title, const QString& text) = 0;
    // A modal information box; returns once the user has closed it.
    virtual void show_info(QWidget* parent, const QString& title, const QString& text) = 0;

    // An open-file dialog with name filters such as "Simfiles (*.sm)". Returns
    // the chosen path, or an empty text when the dialog was cancelled.
    virtual QString open_file(QWidget* parent, const QString& title, const QString& filter) = 0;

    // A save-file dialog that proposes `proposed_name`, appends
    // `default_suffix` (without a dot) to a name that has no extension and asks
    // before replacing an existing file. Returns the path, or an empty text
    // when the dialog was cancelled.
    virtual QString save_file(QWidget* parent, const QString& title, const QString& filter,
                              const QString& default_suffix, const QString& proposed_name) = 0;

    // A modal choice of one of `items` (at least one), the first offered, with
    // `label` above the list. Returns the index of the chosen item, or nullopt
    // when the dialog was cancelled.
    virtual std::optional<int> choose(QWidget* parent, const QString& title, const QString& label,
                                      const QStringList& items) = 0;

    // A small window over `parent` that shows how far a transfer has come
    // while the window waits for it; it has no cancel button. It stays open
    // until the returned object is destroyed.
    class Progress {
    public:
        virtual ~Progress() = default;
        // Bytes received so far of `total` (0 when the size is not known).
        virtual void set_progress(std::uint64_t received, std::uint64_t total) = 0;
    };
    virtual std::unique_ptr<Progress> show_progress(QWidget* parent, const QString& title, const QString& text) = 0;
};

}  // namespace qel::app
