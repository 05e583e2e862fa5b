#pragma once

namespace qel::service {
class QelService;
struct RetryPolicy;
}  // namespace qel::service

namespace qel::app {

class Dialogs;

// What the window hands to every screen it builds, instead of globals: the
// data service client, the one seam through which every modal dialog goes,
// and how every request is tried again after a failure that may pass (as
// qel-edits does; tests wait less). All outlive the window; the entry (or a
// test) owns them.
struct AppContext {
    service::QelService& service;
    Dialogs& dialogs;
    const service::RetryPolicy& retry;
};

}  // namespace qel::app
