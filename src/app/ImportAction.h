#pragma once

namespace qel::app {

class MainFrame;

// "Import chart": asks for a simfile, converts its first chart and replaces
// the steps of the selected edit with it. Failures other than the service's
// refusal are thrown to the action guard.
void run_import(MainFrame& frame);

}  // namespace qel::app
