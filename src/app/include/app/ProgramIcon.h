#pragma once

#include <QIcon>

namespace qel::app {

// The program's icon in every size built into it (data/icons, as pixels
// decoded at build time); desktops pick the size. Empty when the program was
// built without them.
QIcon program_icon();

}  // namespace qel::app
