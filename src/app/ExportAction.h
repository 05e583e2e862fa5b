#pragma once

namespace qel::app {

class MainFrame;

// "Export chart": fetches the selected edit, asks where to save it and writes
// a ZIP archive holding "song.sm", "song.mp3" and "cdtitle.png". Failures are
// thrown to the action guard; an archive that was created is closed holding
// the entries completed so far.
void run_export(MainFrame& frame);

}  // namespace qel::app
