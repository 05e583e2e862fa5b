#pragma once

namespace qel::service {
class QelService;
}

namespace qel::app {

class Dialogs;

// What the window hands to every screen it builds, instead of globals: the
// data service client and the one seam through which every modal dialog goes.
// Both outlive the window; the entry (or a test) owns them.
struct AppContext {
    service::QelService& service;
    Dialogs& dialogs;
};

}  // namespace qel::app
