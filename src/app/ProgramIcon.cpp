#include "app/ProgramIcon.h"

#include <QDir>

namespace qel::app {

// The PNGs are built into the program as resources ":/icons/qeltools-SIZE.png"
// and decoded here, when the icon is set: after the window is mapped, so the
// decoding does not hold back the window's first appearance.
QIcon program_icon() {
    QIcon icon;
    const QDir folder(QStringLiteral(":/icons"));
    for (const QString& file : folder.entryList({QStringLiteral("qeltools-*.png")}, QDir::Files))
        icon.addFile(folder.filePath(file));
    return icon;
}

}  // namespace qel::app
