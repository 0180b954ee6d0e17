#pragma once

class QString;

namespace orvella {

// Runs a script in the page a view shows and answers the script's value as text: "" when the
// page wrote nothing or gave no answer in time. Blocks its caller until then.
class ScriptRunner
{
public:
    virtual ~ScriptRunner() = default;
    virtual QString runJS(const QString &script) = 0;
};

} // namespace orvella
