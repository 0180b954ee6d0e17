#pragma once

class QWebEngineProfile;

namespace orvella {

// The engine's one profile: off the record, so that nothing is stored under the data home or
// HOME. Made on first use, after the root check (as root the engine runs without its sandbox,
// which it refuses otherwise, logged once); pages must be deleted before the application, which
// owns the profile. GUI thread.
class WebEngineSetup
{
public:
    WebEngineSetup() = delete;

    static QWebEngineProfile *profile();
};

} // namespace orvella
