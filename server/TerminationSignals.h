#pragma once
// SIGTERM and SIGINT end the event loop, so the server closes its connections and
// databases in order instead of dying mid-way.

namespace server {

void quitOnTerminationSignals();

} // namespace server
