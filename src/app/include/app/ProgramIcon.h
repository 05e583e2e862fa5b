#pragma once

#include <QIcon>

namespace qel::app {

// The program's icon in every size built into it (the PNGs of data/icons,
// decoded when this is called); desktops pick the size. Empty when the
// program was built without them.
QIcon program_icon();

}  // namespace qel::app
